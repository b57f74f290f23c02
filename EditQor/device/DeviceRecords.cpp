#include "DeviceRecords.h"

#include <array>
#include <vector>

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

// The records met so far, by handle, and the words for the first that is out
// of its place: first by its own fields, then, once all are read, by where
// its Parent and Next lead.
class Places {
 public:
  explicit Places(int system) : system_(system), index_(handletable::kMaxHandle + 1, kNone) {}

  AnsiString fault(const Placing& p) {
    const AnsiString record = "<DB>, Datensatz " + shown(p.handle) + " \"" + shown(p.name) + "\": ";
    int handle = 0, system = 0, parent = 0, next = 0;
    if (!inRange(p.handle, 1, handle)) return record + "Handle " + shown(p.handle) + noNumber(1);
    if (const int earlier = index_[static_cast<std::size_t>(handle)]; earlier != kNone)
      return record + "Handle " + shown(p.handle) + " hat schon der Datensatz \"" + shown(met_[earlier].name) + "\".";
    if (!inRange(p.parent, 0, parent)) return record + "Parent " + shown(p.parent) + noNumber(0);
    if (!recordtext::readInt(p.system, system) || system != system_)
      return record + "System " + shown(p.system) + " ist nicht das System des Ger\xE4ts, " + IntToStr(system_) + ".";
    if (!inRange(p.next, 0, next)) return record + "Next " + shown(p.next) + noNumber(0);
    index_[static_cast<std::size_t>(handle)] = static_cast<int>(met_.size());
    met_.push_back(
        {handle, parent, next, AnsiString(p.handle), AnsiString(p.name), AnsiString(p.parent), AnsiString(p.next)});
    return AnsiString();
  }

  // Whether the records met form one tree under the device: each Parent
  // names a record or is 0, the device itself (the root's, and that of the
  // internal group addresses beside it), and leads there; each Next names a
  // record other than its own and the root, that no other Next names, under
  // the Parent of the head of its chain, and no chain comes back to a record
  // of its own. Each record is looked at a fixed number of times.
  AnsiString treeFault() {
    const int root = index_[static_cast<std::size_t>(system_)];
    const std::size_t n = met_.size();
    std::vector<int> namedBy(n, kNone);
    for (std::size_t i = 0; i < n; ++i) {
      const Met& m = met_[i];
      if (m.parent != 0 && at(m.parent) == kNone)
        return words(m, "Parent", m.parentText, " ist kein Datensatz des Ger\xE4ts.");
      if (m.next == 0) continue;
      const int next = at(m.next);
      if (next == kNone) return words(m, "Next", m.nextText, " ist kein Datensatz des Ger\xE4ts.");
      if (next == static_cast<int>(i)) return words(m, "Next", m.nextText, " ist der Datensatz selbst.");
      if (next == root) return words(m, "Next", m.nextText, " ist das Ger\xE4t.");
      if (const int other = namedBy[static_cast<std::size_t>(next)]; other != kNone)
        return words(m, "Next", m.nextText, " nennt schon der Datensatz \"" + shown(met_[other].name) + "\".");
      namedBy[static_cast<std::size_t>(next)] = static_cast<int>(i);
    }
    // Each chain from its head, which no Next names: a record no walk meets lies on a circle.
    std::vector<bool> walked(n, false);
    for (std::size_t head = 0; head < n; ++head) {
      if (namedBy[head] != kNone) continue;
      walked[head] = true;
      for (int i = at(met_[head].next); i != kNone; i = at(met_[i].next)) {
        walked[i] = true;
        const Met& m = met_[i];
        if (m.parent != met_[head].handle)
          return words(m, "Parent", m.parentText,
                       " ist nicht der Datensatz " + met_[head].handleText + ", dessen Next-Kette ihn nennt.");
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (!walked[i])
        return words(met_[i], "Next", met_[i].nextText,
                     " f\xFChrt im Kreis zu diesem Datensatz zur\xFC"
                     "ck.");
    }
    // From the device down by Parent: the records of a parent lie together once counted. What
    // no walk meets has a Parent that ends in a circle.
    std::vector<int> first(n + 1, 0), children(n);
    for (const Met& m : met_)
      if (m.parent != 0) ++first[static_cast<std::size_t>(at(m.parent)) + 1];
    for (std::size_t i = 0; i < n; ++i) first[i + 1] += first[i];
    std::vector<int> fill(first.begin(), first.end() - 1);
    for (std::size_t i = 0; i < n; ++i)
      if (met_[i].parent != 0)
        children[static_cast<std::size_t>(fill[static_cast<std::size_t>(at(met_[i].parent))]++)] = static_cast<int>(i);
    std::vector<bool> reached(n, false);
    std::vector<int> open;
    for (std::size_t i = 0; i < n; ++i) {
      if (met_[i].parent != 0) continue;
      reached[i] = true;
      open.push_back(static_cast<int>(i));
    }
    while (!open.empty()) {
      const auto parent = static_cast<std::size_t>(open.back());
      open.pop_back();
      for (int c = first[parent]; c < first[parent + 1]; ++c) {
        const auto child = static_cast<std::size_t>(children[static_cast<std::size_t>(c)]);
        if (reached[child]) continue;
        reached[child] = true;
        open.push_back(static_cast<int>(child));
      }
    }
    for (std::size_t i = 0; i < n; ++i)
      if (!reached[i]) return words(met_[i], "Parent", met_[i].parentText, " f\xFChrt nicht zum Ger\xE4t.");
    return AnsiString();
  }

 private:
  static constexpr int kNone = -1;
  struct Met {
    int handle, parent, next;
    AnsiString handleText, name, parentText, nextText;
  };

  static bool inRange(std::string_view text, int lowest, int& value) {
    return recordtext::readInt(text, value) && value >= lowest && value <= handletable::kMaxHandle;
  }
  static AnsiString noNumber(int lowest) {
    return " ist keine Zahl von " + IntToStr(lowest) + " bis " + IntToStr(handletable::kMaxHandle) + ".";
  }
  static AnsiString words(const Met& m, const char* field, const AnsiString& value, const AnsiString& why) {
    return "<DB>, Datensatz " + shown(m.handleText) + " \"" + shown(m.name) + "\": " + field + " " + shown(value) + why;
  }
  int at(int handle) const { return index_[static_cast<std::size_t>(handle)]; }

  int system_;
  std::vector<int> index_;
  std::vector<Met> met_;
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
  return places.treeFault();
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
  return fault.empty() ? places.treeFault() : fault;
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
