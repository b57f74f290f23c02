/*
 * Handles a fan key whose press selects automatic or manual operation. With a single member of its
 * own it needs no member table: FeldWert and SetzeFeldWert compare the tag directly, and the LED
 * mode stays in the inherited FktStatusLed. The choice is described by explicit numbers, through
 * Eingabe::Wert and AddValueRow, not by list position.
 */
#include "TQorFunktionLuefterstufen.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionLuefterstufen::TQorFunktionLuefterstufen(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                                     AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionLuefterstufen::TQorFunktionLuefterstufen");
  QuickHelpIndexOffset = 320;
  SetGlobalParameter();
}

TQorFunktionLuefterstufen::~TQorFunktionLuefterstufen() {
  QOR_TRACE("TQorFunktionLuefterstufen::~TQorFunktionLuefterstufen");
}

int TQorFunktionLuefterstufen::GetTyp() {
  QOR_TRACE("TQorFunktionLuefterstufen::GetTyp");
  return ncQorFunktionLuefterstufen;
}

bool TQorFunktionLuefterstufen::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionLuefterstufen::GlobalParameterEnabled");
  return false;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionLuefterstufen::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionLuefterstufen::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {kTagFktDruckLuefterstufen, &TDatenStruktur::Param4, Eingabe::Wert, Folge::AndereAnsichten, true, true},
      {kTagStatusLed, &TDatenStruktur::Param3, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionLuefterstufen::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionLuefterstufen::SetDefaultFunctionValues");
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  FktDruckLuefterstufen = T_DB_EnumQorFunktionLuefterstufen::dlAutomatik;
}

// Returns -1 for kTagStatusLed too, as that mode is not a member of this class.
int TQorFunktionLuefterstufen::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionLuefterstufen::FeldWert", 512);
  return tag == kTagFktDruckLuefterstufen ? FktDruckLuefterstufen : -1;
}

void TQorFunktionLuefterstufen::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionLuefterstufen::SetzeFeldWert", 512);
  if (tag == kTagFktDruckLuefterstufen)
    FktDruckLuefterstufen = static_cast<T_DB_EnumQorFunktionLuefterstufen::TEnumFktDruckLuefterstufen>(wert);
}

void TQorFunktionLuefterstufen::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionLuefterstufen::AddRows");
  // 0 and 1 must equal the enum's values for automatic and manual, since SetzeFeldWert casts a
  // number straight to the enum.
  AddValueRow(grid, S::FunktionTastendruck, kTagFktDruckLuefterstufen, {{S::Automatik, 0}, {S::Manuell, 1}},
              FktDruckLuefterstufen);
}

// Modes 6 and 7 are offered here in place of 0 to 3; of the modes a dimming key has, 4 and 5
// remain.
std::list<TComboWert> TQorFunktionLuefterstufen::StatusLedWerte() {
  QOR_TRACE("TQorFunktionLuefterstufen::StatusLedWerte");
  return LedWerte({6, 7, 4, 5});
}
