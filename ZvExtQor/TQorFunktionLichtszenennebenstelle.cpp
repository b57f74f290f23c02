/*
 * Keeps two settings of a light-scene key, the kind of recall and the scene number, and links them
 * by tag to record, members and grid. The scene number is bounded twice: InitFromDB caps what
 * comes from the record, and the spin row limits what is entered. Spalten and feld must agree on
 * the tags, since the first supplies the column and the second the member.
 */
#include "TQorFunktionLichtszenennebenstelle.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionLichtszenennebenstelle::TQorFunktionLichtszenennebenstelle(IHostWindow* hostWindow, int systemHandle,
                                                                       int parentHandle, AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::TQorFunktionLichtszenennebenstelle");
  QuickHelpIndexOffset = 85;
  SetGlobalParameter();
}

TQorFunktionLichtszenennebenstelle::~TQorFunktionLichtszenennebenstelle() {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::~TQorFunktionLichtszenennebenstelle");
}

int TQorFunktionLichtszenennebenstelle::GetTyp() {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::GetTyp");
  return ncQorFunktionLichtszenennebenstelle;
}

bool TQorFunktionLichtszenennebenstelle::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::GlobalParameterEnabled");
  return true;
}

// The columns follow the tag numbers, 6 to 8 for Param3 to Param5, not the order of the entries.
// No row depends on another setting's value, hence no Folge::Neuaufbau.
std::span<const TFunktionBasis::Spalte> TQorFunktionLichtszenennebenstelle::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionLichtszenennebenstelle::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {kTagLichtszenenabruf, &TDatenStruktur::Param3, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagLichtszene, &TDatenStruktur::Param5, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagStatusLed, &TDatenStruktur::Param4, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionLichtszenennebenstelle::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::SetDefaultFunctionValues");
  Lichtszenenabruf = T_DB_EnumQorFunktionLichtszenennebenstelle::lzOhneSpeicherfunktion;
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  Lichtszene = 1;
}

void TQorFunktionLichtszenennebenstelle::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::InitFromDB");
  // Has to come first: it loads the members from the record, and a cap applied earlier would be
  // overwritten.
  TFunktionBasis::InitFromDB(datensatz);
  // A stored 200 becomes 64, the maximum of the spin row; the cap changes the member, not
  // datensatz.
  if (Lichtszene > 64) Lichtszene = 64;
}

// kTagStatusLed is left out because its member is inherited; FeldWert answers -1 for it and
// SetzeFeldWert ignores it.
const qormodel::ComboField<TQorFunktionLichtszenennebenstelle>* TQorFunktionLichtszenennebenstelle::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionLichtszenennebenstelle::feld", 512);
  using qormodel::comboField;
  static const qormodel::ComboField<TQorFunktionLichtszenennebenstelle> kFelder[] = {
      comboField<TQorFunktionLichtszenennebenstelle, &TQorFunktionLichtszenennebenstelle::Lichtszenenabruf>(
          kTagLichtszenenabruf),
      comboField<TQorFunktionLichtszenennebenstelle, &TQorFunktionLichtszenennebenstelle::Lichtszene>(kTagLichtszene),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionLichtszenennebenstelle::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionLichtszenennebenstelle::FeldWert", 512);
  const auto* f = feld(tag);
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionLichtszenennebenstelle::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionLichtszenennebenstelle::SetzeFeldWert", 512);
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionLichtszenennebenstelle::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionLichtszenennebenstelle::AddRows");
  // A text's position is its only link to the enum value, so the two texts must stay in the enum's
  // order.
  AddIndexRow(grid, S::Lichtszenenabruf, kTagLichtszenenabruf, {S::OhneSpeicherfunktion, S::MitSpeicherfunktion},
              Lichtszenenabruf);
  // 64 is the maximum and must match the cap in InitFromDB; the 1 after it is the minimum.
  AddSpinRow(grid, S::Lichtszene1Bis64, kTagLichtszene, 64, 1, 1, Lichtszene);
}
