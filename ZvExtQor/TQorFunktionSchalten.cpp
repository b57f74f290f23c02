#include "TQorFunktionSchalten.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionSchalten::TQorFunktionSchalten(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                           int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionSchalten::TQorFunktionSchalten");
  QuickHelpIndexOffset = 60;
  SetGlobalParameter();
}

TQorFunktionSchalten::~TQorFunktionSchalten() { QOR_TRACE("TQorFunktionSchalten::~TQorFunktionSchalten"); }

int TQorFunktionSchalten::GetTyp() {
  QOR_TRACE("TQorFunktionSchalten::GetTyp");
  return ncQorFunktionSchalten;
}

bool TQorFunktionSchalten::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionSchalten::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionSchalten::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionSchalten::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {6, &TDatenStruktur::Param3, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {7, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {8, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionSchalten::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionSchalten::SetDefaultFunctionValues");
  // Neighbouring keys: the odd one switches on, the even one off.
  FktTasteGedrueckt = TastenSeite == 1 ? T_DB_EnumQorFunktionSchalten::tgAus : T_DB_EnumQorFunktionSchalten::tgEin;
  FktTasteLosgelassen = T_DB_EnumQorFunktionSchalten::tlKeineFunktion;
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
}

int TQorFunktionSchalten::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionSchalten::FeldWert", 512);
  switch (tag) {
    case 6:
      return FktTasteGedrueckt;
    case 7:
      return FktTasteLosgelassen;
    default:
      return -1;
  }
}

void TQorFunktionSchalten::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionSchalten::SetzeFeldWert", 512);
  switch (tag) {
    case 6:
      FktTasteGedrueckt = static_cast<T_DB_EnumQorFunktionSchalten::TEnumFktTasteGedrueckt>(wert);
      break;
    case 7:
      FktTasteLosgelassen = static_cast<T_DB_EnumQorFunktionSchalten::TEnumFktTasteLosgelassen>(wert);
      break;
    default:
      break;
  }
}

void TQorFunktionSchalten::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionSchalten::AddRows");
  const auto aktionen = {S::SchaltenKeineFunktion, S::SchaltenEIN, S::SchaltenUM, S::SchaltenAUS};
  AddIndexRow(grid, S::FunktionTasteGedrueckt, 6, aktionen, FktTasteGedrueckt);
  AddIndexRow(grid, S::FunktionTasteLosgelassen, 7, aktionen, FktTasteLosgelassen);
}

std::list<TComboWert> TQorFunktionSchalten::StatusLedWerte() {
  QOR_TRACE("TQorFunktionSchalten::StatusLedWerte");
  return LedWerte({0, 1, 2, 3, 4, 5});
}
