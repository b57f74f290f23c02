/*
 * Holds the settings of a key that drives a blind and presents them by tag to the record, the grid
 * and the global parameters. Its two times are split into a base and a factor, each with its own
 * member, column and row; the constructor links the halves. BedienKonzept decides which of the two
 * times AddRows offers, while Spalten and feld cover both whatever the concept.
 */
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
  // Must run before the lookups below: the result of GetGlobalParameterData is used at once, so
  // the entries for these four tags have to exist by then.
  SetGlobalParameter();
  // A time base and its factor are always marked for change together.
  GetGlobalParameterData(kTagStepMoveZeitBasis)->AddDependentCellTag(kTagStepMoveZeitFaktor);
  // Each call links one direction, so a pair needs the reverse call as well; otherwise marking the
  // factor would leave its base out.
  GetGlobalParameterData(kTagStepMoveZeitFaktor)->AddDependentCellTag(kTagStepMoveZeitBasis);
  GetGlobalParameterData(kTagLamellenverstellzeitBasis)->AddDependentCellTag(kTagLamellenverstellzeitFaktor);
  GetGlobalParameterData(kTagLamellenverstellzeitFaktor)->AddDependentCellTag(kTagLamellenverstellzeitBasis);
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

// BedienKonzept alone has Folge::Neuaufbau, because AddRows picks the time rows by it; a change to
// another setting leaves the set of rows as it is. Base and factor of a time lie in neighbouring
// columns: Param6 and Param7 for the slats, Param8 and Param9 for step to move.
std::span<const TFunktionBasis::Spalte> TQorFunktionJalousie::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {kTagBedienKonzept, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {kTagJalousieTastenFunktion, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagStepMoveZeitBasis, &TDatenStruktur::Param8, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagStepMoveZeitFaktor, &TDatenStruktur::Param9, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagLamellenverstellzeitBasis, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagLamellenverstellzeitFaktor, &TDatenStruktur::Param7, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagStatusLed, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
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
  // 250 times 8 ms gives 2 s of slat adjustment.
  LamellenverstellzeitBasis = J::lb8ms;
  LamellenverstellzeitFaktor = 250;
  // 30 times 8 ms gives 240 ms between step and move.
  StepMoveZeitBasis = J::sm8ms;
  StepMoveZeitFaktor = 30;
}

// Enum and int members share one table, as the callers use them through the same get and set.
// kTagStatusLed has no entry, so FeldWert returns -1 for it and SetzeFeldWert does nothing.
const qormodel::ComboField<TQorFunktionJalousie>* TQorFunktionJalousie::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::feld", 512);
  using qormodel::comboField;
  static const qormodel::ComboField<TQorFunktionJalousie> kFelder[] = {
      comboField<TQorFunktionJalousie, &TQorFunktionJalousie::BedienKonzept>(kTagBedienKonzept),
      comboField<TQorFunktionJalousie, &TQorFunktionJalousie::JalousieTastenFunktion>(kTagJalousieTastenFunktion),
      comboField<TQorFunktionJalousie, &TQorFunktionJalousie::LamellenverstellzeitBasis>(kTagLamellenverstellzeitBasis),
      comboField<TQorFunktionJalousie, &TQorFunktionJalousie::LamellenverstellzeitFaktor>(
          kTagLamellenverstellzeitFaktor),
      comboField<TQorFunktionJalousie, &TQorFunktionJalousie::StepMoveZeitBasis>(kTagStepMoveZeitBasis),
      comboField<TQorFunktionJalousie, &TQorFunktionJalousie::StepMoveZeitFaktor>(kTagStepMoveZeitFaktor),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionJalousie::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::FeldWert", 512);
  const auto* f = feld(tag);
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionJalousie::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionJalousie::SetzeFeldWert", 512);
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionJalousie::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionJalousie::AddRows");
  using J = T_DB_EnumQorFunktionJalousie;
  // Both time bases use this list, so their two enums must number 8 ms, 130 ms, 2.1 s and 33 s in
  // this order.
  const auto basen = {S::Zeit8ms, S::Zeit130ms, S::Zeit2_1s, S::Zeit33s};
  AddIndexRow(grid, S::Bedienkonzept, kTagBedienKonzept,
              {S::StepMoveStep, S::MoveStep, S::StepMove, S::MoveStepOderStep}, BedienKonzept);
  AddIndexRow(grid, S::JalousieTastenfunktion, kTagJalousieTastenFunktion,
              {S::JalousieAUF, S::JalousieAB, S::JalousieUM}, JalousieTastenFunktion);
  // "Move-Step" has no step before the move; "Step-Move" no slat adjustment after it.
  if (BedienKonzept != J::bkMoveStep) {
    AddIndexRow(grid, S::ZeitZwischenStepUndMoveBasis, kTagStepMoveZeitBasis, basen, StepMoveZeitBasis);
    // The minimum is 0 here, not 1 as for the dimming factor; 0 makes the time zero whatever the
    // base.
    AddSpinRow(grid, S::ZeitZwischenStepUndMoveFaktor, kTagStepMoveZeitFaktor, 255, 0, 1, StepMoveZeitFaktor);
  }
  // The default bkStepMoveStep passes this test and the one above and so shows four time rows;
  // bkMoveStep and bkStepMove show two each. Members behind hidden rows keep their values.
  if (BedienKonzept != J::bkStepMove) {
    AddIndexRow(grid, S::LamellenverstellzeitBasis, kTagLamellenverstellzeitBasis, basen, LamellenverstellzeitBasis);
    AddSpinRow(grid, S::LamellenverstellzeitFaktor, kTagLamellenverstellzeitFaktor, 255, 0, 1,
               LamellenverstellzeitFaktor);
  }
}
