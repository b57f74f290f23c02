/*
 * Moves the values of a key function between its fields, its record and the grid, driven by the
 * descriptions that Spalten() returns. Each description ties a grid tag to a record column and an
 * input kind; FeldWert and SetzeFeldWert reach the field behind a tag, while the status LED mode
 * is kept in FktStatusLed. A grid edit finds its description by tag, changes the field, writes the
 * object back and then refreshes the views. A changed LED mode takes a longer way, because the
 * device may refuse it and the old mode then has to return.
 */
#include "TFunktionBasis.h"

#include <memory>

#include "ModelSupport.h"
#include "PasteSupport.h"
#include "Sprqormodel.h"
#include "TStringList.h"
#include "Trace.h"

namespace {

// Passed to firstRecordToPaste, which puts it into the E_DataBasis it throws.
const char kSourceFile[] = "TFunktionBasis.cpp";

using Sprqormodel::Text;

// The LED entries in the order the rows list them; the value is the mode.
constexpr std::pair<int, int> kLedTexte[] = {
    {0, Sprqormodel::LEDImmerAUS},         {1, Sprqormodel::LEDImmerEIN},
    {2, Sprqormodel::Statusanzeige},       {3, Sprqormodel::InvertierteStatusanzeige},
    {4, Sprqormodel::Betaetigungsanzeige}, {5, Sprqormodel::LEDStatusobjekt},
    {6, Sprqormodel::EinWennAutomatik},    {7, Sprqormodel::EinWennManuell},
};

}  // namespace

TFunktionBasis::TFunktionBasis(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TFunktionBasis::TFunktionBasis");
}

TFunktionBasis::~TFunktionBasis() { QOR_TRACE("TFunktionBasis::~TFunktionBasis"); }

int TFunktionBasis::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TFunktionBasis::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

int TFunktionBasis::ListStyle() {
  QOR_TRACE("TFunktionBasis::ListStyle");
  return 1;
}

int TFunktionBasis::GetIcon() {
  QOR_TRACE("TFunktionBasis::GetIcon");
  return 0;
}

bool TFunktionBasis::AllowChild(int) {
  QOR_TRACE("TFunktionBasis::AllowChild");
  return false;
}

bool TFunktionBasis::IsVisible() {
  QOR_TRACE("TFunktionBasis::IsVisible");
  return false;
}

bool TFunktionBasis::AllowDrop(TDataBasis*) {
  QOR_TRACE("TFunktionBasis::AllowDrop");
  return false;
}

void TFunktionBasis::Drop(TDataBasis*) { QOR_TRACE("TFunktionBasis::Drop"); }

void TFunktionBasis::SetTastenSeite(int seite) {
  QOR_TRACE("TFunktionBasis::SetTastenSeite");
  TastenSeite = seite;
}

TFunktionBasis::TEnumFktStatusLed TFunktionBasis::GetFktStatusLed() {
  QOR_TRACE("TFunktionBasis::GetFktStatusLed");
  return FktStatusLed;
}

// A bare assignment: no LED object is requested and nothing is written back, unlike in
// StatusLedAendern.
void TFunktionBasis::SetFktStatusLed(TEnumFktStatusLed neu) {
  QOR_TRACE("TFunktionBasis::SetFktStatusLed");
  FktStatusLed = neu;
}

const TFunktionBasis::Spalte* TFunktionBasis::FindeSpalte(int tag) const {
  QOR_TRACE_LEVEL("TFunktionBasis::FindeSpalte", 512);
  // BuildInfoWindow uses -1 as the tag of an LED row without a column. Rejecting negative tags
  // makes edits of such a row end without effect.
  if (tag < 0) return nullptr;
  for (const Spalte& s : Spalten()) {
    if (s.tag == tag) return &s;
  }
  return nullptr;
}

int TFunktionBasis::GetWert(int tag) const {
  QOR_TRACE("TFunktionBasis::GetWert");
  const Spalte* s = FindeSpalte(tag);
  // An unknown tag gives -1, so a field that really holds -1 cannot be told apart from it here.
  if (s == nullptr) return -1;
  return s->eingabe == Eingabe::StatusLed ? FktStatusLed : FeldWert(tag);
}

// Records.

void TFunktionBasis::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TFunktionBasis::Write");
  // The base goes first, so a column that both write ends up with the value of this class.
  TDataBasis::Write(datensatz);
  for (const Spalte& s : Spalten()) {
    datensatz.*s.spalte = s.eingabe == Eingabe::StatusLed ? FktStatusLed : FeldWert(s.tag);
  }
}

