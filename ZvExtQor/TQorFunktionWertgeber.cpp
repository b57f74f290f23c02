#include "TQorFunktionWertgeber.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"
#include "ValueTransmitterFields.h"

namespace S = Sprqormodel;

TQorFunktionWertgeber::TQorFunktionWertgeber(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                             AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionWertgeber::TQorFunktionWertgeber");
  QuickHelpIndexOffset = 90;
  SetGlobalParameter();
}

TQorFunktionWertgeber::~TQorFunktionWertgeber() { QOR_TRACE("TQorFunktionWertgeber::~TQorFunktionWertgeber"); }

int TQorFunktionWertgeber::GetTyp() {
  QOR_TRACE("TQorFunktionWertgeber::GetTyp");
  return ncQorFunktionWertgeber;
}

bool TQorFunktionWertgeber::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionWertgeber::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionWertgeber::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {6, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {9, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {10, &TDatenStruktur::Param7, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {11, &TDatenStruktur::Param8, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {104, &TDatenStruktur::Param4, Eingabe::Keine, Folge::AndereAnsichten, false, true},
      {8, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionWertgeber::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionWertgeber::SetDefaultFunctionValues");
  WerteVerstellungLang = T_DB_EnumQorFunktionWertgeber::wvGesperrt;
  WertgeberTastenFunktion = static_cast<T_DB_EnumQorFunktionWertgeber::TEnumWertgeberTastenFunktion>(0);
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  ZeitZwTelegrammen = T_DB_EnumQorFunktionWertgeber::zt1s;
  Schrittweite = 10;
  Wert = 100;
}

int TQorFunktionWertgeber::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::FeldWert", 512);
  return qormodel::valueTransmitterField(tag, WerteVerstellungLang, ZeitZwTelegrammen, Schrittweite, Wert,
                                         WertgeberTastenFunktion);
}

void TQorFunktionWertgeber::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::SetzeFeldWert", 512);
  qormodel::setValueTransmitterField(tag, wert, WerteVerstellungLang, ZeitZwTelegrammen, Schrittweite, Wert,
                                     WertgeberTastenFunktion);
}

void TQorFunktionWertgeber::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionWertgeber::AddRows");
  AddSpinRow(grid, S::Wert, 11, 255, 0, 1, Wert);
  AddIndexRow(grid, S::WerteverstellungLangerTastendruck, 6,
              {S::WertverstellungGesperrt, S::WertverstellungFreigegeben}, WerteVerstellungLang);
  if (WerteVerstellungLang == T_DB_EnumQorFunktionWertgeber::wvFreigegeben) {
    AddIndexRow(grid, S::ZeitZwischenZweiTelegrammen, 9, {S::Zeit0_5s, S::Zeit1s, S::Zeit1_5s, S::Zeit2s},
                ZeitZwTelegrammen);
    AddSpinRow(grid, S::Schrittweite, 10, 10, 1, 1, Schrittweite);
  }
}
