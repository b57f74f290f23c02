/*
 * Ties the settings of a dimming key to the database record, the property grid and the object's
 * members. The tag is the common key: Spalten gives it a record column, feld a member, and AddRows
 * puts it on a grid row. FeldWert and SetzeFeldWert go through feld, so a setting can be read and
 * written as a plain number by tag. The status LED has a column here, but its inherited member
 * FktStatusLed is not in feld's table.
 */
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

// Param numbers follow neither the tags nor the table order: tag 8 (kTagDimmenTastenFunktion) lies
// in Param5, for example. A changed pairing would read existing records into the wrong setting.
// Folge::Neuaufbau marks the two settings AddRows tests to decide which rows exist.
// kTagSchaltenDimmenBasis has a column but Eingabe::Keine, as it has no row.
std::span<const TFunktionBasis::Spalte> TQorFunktionDimmen::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {kTagTelegrammWiederholung, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {kTagStoptelegramm, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagDimmenTastenFunktion, &TDatenStruktur::Param5, Eingabe::Index, Folge::Neuaufbau, true, true},
      {kTagHellerDimmen, &TDatenStruktur::Param7, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagDunklerDimmen, &TDatenStruktur::Param8, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagZeitZwischenDimmtelegrammen, &TDatenStruktur::Param11, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagZeitSchaltenDimmenFaktor, &TDatenStruktur::Param10, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagStatusLed, &TDatenStruktur::Param6, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
      {kTagSchaltenDimmenBasis, &TDatenStruktur::Param9, Eingabe::Keine, Folge::AndereAnsichten, false, true},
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
  // Base and factor belong together: 3 times 130 ms makes 390 ms between switching and dimming.
  SchaltenDimmenBasis = D::sb130ms;
  ZeitSchaltenDimmenFaktor = 3;
  ZeitZwischenDimmtelegrammen = D::zd200ms;
}

// The table is built once and serves every object, since its entries name members, not instances;
// get and set receive the object. A tag missing here, such as kTagStatusLed, yields a null
// pointer: FeldWert then returns -1 and SetzeFeldWert does nothing.
const qormodel::ComboField<TQorFunktionDimmen>* TQorFunktionDimmen::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::feld", 512);
  using qormodel::comboField;
  static const qormodel::ComboField<TQorFunktionDimmen> kFelder[] = {
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::TelegrammWiederholung>(kTagTelegrammWiederholung),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::Stoptelegramm>(kTagStoptelegramm),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::DimmenTastenFunktion>(kTagDimmenTastenFunktion),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::HellerDimmen>(kTagHellerDimmen),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::DunklerDimmen>(kTagDunklerDimmen),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::ZeitSchaltenDimmenFaktor>(kTagZeitSchaltenDimmenFaktor),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::ZeitZwischenDimmtelegrammen>(kTagZeitZwischenDimmtelegrammen),
      comboField<TQorFunktionDimmen, &TQorFunktionDimmen::SchaltenDimmenBasis>(kTagSchaltenDimmenBasis),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionDimmen::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::FeldWert", 512);
  const auto* f = feld(tag);
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionDimmen::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionDimmen::SetzeFeldWert", 512);
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionDimmen::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionDimmen::AddRows");
  using D = T_DB_EnumQorFunktionDimmen;
  // Shared by both step rows, so the enums for brighter and darker must number their steps in this
  // same order: a text's position is its only link to the value.
  const auto schritte = {S::Prozent1_5, S::Prozent3,  S::Prozent6,  S::Prozent12_5,
                         S::Prozent25,  S::Prozent50, S::Prozent100};
  AddIndexRow(grid, S::DimmenTastenfunktion, kTagDimmenTastenFunktion,
              {S::DunklerAUS, S::HellerEIN, S::HellerDunklerUM}, DimmenTastenFunktion);
  // The two tests overlap: dtDunklerAus leaves just the darker row, dtHellerEin just the brighter
  // one, and the alternating function passes both and gets both rows.
  if (DimmenTastenFunktion != D::dtDunklerAus)
    AddIndexRow(grid, S::HellerDimmenUm, kTagHellerDimmen, schritte, HellerDimmen);
  if (DimmenTastenFunktion != D::dtHellerEin)
    AddIndexRow(grid, S::DunklerDimmenUm, kTagDunklerDimmen, schritte, DunklerDimmen);
  AddIndexRow(grid, S::Telegrammwiederholung, kTagTelegrammWiederholung, {S::Nein, S::Ja}, TelegrammWiederholung);
  // While this row is missing, ZeitZwischenDimmtelegrammen keeps its value and its column.
  if (TelegrammWiederholung == D::twJa) {
    AddIndexRow(
        grid, S::ZeitZwischenZweiDimmtelegrammen, kTagZeitZwischenDimmtelegrammen,
        {S::Zeit200ms, S::Zeit300ms, S::Zeit400ms, S::Zeit500ms, S::Zeit800ms, S::Zeit1s, S::Zeit1_5s, S::Zeit2s},
        ZeitZwischenDimmtelegrammen);
  }
  AddRowComboBoxYes(grid, Sprqormodel::Text(S::Stoptelegramm), kTagStoptelegramm, Stoptelegramm, 0, true);
  // Limits are given as maximum, then minimum: a factor from 1 to 255, which at the default base
  // of 130 ms spans 130 ms to 33.15 s.
  AddSpinRow(grid, S::ZeitZwischenSchaltenUndDimmenFaktor, kTagZeitSchaltenDimmenFaktor, 255, 1, 1,
             ZeitSchaltenDimmenFaktor);
}

// Modes 6 and 7, which TQorFunktionLuefterstufen offers, are left out.
std::list<TComboWert> TQorFunktionDimmen::StatusLedWerte() {
  QOR_TRACE("TQorFunktionDimmen::StatusLedWerte");
  return LedWerte({0, 1, 2, 3, 4, 5});
}