// Reads the described columns into the fields. For a byteWert column 258 becomes 258 & 0xFF = 2,
// and -1 becomes 255. With mitStatusLed false the LED mode keeps its value.
void TFunktionBasis::leseSpalten(const TDatenStruktur& datensatz, bool mitStatusLed) {
  QOR_TRACE("TFunktionBasis::leseSpalten");
  for (const Spalte& s : Spalten()) {
    // Bytes are read back from the low byte of their column.
    const int wert = s.byteWert ? (datensatz.*s.spalte & 0xFF) : datensatz.*s.spalte;
    if (s.eingabe == Eingabe::StatusLed) {
      if (mitStatusLed) FktStatusLed = static_cast<TEnumFktStatusLed>(wert);
    } else {
      SetzeFeldWert(s.tag, wert);
    }
  }
}

void TFunktionBasis::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TFunktionBasis::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  leseSpalten(datensatz, true);
}

bool TFunktionBasis::Paste(TDatenManager<TDatenStruktur>* source, AnsiString& text) {
  QOR_TRACE("TFunktionBasis::Paste");
  // Taken by value before the base pastes. It throws when there is nothing to paste, so no field
  // has changed by then.
  const TDatenStruktur kopie = qormodel::firstRecordToPaste(*this, source, ObjectText, kSourceFile);
  bool ergebnis = TDataBasis::Paste(source, text);

  const TEnumFktStatusLed alt = FktStatusLed;
  leseSpalten(kopie, true);
  // The new mode is already set when the device is asked, as the call passes this object. A
  // refusal undoes only the LED mode; the other pasted fields stay, and the result is false.
  if (FktStatusLed != alt && FktStatusLed == T_DB_EnumQorFunktionBasis::slLedStatusobjekt && !CallModifyTastenLed()) {
    // The key has no LED object, so the mode that needs one does not stay.
    FktStatusLed = alt;
    text += "\n" + Text(Sprqormodel::LEDKonnteNichtErzeugtWerden);
    ergebnis = false;
  }
  return ergebnis;
}

// Global parameters.

void TFunktionBasis::SetGlobalParameter() {
  QOR_TRACE("TFunktionBasis::SetGlobalParameter");
  // Emptied first, so a repeated call leaves no entry from an earlier one.
  ClearGlobalParameterMap();
  for (const Spalte& s : Spalten()) {
    if (!s.global) continue;
    auto p = std::make_unique<TGlobalParameter>();
    p->SetId(s.tag);
    p->SetEnabled(true);
    InsertGlobalParameterDataIntoMap(s.tag, std::move(p));
  }
}

int TFunktionBasis::WriteGlobalParameter(TDatenManager<TDatenStruktur>* records, TDatenStruktur* record,
                                         AnsiString& text) {
  QOR_TRACE("TFunktionBasis::WriteGlobalParameter");
  bool hatGlobale = false;
  for (const Spalte& s : Spalten()) hatGlobale = hatGlobale || s.global;
  // Without a global column the base decides, even about null pointers; the check for -9 comes
  // after this.
  if (!hatGlobale) return TDataBasis::WriteGlobalParameter(records, record, text);
  if (records == nullptr || record == nullptr) return -9;
  for (const Spalte& s : Spalten()) {
    if (s.global) WriteParameter(record->*s.spalte, FeldWert(s.tag), s.tag);
  }
  text = AnsiString();
  return 4;
}

// Grid.

std::list<TComboWert> TFunktionBasis::LedWerte(std::initializer_list<int> werte) {
  QOR_TRACE("TFunktionBasis::LedWerte");
  std::list<TComboWert> liste;
  // The order follows the caller's list and not kLedTexte. {0, 1, 4, 5} gives four entries with
  // those values; a mode missing from the table adds none.
  for (int wert : werte) {
    for (const auto& [modus, textId] : kLedTexte) {
      if (modus == wert) liste.emplace_back(Text(textId), wert);
    }
  }
  return liste;
}

std::list<TComboWert> TFunktionBasis::StatusLedWerte() {
  QOR_TRACE("TFunktionBasis::StatusLedWerte");
  return LedWerte({0, 1, 4, 5});
}

// The stored value is the position in textIds, read back through selectedIndex, so the column has
// to be Eingabe::Index. Reordering the ids changes what existing records mean.
void TFunktionBasis::AddIndexRow(TDrawGridSE* grid, int captionId, int tag, std::initializer_list<int> textIds,
                                 int index) {
  QOR_TRACE("TFunktionBasis::AddIndexRow");
  TStringList liste;
  for (int id : textIds) liste.Add(Text(id));
  AddRowComboBox(grid, Text(captionId), tag, &liste, index, 0, true);
}

// Each entry carries its own value, so the order is free. The column has to be Eingabe::Wert for
// GridComboBoxChange to read that value.
void TFunktionBasis::AddValueRow(TDrawGridSE* grid, int captionId, int tag,
                                 std::initializer_list<std::pair<int, int>> entries, int value) {
  QOR_TRACE("TFunktionBasis::AddValueRow");
  std::list<TComboWert> werte;
  for (const auto& [textId, wert] : entries) werte.emplace_back(Text(textId), wert);
  AddRowComboBox(grid, Text(captionId), tag, werte, value, 0, true);
}

