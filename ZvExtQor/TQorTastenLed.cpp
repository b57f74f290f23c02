/*
 * Models the LED of a key as a small data node with a label and a status-object type, normal or
 * inverted. Both values travel through the same two record fields when the node is written, loaded
 * or pasted. In the property grid the type is stored as soon as another entry is chosen, the label
 * only when its cell is left. The LED number is separate: it comes from the constructor and is
 * later taken from the parent key's position.
 */
#include "TQorTastenLed.h"

#include "ChangeSupport.h"
#include "ClipboardRecord.h"
#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TComboWert.h"
#include "TEdit.h"
#include "Trace.h"

namespace {

using qormodel::lowByte;

using Sprqormodel::Text;

}  // namespace

// The default label is the word for key plus the number, so LED 3 ends in " 3". Loading or pasting
// a record replaces this label.
TQorTastenLed::TQorTastenLed(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                             int ledNummer, int handle)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle),
      LedNummer(ledNummer),
      LedBezeichnung(Text(Sprqormodel::Taste) + " " + IntToStr(ledNummer)) {
  QOR_TRACE("TQorTastenLed::TQorTastenLed");
}

TQorTastenLed::~TQorTastenLed() { QOR_TRACE("TQorTastenLed::~TQorTastenLed"); }

int TQorTastenLed::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorTastenLed::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

// Ignores the request for a position id and puts the label in brackets after the base name
// instead.
AnsiString TQorTastenLed::GetName(bool) const {
  QOR_TRACE("TQorTastenLed::GetName");
  return TDataBasis::GetName(false) + " [" + LedBezeichnung + "]";
}

int TQorTastenLed::GetTyp() {
  QOR_TRACE("TQorTastenLed::GetTyp");
  return ncQorTastenLed;
}

int TQorTastenLed::ListStyle() {
  QOR_TRACE("TQorTastenLed::ListStyle");
  return 1;
}

int TQorTastenLed::GetIcon() {
  QOR_TRACE("TQorTastenLed::GetIcon");
  return 33;
}

bool TQorTastenLed::AllowChild(int) {
  QOR_TRACE("TQorTastenLed::AllowChild");
  return false;
}

bool TQorTastenLed::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorTastenLed::AllowDrop");
  return false;
}

void TQorTastenLed::Drop(TDataBasis*) { QOR_TRACE("TQorTastenLed::Drop"); }

bool TQorTastenLed::GlobalParameterEnabled() {
  QOR_TRACE("TQorTastenLed::GlobalParameterEnabled");
  return false;
}

int TQorTastenLed::GetLedNummer() const {
  QOR_TRACE("TQorTastenLed::GetLedNummer");
  return LedNummer;
}

AnsiString TQorTastenLed::GetLedBezeichnung() const {
  QOR_TRACE("TQorTastenLed::GetLedBezeichnung");
  return LedBezeichnung;
}

TQorTastenLed::TEnumTypStatusObjekt TQorTastenLed::GetTypStatusObjekt() const {
  QOR_TRACE("TQorTastenLed::GetTypStatusObjekt");
  return TypStatusObjekt;
}

// The type goes to Param3 and the label to String2. InitFromDB and Paste read the same two fields,
// so a change here has to be made in all three places.
void TQorTastenLed::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorTastenLed::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param3 = TypStatusObjekt;
  datensatz.String2 = LedBezeichnung;
}

// The LED number is not read from the record here; DatenAbgleich sets it from the parent key.
void TQorTastenLed::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorTastenLed::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  TypStatusObjekt = static_cast<TEnumTypStatusObjekt>(lowByte(datensatz.Param3));
  LedBezeichnung = datensatz.String2;
}

// Takes over the parent key's current position. If the parent cannot be found, the old number
// stays and the answer is false. The label is left alone, so it does not follow a changed number.
bool TQorTastenLed::DatenAbgleich(bool, bool) {
  QOR_TRACE("TQorTastenLed::DatenAbgleich");
  TDataBasis* taste = MainHandle->GetDataPointer(ParentHandle);
  if (taste == nullptr) return false;
  LedNummer = taste->GetPosId();
  return true;
}

