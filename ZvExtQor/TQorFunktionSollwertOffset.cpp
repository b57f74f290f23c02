/*
 * Describes a key that shifts a set-point: direction, step width and the telegrams on which the
 * shift is cleared. The class holds these three choices and hands them to the base class by tag,
 * with Spalten naming the record parameter, feld the member and AddRows the visible row. The
 * status LED is the exception: it has a column here, while its value and row are not handled in
 * this class.
 */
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
  // Runs after the base constructor, when virtual calls already reach this class's overrides.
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
  // Param3 holds the LED and Param4 to Param6 the three own fields; this assignment is the saved
  // format and has to stay stable.
  static constexpr Spalte kSpalten[] = {
      {kTagSollwertRichtung, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagSollwertSchrittweite, &TDatenStruktur::Param5, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagOffsetLoeschen, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagStatusLed, &TDatenStruktur::Param3, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionSollwertOffset::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionSollwertOffset::SetDefaultFunctionValues");
  using O = T_DB_EnumQorFunktionSollwertOffset;
  // The remaining defaults do not depend on the key's side: 1 K per press, and both telegrams
  // clear the shift.
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  // Neighbouring keys: the odd one shifts down, the even one up.
  SollwertRichtung = TastenSeite == 1 ? O::srNachOben : O::srNachUnten;
  SollwertSchrittweite = O::ss1K;
  OffsetLoeschen = O::olEinUndAusTelegramm;
}

const qormodel::ComboField<TQorFunktionSollwertOffset>* TQorFunktionSollwertOffset::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionSollwertOffset::feld", 512);
  using qormodel::comboField;
  static const qormodel::ComboField<TQorFunktionSollwertOffset> kFelder[] = {
      comboField<TQorFunktionSollwertOffset, &TQorFunktionSollwertOffset::SollwertRichtung>(kTagSollwertRichtung),
      comboField<TQorFunktionSollwertOffset, &TQorFunktionSollwertOffset::SollwertSchrittweite>(
          kTagSollwertSchrittweite),
      comboField<TQorFunktionSollwertOffset, &TQorFunktionSollwertOffset::OffsetLoeschen>(kTagOffsetLoeschen),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionSollwertOffset::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionSollwertOffset::FeldWert", 512);
  const auto* f = feld(tag);
  // A tag outside feld, the status LED's included, gives -1 instead of a value.
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionSollwertOffset::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionSollwertOffset::SetzeFeldWert", 512);
  // Unknown tags are ignored, so a caller may pass one without checking first.
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionSollwertOffset::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionSollwertOffset::AddRows");
  // Each value equals its position in the list, in line with Eingabe::Index in Spalten. The step
  // list, for instance, gives 0 for 0.5 K and 3 for 2 K; keep value and position equal when adding
  // an entry.
  AddValueRow(grid, S::RichtungDerSollwertveraenderung, kTagSollwertRichtung,
              {{S::NachUntenNegativ, 0}, {S::NachObenPositiv, 1}, {S::ToggelnBeiTastendruck, 2}}, SollwertRichtung);
  AddValueRow(grid, S::SchrittweiteDerSollwertveraenderung, kTagSollwertSchrittweite,
              {{S::Kelvin0_5, 0}, {S::Kelvin1, 1}, {S::Kelvin1_5, 2}, {S::Kelvin2, 3}}, SollwertSchrittweite);
  AddValueRow(grid, S::SollwertveraenderungLoeschen, kTagOffsetLoeschen,
              {{S::AUSTelegramm, 0}, {S::EINTelegramm, 1}, {S::EINUndAUSTelegramm, 2}}, OffsetLoeschen);
}
