/*
 * Models a key that sends one switching action on press and another on release, kept as fields in
 * the key's record. Storing and editing are left to the base class, which works through the
 * overrides here: Spalten ties row tags to record parameters, AddRows lists the rows, and FeldWert
 * and SetzeFeldWert reach the members through the table in feld. The tag joins these places, so a
 * new field needs an entry in each of them.
 */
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
  // Called in this body because virtual methods resolve to this class only once the base
  // constructor has finished.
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
  // The Param members are the storage layout: moving a field to another one would misread records
  // already saved.
  static constexpr Spalte kSpalten[] = {
      {kTagFktTasteGedrueckt, &TDatenStruktur::Param3, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagFktTasteLosgelassen, &TDatenStruktur::Param4, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagStatusLed, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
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

const qormodel::ComboField<TQorFunktionSchalten>* TQorFunktionSchalten::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionSchalten::feld", 512);
  using qormodel::comboField;
  static const qormodel::ComboField<TQorFunktionSchalten> kFelder[] = {
      comboField<TQorFunktionSchalten, &TQorFunktionSchalten::FktTasteGedrueckt>(kTagFktTasteGedrueckt),
      comboField<TQorFunktionSchalten, &TQorFunktionSchalten::FktTasteLosgelassen>(kTagFktTasteLosgelassen),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionSchalten::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionSchalten::FeldWert", 512);
  const auto* f = feld(tag);
  // The status LED has a column but no entry in feld, so its tag yields -1 here.
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionSchalten::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionSchalten::SetzeFeldWert", 512);
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionSchalten::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionSchalten::AddRows");
  // Index rows store the position in this list: 0 no function, 1 on, 2 toggle, 3 off. Both rows
  // share it, so both enums depend on this order.
  const auto aktionen = {S::SchaltenKeineFunktion, S::SchaltenEIN, S::SchaltenUM, S::SchaltenAUS};
  AddIndexRow(grid, S::FunktionTasteGedrueckt, kTagFktTasteGedrueckt, aktionen, FktTasteGedrueckt);
  AddIndexRow(grid, S::FunktionTasteLosgelassen, kTagFktTasteLosgelassen, aktionen, FktTasteLosgelassen);
}

std::list<TComboWert> TQorFunktionSchalten::StatusLedWerte() {
  QOR_TRACE("TQorFunktionSchalten::StatusLedWerte");
  // Offers the LED choices 0 to 5.
  return LedWerte({0, 1, 2, 3, 4, 5});
}
