// Copy and paste of a key with everything below it, and the reset of a
// device to a new model. Copied data are record lines: the key's record with
// its chain, then the records below it, each with its chain, depth first.
#include <set>

#include "Clipboard.h"
#include "ClipboardFormats.h"
#include "DialogKit.h"
#include "E_DatenManager.h"
#include "Exception.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TDeviceInstanzQor.h"
#include "TMemoryStream.h"
#include "TObjektBasis.h"
#include "TStringList.h"
#include "Trace.h"

namespace {

// Umlauts are written as single-byte hex escapes, so the texts do not depend on the encoding of
// the source file. A hex escape swallows every hex digit after it: \xFC works here because g
// follows, but a letter from a to f right after it would need a split literal.
const AnsiString kEinfuegen = "Einf\xFCgen";
const AnsiString kFehlerBeimEinfuegen = "Beim Einf\xFCgen der Daten sind Fehler aufgetreten.";
const AnsiString kKeineDaten = "Keine Daten gefunden.";
const AnsiString kNichtVollstaendig = "Daten nicht vollst\xE4ndig.";

void pasteBox(const AnsiString& text) { platform::messageBox(text, kEinfuegen, platform::Buttons::Ok); }

// The first copied record with that Handle, null when there is none.
const TDatenStruktur* byHandle(TDatenManager<TDatenStruktur>& copied, int handle) {
  // Compares the Handle stored in the record, not the set's key. The result points into the copied
  // set, so it is good only while that set lives and keeps its records.
  for (const auto& [key, r] : copied.Records()) {
    if (r.Handle == handle) return &r;
  }
  return nullptr;
}

// The record's line and the lines of its chain in the copied data; false when
// a link of the chain is missing. A chain that comes back to a record ends there.
bool chainLines(TDatenManager<TDatenStruktur>& copied, const TDatenStruktur& first, TStringList& lines) {
  lines.Add(first.GetDatensatz());
  // Starting with the first record's own handle ends a chain that leads back to it: 10 -> 11 -> 12
  // -> 10 gives the lines of 10, 11 and 12 and counts as complete.
  std::set<int> seen{first.Handle};
  int next = first.Next;
  while (next > 0 && seen.insert(next).second) {
    const TDatenStruktur* r = byHandle(copied, next);
    // The lines gathered up to the gap stay in the list, and both callers go on to paste that part
    // while reporting the data as incomplete.
    if (r == nullptr) return false;
    lines.Add(r->GetDatensatz());
    next = r->Next;
  }
  return true;
}

void loadLines(TDatenManager<TDatenStruktur>& set, const TStringList& lines) {
  TMemoryStream stream;
  stream.assign(lines.Text());
  set.LoadFromStream(&stream);
}

}  // namespace

// --- copy -------------------------------------------------------------------------

bool TDeviceInstanzQor::GetCopyData(TDataBasis* object, TStringList* lines) {
  QOR_TRACE("DeviceInstanzQor::GetCopyData");
  if (object == nullptr || lines == nullptr) return true;
  // CopyToClipboard relies on this false to leave the clipboard as it was.
  if (object->GetTyp() != ncQorTaste) return false;
  const int system = object->GetSystemHandle(), handle = object->GetHandle();
  // The key's own record is looked up under its parent, while the chained records below are looked
  // up under the key's own handle.
  const TDatenStruktur* r = FindDatenSatz(system, object->GetParentHandle(), handle);
  if (r == nullptr) return false;
  lines->Add(r->GetDatensatz());
  std::set<int> seen{handle};
  for (int next = r->Next; next != 0 && seen.insert(next).second;) {
    const TDatenStruktur* chained = FindDatenSatz(system, handle, next);
    // A missing link only ends the copy of the chain. The line before it keeps its Next, so
    // chainLines finds the gap when the data are pasted.
    if (chained == nullptr) break;
    lines->Add(chained->GetDatensatz());
    next = chained->Next;
  }
  GetAllChildData(object, lines);
  return true;
}

