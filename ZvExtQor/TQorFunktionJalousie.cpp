#include "TQorFunktionJalousie.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionJalousie::TQorFunktionJalousie(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                           int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionJalousie::TQorFunktionJalousie");
  QuickHelpIndexOffset = 75;
  SetGlobalParameter();
  // A time base and its factor are always marked for change together.
  GetGlobalParameterData(11)->AddDependentCellTag(12);
  GetGlobalParameterData(12)->AddDependentCellTag(11);
  GetGlobalParameterData(9)->AddDependentCellTag(10);
  GetGlobalParameterData(10)->AddDependentCellTag(9);
}

TQorFunktionJalousie::~TQorFunktionJalousie() { QOR_TRACE("TQorFunktionJalousie::~TQorFunktionJalousie"); }

int TQorFunktionJalousie::GetTyp() {
  QOR_TRACE("TQorFunktionJalousie::GetTyp");
  return ncQorFunktionJalousie;
}

bool TQorFunktionJalousie::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionJalousie::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionJalousie::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {6, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {7, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {11, &TDatenStruktur::Param8, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {12, &TDatenStruktur::Param9, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {9, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {10, &TDatenStruktur::Param7, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {8, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionJalousie::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionJalousie::SetDefaultFunctionValues");
  using J = T_DB_EnumQorFunktionJalousie;
  // Neighbouring keys: the odd one moves the blind up, the even one down.
  JalousieTastenFunktion = TastenSeite == 1 ? J::jtAb : J::jtAuf;
  BedienKonzept = J::bkStepMoveStep;
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  LamellenverstellzeitBasis = J::lb8ms;
  LamellenverstellzeitFaktor = 250;
  StepMoveZeitBasis = J::sm8ms;
  StepMoveZeitFaktor = 30;
}

int TQorFunktionJalousie::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::FeldWert", 512);
  switch (tag) {
    case 6:
      return BedienKonzept;
    case 7:
      return JalousieTastenFunktion;
    case 9:
      return LamellenverstellzeitBasis;
    case 10:
      return LamellenverstellzeitFaktor;
    case 11:
      return StepMoveZeitBasis;
    case 12:
      return StepMoveZeitFaktor;
    default:
      return -1;
  }
}

void TQorFunktionJalousie::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::SetzeFeldWert", 512);
  using J = T_DB_EnumQorFunktionJalousie;
  switch (tag) {
    case 6:
      BedienKonzept = static_cast<J::TEnumBedienKonzept>(wert);
      break;
    case 7:
      JalousieTastenFunktion = static_cast<J::TEnumJalousieTastenFunktion>(wert);
      break;
    case 9:
      LamellenverstellzeitBasis = static_cast<J::TEnumLamellenverstellzeitBasis>(wert);
      break;
    case 10:
      LamellenverstellzeitFaktor = wert;
      break;
    case 11:
      StepMoveZeitBasis = static_cast<J::TEnumStepMoveZeitBasis>(wert);
      break;
    case 12:
      StepMoveZeitFaktor = wert;
      break;
    default:
      break;
  }
}

void TQorFunktionJalousie::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionJalousie::AddRows");
  using J = T_DB_EnumQorFunktionJalousie;
  const auto basen = {S::Zeit8ms, S::Zeit130ms, S::Zeit2_1s, S::Zeit33s};
  AddIndexRow(grid, S::Bedienkonzept, 6, {S::StepMoveStep, S::MoveStep, S::StepMove, S::MoveStepOderStep},
              BedienKonzept);
  AddIndexRow(grid, S::JalousieTastenfunktion, 7, {S::JalousieAUF, S::JalousieAB, S::JalousieUM},
              JalousieTastenFunktion);
  // "Move-Step" has no step before the move; "Step-Move" no slat adjustment after it.
  if (BedienKonzept != J::bkMoveStep) {
    AddIndexRow(grid, S::ZeitZwischenStepUndMoveBasis, 11, basen, StepMoveZeitBasis);
    AddSpinRow(grid, S::ZeitZwischenStepUndMoveFaktor, 12, 255, 0, 1, StepMoveZeitFaktor);
  }
  if (BedienKonzept != J::bkStepMove) {
    AddIndexRow(grid, S::LamellenverstellzeitBasis, 9, basen, LamellenverstellzeitBasis);
    AddSpinRow(grid, S::LamellenverstellzeitFaktor, 10, 255, 0, 1, LamellenverstellzeitFaktor);
  }
}
