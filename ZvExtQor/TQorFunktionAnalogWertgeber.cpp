#include "TQorFunktionAnalogWertgeber.h"

#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"
#include "ValueTransmitterFields.h"

namespace S = Sprqormodel;

TQorFunktionAnalogWertgeber::TQorFunktionAnalogWertgeber(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                                         AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionAnalogWertgeber::TQorFunktionAnalogWertgeber");
  QuickHelpIndexOffset = 100;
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
  static constexpr Spalte kSpalten[] = {
      {6, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {9, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {11, &TDatenStruktur::Param8, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {10, &TDatenStruktur::Param7, Eingabe::Keine, Folge::AndereAnsichten, false, false},
      {104, &TDatenStruktur::Param4, Eingabe::Keine, Folge::AndereAnsichten, false, true},
      {8, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionAnalogWertgeber::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionAnalogWertgeber::SetDefaultFunctionValues");
  WerteVerstellungLang = T_DB_EnumQorFunktionAnalogWertgeber::wvGesperrt;
  WertgeberTastenFunktion = static_cast<T_DB_EnumQorFunktionAnalogWertgeber::TEnumAnalogWertgeberTastenFunktion>(0);
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  ZeitZwTelegrammen = T_DB_EnumQorFunktionAnalogWertgeber::zt1s;
  Schrittweite = 50;
  Wert = 300;
}

int TQorFunktionAnalogWertgeber::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionAnalogWertgeber::FeldWert", 512);
  return qormodel::valueTransmitterField(tag, WerteVerstellungLang, ZeitZwTelegrammen, Schrittweite, Wert,
                                         WertgeberTastenFunktion);
}

void TQorFunktionAnalogWertgeber::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionAnalogWertgeber::SetzeFeldWert", 512);
  qormodel::setValueTransmitterField(tag, wert, WerteVerstellungLang, ZeitZwTelegrammen, Schrittweite, Wert,
                                     WertgeberTastenFunktion);
}

void TQorFunktionAnalogWertgeber::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionAnalogWertgeber::AddRows");
  AddSpinRow(grid, S::Helligkeit, 11, 1500, 0, 50, Wert);
  AddIndexRow(grid, S::WerteverstellungLangerTastendruck, 6,
              {S::WertverstellungGesperrt, S::WertverstellungFreigegeben}, WerteVerstellungLang);
  if (WerteVerstellungLang == T_DB_EnumQorFunktionAnalogWertgeber::wvFreigegeben) {
    AddIndexRow(grid, S::ZeitZwischenZweiTelegrammen, 9, {S::Zeit0_5s, S::Zeit1s, S::Zeit1_5s, S::Zeit2s},
                ZeitZwTelegrammen);
  }
}

void TQorFunktionAnalogWertgeber::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorFunktionAnalogWertgeber::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr || cell.Tag != 11) return;
  if (spin->GetPosition() == Wert) return;
  if (spin->Increment > 1) {
    if (SetValidSpinEditPosition(spin)) Wert = spin->GetPosition();
  } else {
    Wert = spin->GetPosition();
  }
  // Also when the value snapped back to the stored one: the edit was a change.
  qormodel::writeBack(*this);
  MainHandle->RefreshOtherViews();
}