void TDeviceInstanzQor::GetAllChildData(TDataBasis* object, TStringList* lines) {
  QOR_TRACE("DeviceInstanzQor::GetAllChildData");
  if (object == nullptr || lines == nullptr) return;
  // Guards the recursion: a handle met a second time still gets its line, but the walk does not
  // descend into it again.
  std::set<int> visited{object->GetHandle()};
  auto walk = [&](auto& self, TDataBasis* owner) -> void {
    for (const TDatenStruktur* r : GetChildRecords(owner)) {
      // The owner's extra records came with the owner's chain.
      if (r->Typ == recordtype::kNextRecord) continue;
      lines->Add(r->GetDatensatz());
      std::set<int> seen{r->Handle};
      for (int next = r->Next; next != 0 && seen.insert(next).second;) {
        const TDatenStruktur* chained = FindDatenSatz(r->System, r->Handle, next);
        if (chained == nullptr) break;
        lines->Add(chained->GetDatensatz());
        next = chained->Next;
      }
      // A record without a model object is copied with its chain, but nothing below it is
      // followed, since the walk needs the object to ask for child records.
      TDataBasis* child = FindHandle(r->Handle);
      if (child != nullptr && visited.insert(r->Handle).second) self(self, child);
    }
  };
  walk(walk, object);
}

// --- paste ------------------------------------------------------------------------

bool TDeviceInstanzQor::Einfuegen(TDataBasis* target, TStringList* lines) {
  QOR_TRACE("DeviceInstanzQor::Einfuegen");
  if (target == nullptr || lines == nullptr) return true;
  bool result = true;
  // PasteDataToAllChilds catches nothing itself, so exceptions from any depth of the child paste
  // end here. Objects written before the exception are not rolled back.
  try {
    TDatenManager<TDatenStruktur> copied;
    loadLines(copied, *lines);
    const TDatenStruktur* own = nullptr;
    // The source is chosen by type alone, the first match in the set's order. Handles in the
    // copied data serve only to link those records with each other and need not exist in this
    // device.
    for (const auto& [key, r] : copied.Records()) {
      if (r.Typ == target->GetTyp()) {
        own = &r;
        break;
      }
    }
    if (own == nullptr) {
      // Nothing of the target's kind to take: the target and its children stay as they are.
      pasteBox(kFehlerBeimEinfuegen + kKeineDaten + ":" + target->GetName(true));
      return false;
    }
    TStringList chain;
    if (!chainLines(copied, *own, chain)) {
      pasteBox(kFehlerBeimEinfuegen + kNichtVollstaendig + ":" + own->Name);
      result = false;
    }
    // Holds just the chosen record and its chain, so the target's Paste does not see the records
    // of the children.
    TDatenManager<TDatenStruktur> mine;
    loadLines(mine, chain);
    AnsiString errors;
    if (!target->Paste(&mine, errors)) result = false;
    // Written even when Paste returned false, and before the children are visited, because the
    // walk below starts from the child records.
    WriteObject(*target);
    if (!PasteDataToAllChilds(target, copied, errors)) {
      pasteBox(kFehlerBeimEinfuegen + "\n" + errors);
      result = false;
    }
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "Fehler", platform::Buttons::Ok);
    result = false;
  } catch (const E_DatenManager& e) {
    platform::messageBox(e.Text, "Fehler", platform::Buttons::Ok);
    result = false;
  }
  return result;
}

bool TDeviceInstanzQor::PasteDataToAllChilds(TDataBasis* object, TDatenManager<TDatenStruktur>& copied,
                                             AnsiString& errors) {
  QOR_TRACE("DeviceInstanzQor::PasteDataToAllChilds");
  if (object == nullptr) return false;
  bool result = true;
  // Handles already treated at this level. Each restart adds one, which is what ends the loop:
  // with children A and B, the first pass takes A, the second skips A and takes B, the third finds
  // nothing new. If pasting A replaced B with C, the second pass meets C instead.
  std::set<int> done;
  // A paste may replace the children (a new key function): after each one the walk starts again.
  for (bool again = true; again;) {
    again = false;
    for (const TDatenStruktur* r : GetChildRecords(object)) {
      const int handle = r->Handle;
      if (done.count(handle) != 0) continue;
      TDataBasis* child = FindHandle(handle);
      // A record that resolves to the object itself would otherwise recurse without end.
      if (child == nullptr || child == object) continue;
      done.insert(handle);
      const TDatenStruktur* source = nullptr;
      const auto* comm = dynamic_cast<TObjektBasis*>(child);
      for (const auto& [key, c] : copied.Records()) {
        // Communication objects share one type, so type alone would give each of them the same
        // source; the identifier in Param9 tells them apart. For other types the first copied
        // record of the type wins, so two children of equal type both take their data from it.
        const bool match = child->GetTyp() == recordtype::kEtsObjekt
                               ? c.Typ == recordtype::kEtsObjekt && comm != nullptr && c.Param9 == comm->GetIdentifier()
                               : c.Typ == child->GetTyp();
        if (match) {
          source = &c;
          break;
        }
      }
      // A child without a source is noted in errors and keeps its data, yet its own children are
      // still visited.
      if (source == nullptr) {
        errors += "\n" + kKeineDaten + ":" + child->GetName(true);
        result = false;
      } else {
        TStringList chain;
        if (!chainLines(copied, *source, chain)) {
          errors += "\n" + kNichtVollstaendig + ":" + source->Name;
          result = false;
        }
        TDatenManager<TDatenStruktur> its;
        loadLines(its, chain);
        if (!child->Paste(&its, errors)) result = false;
        WriteObject(*child);
      }
      if (!PasteDataToAllChilds(child, copied, errors)) result = false;
      again = true;
      // The record list may be out of date after the paste, so the loop is left at once and the
      // list fetched anew.
      break;
    }
  }
  return result;
}

