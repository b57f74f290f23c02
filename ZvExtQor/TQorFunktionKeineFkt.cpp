/*
 * Models a key without a function of its own: the one setting stored is the status-LED mode, kept
 * in the inherited FktStatusLed. The accessors by tag and AddRows therefore have nothing to do,
 * and the constructor does not call SetGlobalParameter, in line with GlobalParameterEnabled.
 */
#include "TQorFunktionKeineFkt.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionKeineFkt::TQorFunktionKeineFkt(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                           int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionKeineFkt::TQorFunktionKeineFkt");
  QuickHelpIndexOffset = 55;
}

TQorFunktionKeineFkt::~TQorFunktionKeineFkt() { QOR_TRACE("TQorFunktionKeineFkt::~TQorFunktionKeineFkt"); }

int TQorFunktionKeineFkt::GetTyp() {
  QOR_TRACE("TQorFunktionKeineFkt::GetTyp");
  return ncQorFunktionKeineFkt;
}

bool TQorFunktionKeineFkt::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionKeineFkt::GlobalParameterEnabled");
  return false;
}

// The LED mode lies in Param3 here but in Param6 for a dimming key, so a record must be read
// through the table of its own key function.
std::span<const TFunktionBasis::Spalte> TQorFunktionKeineFkt::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionKeineFkt::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {kTagStatusLed, &TDatenStruktur::Param3, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionKeineFkt::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionKeineFkt::SetDefaultFunctionValues");
  FktStatusLed = T_DB_EnumQorFunktionBasis::slImmerAus;
}

// The same -1 the other key functions return for a tag without a member.
int TQorFunktionKeineFkt::FeldWert(int) const {
  QOR_TRACE_LEVEL("TQorFunktionKeineFkt::FeldWert", 512);
  return -1;
}

void TQorFunktionKeineFkt::SetzeFeldWert(int, int) { QOR_TRACE_LEVEL("TQorFunktionKeineFkt::SetzeFeldWert", 512); }

void TQorFunktionKeineFkt::AddRows(TDrawGridSE*) { QOR_TRACE("TQorFunktionKeineFkt::AddRows"); }

// Of the modes 0 to 5 that a dimming key offers, 2, 3 and 4 are dropped.
std::list<TComboWert> TQorFunktionKeineFkt::StatusLedWerte() {
  QOR_TRACE("TQorFunktionKeineFkt::StatusLedWerte");
  return LedWerte({0, 1, 5});
}
