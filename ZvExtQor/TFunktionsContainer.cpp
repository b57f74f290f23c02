/*
 * Keeps a key's record, its in-memory key function and the grid in step. Loading runs in two
 * stages: InitFromDB reads handle and kind from the record, then DatenAbgleich turns the handle
 * into the Funktion pointer. A kind change in the grid goes through CreateFunction, then
 * FunktionIndex, then Speichern, and last the view refresh, so that the views find a finished
 * record. Funktion may be null at any time, and the forwarding methods test it before use.
 */
#include "TFunktionsContainer.h"

#include "ModelSupport.h"
#include "PasteSupport.h"
#include "Prompt.h"
#include "Sprqormodel.h"
#include "TEdit.h"
#include "Trace.h"

namespace {

const char kSourceFile[] = "TFunktionsContainer.cpp";

using Sprqormodel::Text;

// Gives null both for a missing editor and for one of another class, so callers need a single test
// to know that they hold a text field.
TEdit* editField(TObject* editor) {
  QOR_TRACE_LEVEL("editField", 512);
  return editor == nullptr ? nullptr : dynamic_cast<TEdit*>(editor);
}

}  // namespace

// A new container has no key function, handle 0 and kind -1 until InitFromDB or the grid supplies
// them. The list of kinds starts empty and BuildInfoWindow copes with that. The parent handle is
// kept because Speichern needs it to look up the record.
TFunktionsContainer::TFunktionsContainer(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                         int handle)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle),
      ContainerParentHandle(parentHandle),
      FunktionsListe(std::make_unique<TStringList>()) {
  QOR_TRACE("TFunktionsContainer::TFunktionsContainer");
  SetGlobalParameter();
}

// Only the list of kinds is freed here. Funktion belongs to the host, so deleting it in this place
// would free it twice.
TFunktionsContainer::~TFunktionsContainer() { QOR_TRACE("TFunktionsContainer::~TFunktionsContainer"); }

int TFunktionsContainer::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TFunktionsContainer::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

AnsiString TFunktionsContainer::GetName(bool withPosId) const {
  QOR_TRACE("TFunktionsContainer::GetName");
  AnsiString name = TDataBasis::GetName(withPosId);
  if (Funktion != nullptr) name += " [" + Funktion->GetName(withPosId) + "]";
  return name;
}

int TFunktionsContainer::ListStyle() {
  QOR_TRACE("TFunktionsContainer::ListStyle");
  return 1;
}

bool TFunktionsContainer::AllowChild(int) {
  QOR_TRACE("TFunktionsContainer::AllowChild");
  return false;
}

bool TFunktionsContainer::AllowDrop(TDataBasis*) {
  QOR_TRACE("TFunktionsContainer::AllowDrop");
  return false;
}

void TFunktionsContainer::Drop(TDataBasis*) { QOR_TRACE("TFunktionsContainer::Drop"); }

// Records.

void TFunktionsContainer::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TFunktionsContainer::Write");
  TDataBasis::Write(datensatz);
  // The live object's handle wins over the stored one, so a newly created key function reaches the
  // record without further bookkeeping. While Funktion is still null, between InitFromDB and
  // DatenAbgleich, the handle read earlier is written back unchanged and the reference is not
  // lost.
  if (Funktion != nullptr) FunktionHandle = Funktion->GetHandle();
  datensatz.Param3 = FunktionHandle;
  datensatz.Param4 = FunktionIndex;
}

void TFunktionsContainer::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TFunktionsContainer::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  // Only the number is restored here; Funktion is not touched and must be resolved by
  // DatenAbgleich before it is used.
  FunktionHandle = datensatz.Param3;
  FunktionIndex = datensatz.Param4;
}

bool TFunktionsContainer::DatenAbgleich(bool, bool) {
  QOR_TRACE("TFunktionsContainer::DatenAbgleich");
  // The handle may lead to nothing or to an object that is no key function; the cast makes both
  // cases null and the method returns false. FunktionHandle keeps its value even then.
  Funktion = dynamic_cast<TFunktionBasis*>(MainHandle->GetDataPointer(FunktionHandle));
  return Funktion != nullptr;
}