// --- the clipboard ------------------------------------------------------------------

bool TDeviceInstanzQor::CopyToClipboard(TDataBasis* object) {
  QOR_TRACE("DeviceInstanzQor::CopyToClipboard");
  if (object == nullptr) return false;
  TStringList lines;
  if (!GetCopyData(object, &lines)) return false;
  // The format name is built from GetVersion, so PasteFromClipboard finds the data only in a
  // device that yields the same format name.
  platform::currentClipboard().setData(qoredit::keyClipboardFormat(GetVersion()), lines.Text());
  return true;
}

bool TDeviceInstanzQor::PasteFromClipboard(TDataBasis* target) {
  QOR_TRACE("DeviceInstanzQor::PasteFromClipboard");
  if (target == nullptr) return false;
  const auto bytes = platform::currentClipboard().data(qoredit::keyClipboardFormat(GetVersion()));
  // No key data of this data version: nothing to paste, nothing refused.
  if (!bytes) return true;
  TStringList lines;
  lines.SetText(*bytes);
  return Einfuegen(target, &lines);
}

// --- reset ---------------------------------------------------------------------------

bool TDeviceInstanzQor::Reset(bool showProgress) {
  QOR_TRACE("DeviceInstanzQor::Reset");
  bool result = true;
  RecDlgProgress progress;
  progress.Caption = "Reset";
  progress.StepText = "Reset";
  progress.Steps = 18;
  progress.Mode = 2;
  int step = 0;
  auto nextStep = [&](const AnsiString& text) {
    if (!showProgress) return;
    progress.StepText = "Lade Daten...\n" + text;
    _SetDlgProgress(++step, progress);
  };
  if (showProgress) _StartDlgProgress(progress);
  // The old objects go without a question; the user's own setting comes back afterwards.
  const bool noConfirm = NoConfirm;
  NoConfirm = true;

  TDatenManager<TDatenStruktur> records;
  // DataSrc is switched to dsEts just for this copy and then put back. The local records stay
  // available for the loop below while the objects are being removed.
  const TDataSrc source = DataSrc;
  DataSrc = dsEts;
  CopyStrukturDatenToDB(&records, nullptr);
  DataSrc = source;

  nextStep("L\xF6sche Ets-Objekte");
  for (const auto& [key, r] : records.Records()) {
    if (r.Typ != recordtype::kEtsObjekt) continue;
    // Called without an object, the entry at this display order is removed. A failure is shown and
    // the loop goes on; it does not change the result of Reset.
    if (!AddEtsObjectByDisplayOrder(nullptr, static_cast<std::int16_t>(r.Param16), 0, 0, false)) {
      platform::messageBox("Beim L\xF6schen des Objektes in der Ets ist ein Fehler aufgetreten.\nObjektname: " +
                               r.Name + "\nNummer: " + IntToStr(r.Param4),
                           "Import", platform::Buttons::Ok, platform::Icon::Warning);
    }
  }
  nextStep("Lade Daten");
  // Must follow the removal: the loop above addresses objects by the old display orders and could
  // otherwise hit those of the new model.
  if (!CreateNewDevice()) result = false;
  if (InitModus == 0) {
    nextStep("Aktualisiere Ansicht");
    post("InitTrees");
  }
  // Put back only after CreateNewDevice, so building the new model runs without questions too.
  NoConfirm = noConfirm;
  if (showProgress) _StopDlgProgress();
  return result;
}