bool TQorTastenLed::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorTastenLed::Einfuegen");
  // One LED record anywhere in the map is enough to hand the whole map to the base class. An empty
  // map or one without such a record is refused before the base class is called.
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorTastenLed) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

bool TQorTastenLed::Paste(TDatenManager<TDatenStruktur>* clipboard, AnsiString& text) {
  QOR_TRACE("TQorTastenLed::Paste");
  // Throws E_DataBasis 3 when the clipboard holds no LED record.
  const bool ergebnis = TDataBasis::Paste(clipboard, text);
  // Copies label and type from the first LED record, whatever the base class answered. The LED
  // number is not copied, since it belongs to the key this LED sits under.
  if (const TDatenStruktur* quelle = qormodel::firstRecordOfType(clipboard, ncQorTastenLed)) {
    LedBezeichnung = quelle->String2;
    TypStatusObjekt = static_cast<TEnumTypStatusObjekt>(lowByte(quelle->Param3));
  }
  return ergebnis;
}

void TQorTastenLed::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool, int col, int row) {
  QOR_TRACE("TQorTastenLed::BuildInfoWindow");
  if (grid == nullptr) return;
  grid->SetColCount(2);
  qormodel::bindGridEvents(*grid, *this);
  AddRowEditFeld(grid, Text(Sprqormodel::LedBezeichnung), kTagLedBezeichnung, LedBezeichnung, 0, false, 0);
  std::list<TComboWert> werte{{Text(Sprqormodel::Invertiert), T_DB_EnumQorTastenLed::tsInvertiert},
                              {Text(Sprqormodel::NichtInvertiert), T_DB_EnumQorTastenLed::tsNichtInvertiert}};
  AddRowComboBox(grid, Text(Sprqormodel::TypDesStatusobjektes), kTagTypStatusObjekt, werte, TypStatusObjekt, 0, true);
  // With both values negative the active cell is left alone; one value of 0 or more is enough to
  // set it.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

void TQorTastenLed::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorTastenLed::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  // The tag check limits this handler to the type row, the only combo row that BuildInfoWindow
  // adds.
  if (combo == nullptr || cell.Tag != kTagTypStatusObjekt) return;
  int neu = 0;
  // No entry chosen changes nothing.
  if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF || neu == TypStatusObjekt) return;
  // The field has to change before writeBack, which is given only this object and not the new
  // value.
  TypStatusObjekt = static_cast<TEnumTypStatusObjekt>(neu);
  qormodel::writeBack(*this);
  MainHandle->RefreshViews(col, row);
}

// The label is taken over here and not while typing. Leaving another cell, or leaving this one
// with unchanged text, stores nothing and refreshes no view. An emptied text counts as a change
// and is stored.
void TQorTastenLed::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorTastenLed::GridExitCell");
  auto* edit = dynamic_cast<TEdit*>(editor);
  if (edit == nullptr || cell.Tag != kTagLedBezeichnung || edit->Text == LedBezeichnung) return;
  LedBezeichnung = edit->Text;
  qormodel::writeBack(*this);
  MainHandle->RefreshOtherViews();
  MainHandle->UpdateViews();
}

// Typing has no effect yet; GridExitCell picks up the finished text.
void TQorTastenLed::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorTastenLed::GridEditChange"); }

// The grid built here has one edit row and one combo row, so the spin handlers have nothing to do.
void TQorTastenLed::GridSpinEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorTastenLed::GridSpinEditChange"); }

void TQorTastenLed::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorTastenLed::GridSpinEditOverflow");
}

void TQorTastenLed::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorTastenLed::GridSpinEditUnderflow");
}

void TQorTastenLed::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) { QOR_TRACE("TQorTastenLed::GridExit"); }

void TQorTastenLed::GridEllipseClick(TObject*, TCell&, int, int) { QOR_TRACE("TQorTastenLed::GridEllipseClick"); }
