#include "TQorFunktionSollwertOffset.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionSollwertOffset::TQorFunktionSollwertOffset(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                                       AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionSollwertOffset::TQorFunktionSollwertOffset");
  QuickHelpIndexOffset = 315;
  SetGlobalParameter();
}

TQorFunktionSollwertOffset::~TQorFunktionSollwertOffset() {
  QOR_TRACE("TQorFunktionSollwertOffset::~TQorFunktionSollwertOffset");
}

int TQorFunktionSollwertOffset::GetTyp() {
  QOR_TRACE("TQorFunktionSollwertOffset::GetTyp");
  return ncQorFunktionSollwertOffset;
}

bool TQorFunktionSollwertOffset::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionSollwertOffset::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionSollwertOffset::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionSollwertOffset::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {7, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {8, &TDatenStruktur::Param5, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {9, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {6, &TDatenStruktur::Param3, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionSollwertOffset::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionSollwertOffset::SetDefaultFunctionValues");
  using O = T_DB_EnumQorFunktionSollwertOffset;
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  // Neighbouring keys: the odd one shifts down, the even one up.
  SollwertRichtung = TastenSeite == 1 ? O::srNachOben : O::srNachUnten;
  SollwertSchrittweite = O::ss1K;
  OffsetLoeschen = O::olEinUndAusTelegramm;
}

int TQorFunktionSollwertOffset::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionSollwertOffset::FeldWert", 512);
  switch (tag) {
    case 7:
      return SollwertRichtung;
    case 8:
      return SollwertSchrittweite;
    case 9:
      return OffsetLoeschen;
    default:
      return -1;
  }
}

void TQorFunktionSollwertOffset::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionSollwertOffset::SetzeFeldWert", 512);
  using O = T_DB_EnumQorFunktionSollwertOffset;
  switch (tag) {
    case 7:
      SollwertRichtung = static_cast<O::TEnumSollwertRichtung>(wert);
      break;
    case 8:
      SollwertSchrittweite = static_cast<O::TEnumSollwertSchrittweite>(wert);
      break;
    case 9:
      OffsetLoeschen = static_cast<O::TEnumOffsetLoeschen>(wert);
      break;
    default:
      break;
  }
}

void TQorFunktionSollwertOffset::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionSollwertOffset::AddRows");
  AddValueRow(grid, S::RichtungDerSollwertveraenderung, 7,
              {{S::NachUntenNegativ, 0}, {S::NachObenPositiv, 1}, {S::ToggelnBeiTastendruck, 2}}, SollwertRichtung);
  AddValueRow(grid, S::SchrittweiteDerSollwertveraenderung, 8,
              {{S::Kelvin0_5, 0}, {S::Kelvin1, 1}, {S::Kelvin1_5, 2}, {S::Kelvin2, 3}}, SollwertSchrittweite);
  AddValueRow(grid, S::SollwertveraenderungLoeschen, 9,
              {{S::AUSTelegramm, 0}, {S::EINTelegramm, 1}, {S::EINUndAUSTelegramm, 2}}, OffsetLoeschen);
}
