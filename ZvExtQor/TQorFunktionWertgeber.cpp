/*
 * Describes a key that sends a fixed value and may let a long press step it up or down. The fields
 * travel between record, members and property grid by tag, through Spalten, feld and AddRows. The
 * long-press setting decides which rows exist, so changing it rebuilds the grid, whereas the other
 * editable fields here only notify the other views.
 */
#include "TQorFunktionWertgeber.h"

#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionWertgeber::TQorFunktionWertgeber(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                             AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionWertgeber::TQorFunktionWertgeber");
  QuickHelpIndexOffset = 90;
  // Needs the finished base object; from here on virtual calls land in this class.
  SetGlobalParameter();
}

TQorFunktionWertgeber::~TQorFunktionWertgeber() { QOR_TRACE("TQorFunktionWertgeber::~TQorFunktionWertgeber"); }

int TQorFunktionWertgeber::GetTyp() {
  QOR_TRACE("TQorFunktionWertgeber::GetTyp");
  return ncQorFunktionWertgeber;
}

bool TQorFunktionWertgeber::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionWertgeber::GlobalParameterEnabled");
  return true;
}

std::span<const TFunktionBasis::Spalte> TQorFunktionWertgeber::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::Spalten", 512);
  // The long-press field asks for Neuaufbau because AddRows shows or drops two rows depending on
  // it. The key's function has the input kind Keine: it is stored in Param4 but gets no row. Step
  // and value are numbers, hence Spin rather than Index.
  static constexpr Spalte kSpalten[] = {
      {kTagWerteVerstellungLang, &TDatenStruktur::Param3, Eingabe::Index, Folge::Neuaufbau, true, true},
      {kTagZeitZwTelegrammen, &TDatenStruktur::Param6, Eingabe::Index, Folge::AndereAnsichten, true, true},
      {kTagSchrittweite, &TDatenStruktur::Param7, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagWert, &TDatenStruktur::Param8, Eingabe::Spin, Folge::AndereAnsichten, true, false},
      {kTagWertgeberTastenFunktion, &TDatenStruktur::Param4, Eingabe::Keine, Folge::AndereAnsichten, false, true},
      {kTagStatusLed, &TDatenStruktur::Param5, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

void TQorFunktionWertgeber::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionWertgeber::SetDefaultFunctionValues");
  WerteVerstellungLang = T_DB_EnumQorFunktionWertgeber::wvGesperrt;
  WertgeberTastenFunktion = static_cast<T_DB_EnumQorFunktionWertgeber::TEnumWertgeberTastenFunktion>(0);
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  ZeitZwTelegrammen = T_DB_EnumQorFunktionWertgeber::zt1s;
  // Starts at the upper limit of the step row, which accepts 1 to 10.
  Schrittweite = 10;
  Wert = 100;
}

const qormodel::ComboField<TQorFunktionWertgeber>* TQorFunktionWertgeber::feld(int tag) {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::feld", 512);
  using qormodel::comboField;
  static const qormodel::ComboField<TQorFunktionWertgeber> kFelder[] = {
      comboField<TQorFunktionWertgeber, &TQorFunktionWertgeber::WerteVerstellungLang>(kTagWerteVerstellungLang),
      comboField<TQorFunktionWertgeber, &TQorFunktionWertgeber::ZeitZwTelegrammen>(kTagZeitZwTelegrammen),
      comboField<TQorFunktionWertgeber, &TQorFunktionWertgeber::Schrittweite>(kTagSchrittweite),
      comboField<TQorFunktionWertgeber, &TQorFunktionWertgeber::Wert>(kTagWert),
      comboField<TQorFunktionWertgeber, &TQorFunktionWertgeber::WertgeberTastenFunktion>(kTagWertgeberTastenFunktion),
  };
  return qormodel::findComboField(kFelder, tag);
}

int TQorFunktionWertgeber::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::FeldWert", 512);
  const auto* f = feld(tag);
  // -1 stands for a tag without a table entry, as with the status LED.
  return f != nullptr ? f->get(*this) : -1;
}

void TQorFunktionWertgeber::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionWertgeber::SetzeFeldWert", 512);
  if (const auto* f = feld(tag)) f->set(*this, wert);
}

void TQorFunktionWertgeber::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionWertgeber::AddRows");
  // The maximum comes before the minimum: the value runs from 0 to 255.
  AddSpinRow(grid, S::Wert, kTagWert, 255, 0, 1, Wert);
  AddIndexRow(grid, S::WerteverstellungLangerTastendruck, kTagWerteVerstellungLang,
              {S::WertverstellungGesperrt, S::WertverstellungFreigegeben}, WerteVerstellungLang);
  // Interval and step width matter only while a long press may adjust the value. When it is locked
  // the rows are missing, but both fields keep their values and are still stored.
  if (WerteVerstellungLang == T_DB_EnumQorFunktionWertgeber::wvFreigegeben) {
    AddIndexRow(grid, S::ZeitZwischenZweiTelegrammen, kTagZeitZwTelegrammen,
                {S::Zeit0_5s, S::Zeit1s, S::Zeit1_5s, S::Zeit2s}, ZeitZwTelegrammen);
    AddSpinRow(grid, S::Schrittweite, kTagSchrittweite, 10, 1, 1, Schrittweite);
  }
}
