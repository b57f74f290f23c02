/*
 * Decides whether records from outside may become the device's. holdsWholeDevice first reduces
 * them to one per handle, then lets the compile's own reading look for faults, and only after that
 * has shortOfItsParts search for gaps the compile would accept. The first problem found ends the
 * check and goes to showNotWhole, so a refusal shows one box.
 */
#include "WholeDevice.h"

#include <set>
#include <utility>

#include "ErrorBox.h"
#include "QorCompiler.h"
#include "RecordStore.h"
#include "RecordTypes.h"

namespace qoredit {
namespace {

bool isKeyFunction(int typ) {
  // The range takes in every code between its two ends, so a record type numbered in between
  // counts as a key function too.
  return (typ >= ncQorFunktionKeineFkt && typ <= ncQorFunktionSollwertOffset) || typ == ncQorFunktionLuefterstufen;
}

// What the compile takes, but still leaves the device short: a key missing
// (its configuration would be lost), a key without its function (it would
// lose it), a record whose object the data lack (it belongs to nothing). The
// reason in words, and the record's report; both empty when none is found.
std::pair<AnsiString, AnsiString> shortOfItsParts(const TDatenManager<TDatenStruktur>& records) {
  std::set<int> handles, keys;
  for (const auto& [key, r] : records.Records()) handles.insert(r.Handle);
  auto named = [](const TDatenStruktur& r) {
    return "Datensatz " + IntToStr(r.Handle) + " \"" + r.Name + "\" (Typ " + IntToStr(r.Typ) + ")";
  };
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ != ncQorTaste) continue;
    keys.insert(r.Param1);
    bool function = false;
    for (const auto& [k, child] : records.Records())
      function = function || (child.Parent == r.Handle && isKeyFunction(child.Typ));
    if (!function) return {"Die Funktion der Taste " + IntToStr(r.Param1) + " fehlt.", named(r)};
  }
  // The set is ascending and free of duplicates, so keys 1, 2, 4 stop at 4 while 3 is expected,
  // and 3 is reported. Data without any key pass.
  int expected = 1;
  for (const int key : keys) {
    if (key != expected) {
      AnsiString found;
      for (const int k : keys) found += (found.empty() ? "" : ", ") + IntToStr(k);
      return {"Die Daten f\xFCr die Taste " + IntToStr(expected) + " fehlen.", "Tasten in den Daten: " + found};
    }
    ++expected;
  }
  for (const auto& [key, r] : records.Records()) {
    // A Parent of 0 names no object and is accepted.
    if (r.Parent != 0 && handles.count(r.Parent) == 0)
      return {"Die Daten enthalten einen Teil des Ger\xE4ts ohne das Objekt, zu dem er geh\xF6rt.",
              named(r) + ": der Datensatz " + IntToStr(r.Parent) + ", zu dem er geh\xF6rt, fehlt."};
  }
  return {};
}

}  // namespace

bool holdsWholeDevice(const TDatenManager<TDatenStruktur>& records, bool v7704, const AnsiString& caption) {
  mivobase::RecordStore held;
  std::set<int> handles;
  for (const auto& [key, r] : records.Records()) {
    // Only the first insert of a handle succeeds, so a later duplicate reaches neither of the
    // checks below.
    if (handles.insert(r.Handle).second) held.add(r);
  }
  TDatenManager<TDatenStruktur> heldRecords;
  held.copyTo(heldRecords);
  qorcomp::DeviceFault fault;
  if (!qorcomp::recordsHoldWholeDevice(heldRecords, v7704, fault)) {
    showNotWhole("Die Daten f\xFCr " + fault.part + " fehlen oder sind fehlerhaft.", fault.report, caption);
    return false;
  }
  const auto [reason, report] = shortOfItsParts(heldRecords);
  if (reason.empty()) return true;
  showNotWhole(reason, report, caption);
  return false;
}

void showNotWhole(const AnsiString& reason, const AnsiString& report, const AnsiString& caption) {
  platform::ErrorDetail box;
  box.programId = caption;
  // The literal is split after \xFC because the b that follows is a hex digit and would otherwise
  // become part of the escape.
  box.caption =
      "Die Ger\xE4tedaten sind unvollst\xE4ndig oder fehlerhaft und werden nicht \xFC"
      "bernommen.\nDas Ger\xE4t bleibt, wie es war.";
  box.text = reason;
  box.details = report;
  box.sourceFile = "WholeDevice";
  box.line = __LINE__;
  box.function = "qoredit::showNotWhole";
  box.iconFlags = 16;
  platform::showDetailError(box);
}

}  // namespace qoredit