bool TFunktionsContainer::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TFunktionsContainer::Einfuegen");
  // The base is called only when the set holds at least one record of this container's type. An
  // empty set or one with foreign types alone returns false and changes nothing.
  for (const auto& entry : daten) {
    if (entry.second.Typ == GetTyp()) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

void TFunktionsContainer::Speichern() {
  QOR_TRACE("TFunktionsContainer::Speichern");
  // The record is found by system, parent and own handle together and changed in place. If the
  // host has no such record, nothing is written and the caller is not told.
  if (TDatenStruktur* datensatz = MainHandle->GetDatenSatz(SystemHandle, ContainerParentHandle, Handle)) {
    Write(*datensatz);
  }
}

bool TFunktionsContainer::Paste(TDatenManager<TDatenStruktur>* source, AnsiString& text) {
  QOR_TRACE("TFunktionsContainer::Paste");
  // Param4 is where Write puts the kind, so the copied record tells which kind to create.
  const int art = qormodel::firstRecordToPaste(*this, source, ObjectText, kSourceFile).Param4;
  bool ergebnis = TDataBasis::Paste(source, text);
  // The key function is created even when the base paste failed; a failure of either step makes
  // the result false.
  if (!CreateFunction(art)) ergebnis = false;
  return ergebnis;
}

bool TFunktionsContainer::Reset(AnsiString& text) {
  QOR_TRACE("TFunktionsContainer::Reset");
  TDataBasis::Reset(text);
  return true;
}

bool TFunktionsContainer::DeleteFunction() {
  QOR_TRACE("TFunktionsContainer::DeleteFunction");
  // Nothing to delete counts as success, so the method can be called again without harm.
  if (Funktion == nullptr) return true;
  bool ergebnis = true;
  mivobase::IDeviceServices& geraet = MainHandle->DeviceServices();
  // The mode must leave slLedStatusobjekt before ModifyTastenLed runs, because the device removes
  // the LED object only for the other modes. This also has to come before RemoveKeyFunction, as
  // the call still needs the key function. If it fails, the deletion goes on and only the result
  // turns false.
  if (Funktion->GetFktStatusLed() == T_DB_EnumQorFunktionBasis::slLedStatusobjekt) {
    // The LED object goes with its key function, without asking.
    Funktion->SetFktStatusLed(T_DB_EnumQorFunktionBasis::slImmerAus);
    if (!geraet.ModifyTastenLed(Funktion, Funktion->GetParentHandle(), false)) ergebnis = false;
  }
  // Pointer and handle are cleared only after the host has let go of the object; on failure both
  // stay, and the container still refers to a living key function. FunktionIndex is left as it is,
  // and the record is not written here.
  if (geraet.RemoveKeyFunction(this, Funktion)) {
    Funktion = nullptr;
    FunktionHandle = 0;
  } else {
    ergebnis = false;
  }
  return ergebnis;
}

// Global parameters.

bool TFunktionsContainer::GlobalParameterEnabled() {
  QOR_TRACE("TFunktionsContainer::GlobalParameterEnabled");
  return true;
}

void TFunktionsContainer::SetGlobalParameter() {
  QOR_TRACE("TFunktionsContainer::SetGlobalParameter");
  // Id 0 is the container's single parameter of its own, the name; it is the same 0 that
  // WriteGlobalParameter hands to WriteParameter.
  qormodel::enableGlobalParameters(*this, {0});
}

void TFunktionsContainer::BeginGlobalParameter() {
  QOR_TRACE("TFunktionsContainer::BeginGlobalParameter");
  TDataBasis::BeginGlobalParameter();
  if (Funktion != nullptr) Funktion->BeginGlobalParameter();
}

void TFunktionsContainer::EndGlobalParameter() {
  QOR_TRACE("TFunktionsContainer::EndGlobalParameter");
  TDataBasis::EndGlobalParameter();
  if (Funktion != nullptr) Funktion->EndGlobalParameter();
}

bool TFunktionsContainer::SetGlobalParameterValue(int id, tagEnumGlobalParameterValue value) {
  QOR_TRACE("TFunktionsContainer::SetGlobalParameterValue");
  // Both calls run before their results are joined. Written as one || expression, the key function
  // would not hear of the value once the container had accepted the id.
  const bool eigener = TDataBasis::SetGlobalParameterValue(id, value);
  const bool funktion = Funktion != nullptr && Funktion->SetGlobalParameterValue(id, value);
  return eigener || funktion;
}

bool TFunktionsContainer::SetGlobalParameterValue(int id, TComboBox* combo) {
  QOR_TRACE("TFunktionsContainer::SetGlobalParameterValue");
  const bool eigener = TDataBasis::SetGlobalParameterValue(id, combo);
  const bool funktion = Funktion != nullptr && Funktion->SetGlobalParameterValue(id, combo);
  return eigener || funktion;
}

bool TFunktionsContainer::ChangeGlobalParameter() {
  QOR_TRACE("TFunktionsContainer::ChangeGlobalParameter");
  // Here the key function is asked only if the container itself reports no change.
  if (TDataBasis::ChangeGlobalParameter()) return true;
  return Funktion != nullptr && Funktion->ChangeGlobalParameter();
}

int TFunktionsContainer::WriteGlobalParameter(TDatenManager<TDatenStruktur>* records, TDatenStruktur* record,
                                              AnsiString& text) {
  QOR_TRACE("TFunktionsContainer::WriteGlobalParameter");
  if (records == nullptr || record == nullptr) return -9;
  // The name is written first and does not depend on the key function, so it reaches the target
  // even when the result below is 0.
  WriteParameter(record->Name, Name, 0);
  int ergebnis = 4;
  if (Funktion == nullptr) return ergebnis;
  // The target key's key function of the same class, found by its parent.
  std::unique_ptr<TDatenManager<TDatenStruktur>> gleiche(records->Filter("Typ", Funktion->GetTyp()));
  TDatenStruktur* ziel = nullptr;
  if (gleiche) {
    for (TDatenStruktur* r = gleiche->GetFirst(); r != nullptr; r = gleiche->GetNext()) {
      // Several keys can hold this class, so the parent decides: for a target key with handle 20,
      // the first record whose Parent is 20 is taken. The pointer leads into the filtered set,
      // which therefore has to live until the key function has written.
      if (r->Parent == record->Handle) {
        ziel = r;
        break;
      }
    }
  }
  // The filtered set writes what the key function changed back into the records when it goes.
  ergebnis = ziel != nullptr ? Funktion->WriteGlobalParameter(records, ziel, text) : 0;
  return ergebnis;
}

// Grid.

void TFunktionsContainer::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRows, int col, int row) {
  QOR_TRACE("TFunktionsContainer::BuildInfoWindow");
  if (grid == nullptr) return;
  // Global parameter mode needs a third column beside caption and value.
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  AddRowEditFeld(grid, Text(Sprqormodel::Tastenbezeichnung), kTagTastenbezeichnung, Name, 0, newRows, 0);

  // Valid kinds run from 0 to Count() - 1: with five entries, index 5 already brings the message.
  // The index is kept, not corrected.
  if (FunktionIndex >= FunktionsListe->Count()) {
    platform::messageBox(
        "Funktionsnummer \xFC"
        "berschreitet die NamensListe",
        Text(Sprqormodel::Fehler), platform::Buttons::Ok);
  }
  // A container that never got a kind arrives here with -1. With an empty list it stays at -1
  // after the warning; otherwise the first entry is taken.
  if (FunktionIndex < 0) {
    AnsiString meldung = Text(Sprqormodel::TastenfunktionUnbekannt) + " " + IntToStr(FunktionIndex);
    if (FunktionsListe->Count() == 0) {
      platform::messageBox(meldung, Text(Sprqormodel::Fehler), platform::Buttons::Ok, platform::Icon::Warning);
    } else {
      meldung += "\n" + Text(Sprqormodel::ErzeugeTastenfunktion) + FunktionsListe->Strings(0);
      platform::messageBox(meldung, Text(Sprqormodel::Fehler), platform::Buttons::Ok, platform::Icon::Warning);
      // Set before Speichern, since Write copies this index into Param4.
      FunktionIndex = 0;
      // The key's record names the new key function at once, so its record is never left alone.
      if (CreateFunction(0)) Speichern();
    }
  }

  // An index the list does not have shows no entry.
  AddRowComboBox(grid, Text(Sprqormodel::Tastenfunktion), kTagTastenfunktion, FunktionsListe.get(), FunktionIndex, 0,
                 true);
  if (Funktion != nullptr) Funktion->BuildInfoWindow(grid, list, true, col, row);
  // With -1 for both, the active cell stays where it is.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

void TFunktionsContainer::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionsContainer::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  // The tag alone separates the container's combo from those of the key function, so a key
  // function must not give tag 1 to a combo row of its own.
  if (cell.Tag != kTagTastenfunktion) {
    if (Funktion != nullptr) Funktion->GridComboBoxChange(sender, cell, col, row);
    return;
  }
  int neu = 0;
  // Choosing the current kind again must stop here, or the key function would be replaced and its
  // settings lost.
  if (!qormodel::selectedIndex(*combo, neu) || neu == FunktionIndex) return;
  if (!CreateFunction(neu)) {
    // FunktionIndex still holds the old kind, because it is assigned only after success. If a
    // change from 2 to 4 fails, the combo goes back to 2.
    combo->ItemIndex = FunktionIndex;
    return;
  }
  FunktionIndex = neu;
  Speichern();
  MainHandle->AbgleichFormVerw(col, row);
  MainHandle->RefreshViews(col, row);
  MainHandle->UpdateViews();
}