// Note that max comes before min; swapped arguments would still compile.
void TFunktionBasis::AddSpinRow(TDrawGridSE* grid, int captionId, int tag, int max, int min, int increment, int value) {
  QOR_TRACE("TFunktionBasis::AddSpinRow");
  AddRowSpinEdit(grid, Text(captionId), tag, max, min, increment, value, 0, true);
}

void TFunktionBasis::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool, int col, int row) {
  QOR_TRACE("TFunktionBasis::BuildInfoWindow");
  if (grid == nullptr) return;
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  AddRows(grid);
  // Stays -1 when no column holds the LED mode; with several, the last one wins.
  int ledTag = -1;
  for (const Spalte& s : Spalten()) {
    if (s.eingabe == Eingabe::StatusLed) ledTag = s.tag;
  }
  std::list<TComboWert> werte = StatusLedWerte();
  AddRowComboBox(grid, Text(Sprqormodel::FunktionDerStatusLED), ledTag, werte, FktStatusLed, QuickHelpIndexStatusLed,
                 true);
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

bool TFunktionBasis::CallModifyTastenLed() {
  QOR_TRACE("TFunktionBasis::CallModifyTastenLed");
  return MainHandle->DeviceServices().ModifyTastenLed(this, GetParentHandle(), true);
}

void TFunktionBasis::StatusLedAendern(TEnumFktStatusLed neu, int col, int row) {
  QOR_TRACE("TFunktionBasis::StatusLedAendern");
  const TEnumFktStatusLed alt = FktStatusLed;
  // Set before the device is asked, since CallModifyTastenLed passes this object. On refusal the
  // old mode returns, nothing is written, and the refresh lets the combo show it again.
  FktStatusLed = neu;
  if (!CallModifyTastenLed()) {
    FktStatusLed = alt;
    MainHandle->RefreshViews(col, row);
    return;
  }
  qormodel::writeBack(*this);
  if (AndereAnsichtenVorAbgleich()) {
    MainHandle->RefreshOtherViews();
    MainHandle->AbgleichFormVerw(col, row);
  } else {
    MainHandle->AbgleichFormVerw(col, row);
    MainHandle->RefreshOtherViews();
  }
}

void TFunktionBasis::Gespeichert(const Spalte& spalte, int col, int row) {
  QOR_TRACE("TFunktionBasis::Gespeichert");
  qormodel::writeBack(*this);
  // Neuaufbau is for values that affect the edited view itself; otherwise only the other views
  // need refreshing.
  if (spalte.folge == Folge::Neuaufbau) {
    MainHandle->RefreshViews(col, row);
  } else {
    MainHandle->RefreshOtherViews();
  }
}

void TFunktionBasis::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionBasis::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  const Spalte* s = FindeSpalte(cell.Tag);
  if (s == nullptr) return;
  int neu = 0;
  switch (s->eingabe) {
    case Eingabe::Index:
      if (!qormodel::selectedIndex(*combo, neu)) return;
      break;
    case Eingabe::Wert:
    case Eingabe::StatusLed:
      if (!combo->ItemValue(neu)) return;
      break;
    default:
      return;
  }
  // Choosing the current value again ends here, without a write or a refresh.
  if (neu == GetWert(s->tag)) return;
  if (s->eingabe == Eingabe::StatusLed) {
    StatusLedAendern(static_cast<TEnumFktStatusLed>(neu), col, row);
    return;
  }
  SetzeFeldWert(s->tag, neu);
  Gespeichert(*s, col, row);
}

// Spin values are stored when the cell is left, not at each step, because GridSpinEditChange does
// nothing. An unchanged position writes nothing.
void TFunktionBasis::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int col, int row) {
  QOR_TRACE("TFunktionBasis::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  const Spalte* s = FindeSpalte(cell.Tag);
  if (s == nullptr || s->eingabe != Eingabe::Spin) return;
  const int neu = spin->GetPosition();
  if (neu == FeldWert(s->tag)) return;
  SetzeFeldWert(s->tag, neu);
  Gespeichert(*s, col, row);
}

void TFunktionBasis::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TFunktionBasis::GridEditChange"); }

void TFunktionBasis::GridEllipseClick(TObject*, TCell&, int, int) { QOR_TRACE("TFunktionBasis::GridEllipseClick"); }

void TFunktionBasis::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) { QOR_TRACE("TFunktionBasis::GridExit"); }

void TFunktionBasis::GridSpinEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TFunktionBasis::GridSpinEditChange"); }

void TFunktionBasis::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TFunktionBasis::GridSpinEditOverflow");
}

void TFunktionBasis::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TFunktionBasis::GridSpinEditUnderflow");
}
