#include "DeviceRecords.h"

#include <array>
#include <map>

#include "BlobSections.h"
#include "E_DatenManager.h"
#include "HandleTable.h"
#include "RecordTypes.h"
#include "TMemoryStream.h"

namespace qoredit {

namespace {

// The root's fault alone: none, or two.
AnsiString rootFault(const TDatenManager<TDatenStruktur>& records, int& system) {
  const TDatenStruktur* root = nullptr;
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ != ncQorSytem) continue;
    if (root != nullptr) return "<DB> enth\xE4lt mehr als ein Ger\xE4t.";
    root = &r;
  }
  const bool readable =
      root != nullptr && root->Handle >= 1 && root->Handle <= handletable::kMaxHandle && root->System == root->Handle;
  if (!readable) return "<DB> enth\xE4lt kein Ger\xE4t.";
  system = root->System;
  return AnsiString();
}

// A field's text as the box shows it: an empty one as two quotes, a long one cut short.
AnsiString shown(std::string_view text) {
  constexpr std::size_t kLongest = 64;
  if (text.empty()) return "\"\"";
  return text.size() <= kLongest ? AnsiString(text) : AnsiString(text.substr(0, kLongest)) + "...";
}

// The fields that place a record, as their text reads.
struct Placing {
  std::string_view handle, name, parent, system, next;
};

// The records met so far, by handle, and the words for the first that is out of its place.
class Places {
 public:
  explicit Places(int system) : system_(system) {}

  AnsiString fault(const Placing& p) {
    const AnsiString record = "<DB>, Datensatz " + shown(p.handle) + " \"" + shown(p.name) + "\": ";
    int handle = 0, system = 0;
    if (!inRange(p.handle, 1, handle)) return record + "Handle " + shown(p.handle) + noNumber(1);
    if (const auto [earlier, taken] = seen_.emplace(handle, AnsiString(p.name)); !taken)
      return record + "Handle " + shown(p.handle) + " hat schon der Datensatz \"" + shown(earlier->second) + "\".";
    if (int parent = 0; !inRange(p.parent, 0, parent)) return record + "Parent " + shown(p.parent) + noNumber(0);
    if (!recordtext::readInt(p.system, system) || system != system_)
      return record + "System " + shown(p.system) + " ist nicht das System des Ger\xE4ts, " + IntToStr(system_) + ".";
    if (int next = 0; !inRange(p.next, 0, next)) return record + "Next " + shown(p.next) + noNumber(0);
    return AnsiString();
  }

 private:
  static bool inRange(std::string_view text, int lowest, int& value) {
    return recordtext::readInt(text, value) && value >= lowest && value <= handletable::kMaxHandle;
  }
  static AnsiString noNumber(int lowest) {
    return " ist keine Zahl von " + IntToStr(lowest) + " bis " + IntToStr(handletable::kMaxHandle) + ".";
  }

  int system_;
  std::map<int, AnsiString> seen_;
};

}  // namespace

AnsiString deviceRecordsFault(const TDatenManager<TDatenStruktur>& records) {
  int system = 0;
  if (AnsiString fault = rootFault(records, system); !fault.empty()) return fault;
  Places places(system);
  for (const auto& [key, r] : records.Records()) {
    const AnsiString handle = IntToStr(r.Handle), parent = IntToStr(r.Parent), own = IntToStr(r.System),
                     next = IntToStr(r.Next);
    if (AnsiString fault = places.fault({handle, r.Name, parent, own, next}); !fault.empty()) return fault;
  }
  return AnsiString();
}

AnsiString deviceRecordsFault(std::string_view db, const TDatenManager<TDatenStruktur>& records) {
  int system = 0;
  if (AnsiString fault = rootFault(records, system); !fault.empty()) return fault;
  Places places(system);
  AnsiString fault;
  // The fields as the record's reader splits them: the records were read from these lines.
  TDatenManager<TDatenStruktur>::ForEachRecordLine(db, [&](std::string_view line) {
    if (!fault.empty()) return;
    std::array<std::string_view, 6> f;
    AnsiString scratch;
    if (recordtext::splitFields(line, f.data(), static_cast<int>(f.size()), scratch) < static_cast<int>(f.size()))
      return;
    fault = places.fault({f[0], f[1], f[3], f[4], f[5]});
  });
  return fault;
}

AnsiString deviceRecordsFaultOfText(std::string_view text) {
  AnsiString db;
  if (!parseSection(text, "DB", db)) return "<DB> fehlt oder ist nicht abgeschlossen.";
  TDatenManager<TDatenStruktur> records;
  try {
    TMemoryStream stream;
    stream.assign(db);
    records.LoadFromStream(&stream);
  } catch (const E_DatenManager& e) {
    return e.Text;
  }
  return deviceRecordsFault(db, records);
}

}  // namespace qoredit
