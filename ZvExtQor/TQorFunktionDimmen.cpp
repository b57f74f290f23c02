#include "TQorFunktionDimmen.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionDimmen::TQorFunktionDimmen(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                       int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionDimmen::TQorFunktionDimmen");
  QuickHelpIndexOffset = 65;
  SetGlobalParameter();
}

TQorFunktionDimmen::~TQorFunktionDimmen() { QOR_TRACE("TQorFunktionDimmen::~TQorFunktionDimmen"); }

int TQorFunktionDimmen::GetTyp() {
  QOR_TRACE("TQorFunktionDimmen::GetTyp");
  return ncQorFunktionDimmen;
}

bool TQorFunktionDimmen::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionDimmen::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionDimmen::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {6, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {7, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {8, &TDatenStruktur::Param5, Eingabe::Index, Folge::Neuaufbau, true, true},
      {10, &TDatenStruktur::Param7, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {11, &TDatenStruktur::Param8, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {14, &TDatenStruktur::Param11, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {13, &TDatenStruktur::Param10, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {9, &TDatenStruktur::Param6, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
      {109, &TDatenStruktur::Param9, Eingabe::Keine, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionDimmen::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionDimmen::SetDefaultFunctionValues");
  using D = T_DB_EnumQorFunktionDimmen;
  // Neighbouring keys: the odd one dims brighter, the even one darker.
  DimmenTastenFunktion = TastenSeite == 1 ? D::dtDunklerAus : D::dtHellerEin;
  TelegrammWiederholung = D::twNein;
  Stoptelegramm = T_DB_EnumDataBasis::ebTrue;
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  HellerDimmen = D::hd100;
  DunklerDimmen = D::dd100;
  SchaltenDimmenBasis = D::sb130ms;
  ZeitSchaltenDimmenFaktor = 3;
  ZeitZwischenDimmtelegrammen = D::zd200ms;
}

int TQorFunktionDimmen::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::FeldWert", 512);
  switch (tag) {
    case 6:
      return TelegrammWiederholung;
    case 7:
      return Stoptelegramm;
    case 8:
      return DimmenTastenFunktion;
    case 10:
      return HellerDimmen;
    case 11:
      return DunklerDimmen;
    case 13:
      return ZeitSchaltenDimmenFaktor;
    case 14:
      return ZeitZwischenDimmtelegrammen;
    case 109:
      return SchaltenDimmenBasis;
    default:
      return -1;
  }
}

void TQorFunktionDimmen::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::SetzeFeldWert", 512);
  using D = T_DB_EnumQorFunktionDimmen;
  switch (tag) {
    case 6:
      TelegrammWiederholung = static_cast<D::TEnumTelegrammWiederholung>(wert);
      break;
    case 7:
      Stoptelegramm = static_cast<T_DB_EnumDataBasis::TEnumBool>(wert);
      break;
    case 8:
      DimmenTastenFunktion = static_cast<D::TEnumDimmenTastenFunktion>(wert);
      break;
    case 10:
      HellerDimmen = static_cast<D::TEnumHellerDimmen>(wert);
      break;
    case 11:
      DunklerDimmen = static_cast<D::TEnumDunklerDimmen>(wert);
      break;
    case 13:
      ZeitSchaltenDimmenFaktor = wert;
      break;
    case 14:
      ZeitZwischenDimmtelegrammen = static_cast<D::TEnumZeitZwischenDimmtelegrammen>(wert);
      break;
    case 109:
      SchaltenDimmenBasis = static_cast<D::TEnumSchaltenDimmenBasis>(wert);
      break;
    default:
      break;
  }
}

void TQorFunktionDimmen::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionDimmen::AddRows");
  using D = T_DB_EnumQorFunktionDimmen;
  const auto schritte = {S::Prozent1_5, S::Prozent3,  S::Prozent6,  S::Prozent12_5,
                         S::Prozent25,  S::Prozent50, S::Prozent100};
  AddIndexRow(grid, S::DimmenTastenfunktion, 8, {S::DunklerAUS, S::HellerEIN, S::HellerDunklerUM},
              DimmenTastenFunktion);
  if (DimmenTastenFunktion != D::dtDunklerAus) AddIndexRow(grid, S::HellerDimmenUm, 10, schritte, HellerDimmen);
  if (DimmenTastenFunktion != D::dtHellerEin) AddIndexRow(grid, S::DunklerDimmenUm, 11, schritte, DunklerDimmen);
  AddIndexRow(grid, S::Telegrammwiederholung, 6, {S::Nein, S::Ja}, TelegrammWiederholung);
  if (TelegrammWiederholung == D::twJa) {
    AddIndexRow(
        grid, S::ZeitZwischenZweiDimmtelegrammen, 14,
        {S::Zeit200ms, S::Zeit300ms, S::Zeit400ms, S::Zeit500ms, S::Zeit800ms, S::Zeit1s, S::Zeit1_5s, S::Zeit2s},
        ZeitZwischenDimmtelegrammen);
  }
  AddRowComboBoxYes(grid, Sprqormodel::Text(S::Stoptelegramm), 7, Stoptelegramm, 0, true);
  AddSpinRow(grid, S::ZeitZwischenSchaltenUndDimmenFaktor, 13, 255, 1, 1, ZeitSchaltenDimmenFaktor);
}

std::list<TComboWert> TQorFunktionDimmen::StatusLedWerte() {
  QOR_TRACE("TQorFunktionDimmen::StatusLedWerte");
  return LedWerte({0, 1, 2, 3, 4, 5});
}