void TFunktionsContainer::GridExitCell(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionsContainer::GridExitCell");
  if (editor == nullptr) return;
  TEdit* edit = editField(editor);
  if (edit != nullptr && cell.Tag == kTagTastenbezeichnung) {
    // Leaving the cell without a change writes no record and refreshes no view.
    if (edit->Text == Name) return;
    Name = edit->Text;
    Speichern();
    MainHandle->RefreshOtherViews();
    MainHandle->UpdateViews();
    return;
  }
  // Text, combo and spin editors are passed on; any other editor class ends here.
  const bool weiter = edit != nullptr || qormodel::comboEditor(editor) != nullptr || qormodel::spinEditor(editor);
  if (weiter && Funktion != nullptr) Funktion->GridExitCell(grid, editor, cell, col, row);
}

void TFunktionsContainer::GridEditChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionsContainer::GridEditChange");
  // An event without a sender or without a key function is dropped. The handlers below follow the
  // same rule and pass their arguments on unchanged.
  if (sender != nullptr && Funktion != nullptr) Funktion->GridEditChange(sender, cell, col, row);
}

void TFunktionsContainer::GridEllipseClick(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionsContainer::GridEllipseClick");
  if (sender != nullptr && Funktion != nullptr) Funktion->GridEllipseClick(sender, cell, col, row);
}

void TFunktionsContainer::GridExit(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionsContainer::GridExit");
  if (editor != nullptr && Funktion != nullptr) Funktion->GridExit(grid, editor, cell, col, row);
}

void TFunktionsContainer::GridSpinEditChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionsContainer::GridSpinEditChange");
  if (sender != nullptr && Funktion != nullptr) Funktion->GridSpinEditChange(sender, cell, col, row);
}

void TFunktionsContainer::GridSpinEditOverflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row,
                                               double value) {
  QOR_TRACE("TFunktionsContainer::GridSpinEditOverflow");
  if (editor != nullptr && Funktion != nullptr) Funktion->GridSpinEditOverflow(grid, editor, cell, col, row, value);
}

void TFunktionsContainer::GridSpinEditUnderflow(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row,
                                                double value) {
  QOR_TRACE("TFunktionsContainer::GridSpinEditUnderflow");
  if (editor != nullptr && Funktion != nullptr) Funktion->GridSpinEditUnderflow(grid, editor, cell, col, row, value);
}
