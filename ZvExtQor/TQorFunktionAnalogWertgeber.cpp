/*
 * Supplies a key function that sends a brightness value with what the base needs to store, show
 * and edit it. Spalten ties each cell tag to a record column, and feld ties the same tags to the
 * members, so the base can move values between record, grid and object by tag alone. A new field
 * therefore needs an entry in both tables. AddRows shows the editable part, and GridExitCell takes
 * over the one value that is typed instead of chosen.
 */
#include "TQorFunktionAnalogWertgeber.h"

#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionAnalogWertgeber::TQorFunktionAnalogWertgeber(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                                         AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionAnalogWertgeber::TQorFunktionAnalogWertgeber");
  QuickHelpIndexOffset = 100;
  // Called here and not in the base constructor, because it works from Spalten, and a virtual call
  // made there would not reach this class yet.
  SetGlobalParameter();
}

TQorFunktionAnalogWertgeber::~TQorFunktionAnalogWertgeber() {
  QOR_TRACE("TQorFunktionAnalogWertgeber::~TQorFunktionAnalogWertgeber");
}

int TQorFunktionAnalogWertgeber::GetTyp() {
  QOR_TRACE("TQorFunktionAnalogWertgeber::GetTyp");
  return ncQorFunktionAnalogWertgeber;
}

bool TQorFunktionAnalogWertgeber::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionAnalogWertgeber::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionAnalogWertgeber::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionAnalogWertgeber::Spalten", 512);
  // Static, because the returned span only points to the table and must stay valid after the call.
  // The order counts too: the global parameters are entered as long press, time, value. The two
  // Keine entries are stored in the record but have no row. The long-press column asks for
  // Neuaufbau since its value decides whether AddRows shows the time row.
  static constexpr Spalte kSpalten[] = {
      {kTagWerteVerstellungLang, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {kTagZeitZwTelegrammen, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagWert, &TDatenStruktur::Param8, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagSchrittweite, &TDatenStruktur::Param7, Eingabe::Keine, Folge::AndereAnsichten, false, false},
      {kTagWertgeberTastenFunktion, &TDatenStruktur::Param4, Eingabe::Keine, Folge::AndereAnsichten, false, true},
      {kTagStatusLed, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionAnalogWertgeber::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionAnalogWertgeber::SetDefaultFunctionValues");
  WerteVerstellungLang = T_DB_EnumQorFunktionAnalogWertgeber::wvGesperrt;
  WertgeberTastenFunktion = static_cast<T_DB_EnumQorFunktionAnalogWertgeber::TEnumAnalogWertgeberTastenFunktion>(0);
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  ZeitZwTelegrammen = T_DB_EnumQorFunktionAnalogWertgeber::zt1s;
  // The default brightness of 300 is six steps of 50, so it lies on the grid that the spin row in
  // AddRows uses.
  Schrittweite = 50;
  Wert = 300;
}

const qormodel::ComboField<TQorFunktionAnalogWertgeber>* TQorFunktionAnalogWertgeber::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionAnalogWertgeber::feld", 512);
  using qormodel::comboField;
  // The status LED is missing on purpose: its field is the base's, and FeldWert answers -1 for
  // that tag.
  static const qormodel::ComboField<TQorFunktionAnalogWertgeber> kFelder[] = {
      comboField<TQorFunktionAnalogWertgeber, &TQorFunktionAnalogWertgeber::WerteVerstellungLang>(
          kTagWerteVerstellungLang),
      comboField<TQorFunktionAnalogWertgeber, &TQorFunktionAnalogWertgeber::ZeitZwTelegrammen>(kTagZeitZwTelegrammen),
      comboField<TQorFunktionAnalogWertgeber, &TQorFunktionAnalogWertgeber::Schrittweite>(kTagSchrittweite),
      comboField<TQorFunktionAnalogWertgeber, &TQorFunktionAnalogWertgeber::Wert>(kTagWert),
      comboField<TQorFunktionAnalogWertgeber, &TQorFunktionAnalogWertgeber::WertgeberTastenFunktion>(
          kTagWertgeberTastenFunktion),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionAnalogWertgeber::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionAnalogWertgeber::FeldWert", 512);
  const auto* f = feld(tag);
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionAnalogWertgeber::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionAnalogWertgeber::SetzeFeldWert", 512);
  // A tag without an entry is ignored and no member changes.
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionAnalogWertgeber::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionAnalogWertgeber::AddRows");
  // The limits come as maximum, then minimum: 0 to 1500 in steps of 50.
  AddSpinRow(grid, S::Helligkeit, kTagWert, 1500, 0, 50, Wert);
  // The stored value is the position in the list, so the order of the texts must match the
  // enumeration. In the time row below, value 1 shows the second text, one second.
  AddIndexRow(grid, S::WerteverstellungLangerTastendruck, kTagWerteVerstellungLang,
              {S::WertverstellungGesperrt, S::WertverstellungFreigegeben}, WerteVerstellungLang);
  // The time has a meaning only while long press is enabled. When the row is hidden, the stored
  // time is kept and appears again later.
  if (WerteVerstellungLang == T_DB_EnumQorFunktionAnalogWertgeber::wvFreigegeben) {
    AddIndexRow(grid, S::ZeitZwischenZweiTelegrammen, kTagZeitZwTelegrammen,
                {S::Zeit0_5s, S::Zeit1s, S::Zeit1_5s, S::Zeit2s}, ZeitZwTelegrammen);
  }
}

void TQorFunktionAnalogWertgeber::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorFunktionAnalogWertgeber::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  // Other rows are left alone here; combo values are stored by the base's change handler.
  if (spin == nullptr || cell.Tag != kTagWert) return;
  if (spin->GetPosition() == Wert) return;
  // With a step above 1 a typed number can fall between two steps, such as 320 at step 50. The
  // position is therefore validated first and read from the editor again afterwards; if validation
  // fails, Wert keeps its old value. With step 1 the position is taken directly.
  if (spin->Increment > 1) {
    if (SetValidSpinEditPosition(spin)) Wert = spin->GetPosition();
  } else {
    Wert = spin->GetPosition();
  }
  // Also when the value snapped back to the stored one: the edit was a change.
  qormodel::writeBack(*this);
  // Follows the write, so that the other windows read the new record.
  MainHandle->RefreshOtherViews();
}
