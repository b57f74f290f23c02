/*
 * Handles a key that switches presence either internally or with a telegram as well. The telegram
 * kinds need an object, so a change in the grid runs through GridComboBoxChange, which sets the
 * member, has CallModifyPraesenzTaste adjust the object, and takes the old value back if that
 * fails. The internal kinds also restrict the status LED: StatusLedWerte shortens the list, and
 * AddRows replaces a mode that no longer fits.
 */
#include "TQorFunktionPraesenzTaste.h"

#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace S = Sprqormodel;

TQorFunktionPraesenzTaste::TQorFunktionPraesenzTaste(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                                     AnsiString name, int handle)
    : TFunktionBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorFunktionPraesenzTaste::TQorFunktionPraesenzTaste");
  QuickHelpIndexOffset = 110;
  // Passed to ModifyObject when the new press function sends a telegram; for an internal one 0 is
  // passed instead.
  PraesenzObjektWert = 6;
}

TQorFunktionPraesenzTaste::~TQorFunktionPraesenzTaste() {
  QOR_TRACE("TQorFunktionPraesenzTaste::~TQorFunktionPraesenzTaste");
}

int TQorFunktionPraesenzTaste::GetTyp() {
  QOR_TRACE("TQorFunktionPraesenzTaste::GetTyp");
  return ncQorFunktionPraesenzTaste;
}

bool TQorFunktionPraesenzTaste::GlobalParameterEnabled() {
  QOR_TRACE("TQorFunktionPraesenzTaste::GlobalParameterEnabled");
  return false;
}

// The press function has Folge::Neuaufbau because it decides which LED modes are allowed, and
// AddRows is where a mode that no longer fits gets replaced.
std::span<const TFunktionBasis::Spalte> TQorFunktionPraesenzTaste::Spalten() const {
  QOR_TRACE_LEVEL("TQorFunktionPraesenzTaste::Spalten", 512);
  static constexpr Spalte kSpalten[] = {
      {kTagFktDruckPraesenztaste, &TDatenStruktur::Param4, Eingabe::Wert, Folge::Neuaufbau, false, true},
      {kTagStatusLed, &TDatenStruktur::Param3, Eingabe::StatusLed, Folge::AndereAnsichten, false, true},
  };
  return kSpalten;
}

namespace {

using P = T_DB_EnumQorFunktionPraesenzTaste;

// Both tests rely on the enum keeping each kind together, in the numbers AddRows uses: 1 to 3
// internal, 4 to 6 with a telegram. So 5 (0 telegram and internal OFF) sends, and a value outside
// 1 to 6 belongs to neither kind.
bool sendetTelegramm(int druck) { return druck >= P::dpTelegrammEin && druck <= P::dpTelegrammUm; }
bool nurIntern(int druck) { return druck >= P::dpInternEin && druck <= P::dpInternUm; }

}  // namespace

void TQorFunktionPraesenzTaste::SetDefaultFunctionValues() {
  QOR_TRACE("TQorFunktionPraesenzTaste::SetDefaultFunctionValues");
  FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
  // Neighbouring keys: the odd one reports presence, the even one its end.
  FktDruckPraesenztaste = TastenSeite == 1 ? P::dpTelegrammAus : P::dpTelegrammEin;
}

int TQorFunktionPraesenzTaste::FeldWert(int tag) const {
  QOR_TRACE_LEVEL("TQorFunktionPraesenzTaste::FeldWert", 512);
  return tag == kTagFktDruckPraesenztaste ? FktDruckPraesenztaste : -1;
}

void TQorFunktionPraesenzTaste::SetzeFeldWert(int tag, int wert) {
  QOR_TRACE_LEVEL("TQorFunktionPraesenzTaste::SetzeFeldWert", 512);
  if (tag == kTagFktDruckPraesenztaste) FktDruckPraesenztaste = static_cast<P::TEnumFktDruckPraesenztaste>(wert);
}

void TQorFunktionPraesenzTaste::AddRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorFunktionPraesenzTaste::AddRows");
  AddValueRow(grid, S::FunktionPraesenztastendruck, kTagFktDruckPraesenztaste,
              {{S::InternEIN, 1},
               {S::InternAUS, 2},
               {S::InternUM, 3},
               {S::EinsTelegrammUndInternEIN, 4},
               {S::NullTelegrammUndInternAUS, 5},
               {S::UMTelegrammUndInternUM, 6}},
              FktDruckPraesenztaste);
  // Without a telegram there is no status to show: such a mode becomes the actuation display.
  if (nurIntern(FktDruckPraesenztaste) && (FktStatusLed == T_DB_EnumQorFunktionBasis::slStatusanzeige ||
                                           FktStatusLed == T_DB_EnumQorFunktionBasis::slInvertierteStatusanzeige)) {
    FktStatusLed = T_DB_EnumQorFunktionBasis::slBetaetigungsanzeige;
    // Stored at once, so that the record does not keep the mode just replaced; if no record is
    // found, just the member changes.
    if (TDatenStruktur* datensatz = GetDatensatz(SystemHandle, Handle)) Write(*datensatz);
  }
}

std::list<TComboWert> TQorFunktionPraesenzTaste::StatusLedWerte() {
  QOR_TRACE("TQorFunktionPraesenzTaste::StatusLedWerte");
  // Modes 2 and 3 are withheld while the key works internally.
  if (nurIntern(FktDruckPraesenztaste)) return LedWerte({0, 1, 4, 5});
  return LedWerte({0, 1, 2, 3, 4, 5});
}

// Decides by old and new kind. From 1 to 4, ModifyObject gets PraesenzObjektWert; from 4 to 5 the
// call is skipped; from 4 to 1 wert stays 0. A result of false, also given when the parent key is
// not found, means the change must not stand, and the caller restores the old value.
bool TQorFunktionPraesenzTaste::CallModifyPraesenzTaste(P::TEnumFktDruckPraesenztaste neu,
                                                        P::TEnumFktDruckPraesenztaste alt) {
  QOR_TRACE("TQorFunktionPraesenzTaste::CallModifyPraesenzTaste");
  int wert = 0;
  bool aendern = true;
  if (sendetTelegramm(neu)) {
    wert = PraesenzObjektWert;
    // The object is there already.
    if (sendetTelegramm(alt)) aendern = false;
  }
  TDataBasis* taste = GetDataPointerFromHandle(GetParentHandle());
  if (taste == nullptr) return false;
  // Works out as the position times 100: position 1 gives 100, position 3 gives 300.
  const int displayOrder = 100 + (taste->GetPosId() - 1) * 100;
  // Asking: the presence object may be linked to group addresses, which go with it.
  if (aendern && !taste->ModifyObject(wert, displayOrder, -100, true)) return false;
  return true;
}

void TQorFunktionPraesenzTaste::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorFunktionPraesenzTaste::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr || cell.Tag != kTagFktDruckPraesenztaste) {
    TFunktionBasis::GridComboBoxChange(sender, cell, col, row);
    return;
  }
  int neu = 0;
  // Without a value from the box, or with the one already set, nothing is changed, written or
  // refreshed.
  if (!combo->ItemValue(neu) || neu == FktDruckPraesenztaste) return;
  const auto alt = FktDruckPraesenztaste;
  FktDruckPraesenztaste = static_cast<P::TEnumFktDruckPraesenztaste>(neu);
  if (!CallModifyPraesenzTaste(FktDruckPraesenztaste, alt)) FktDruckPraesenztaste = alt;
  // Runs after a refusal as well: if a change from 4 to 1 is refused, the member is 4 again while
  // the box still holds the rejected choice, so record and views are brought back in line with the
  // member.
  qormodel::writeBack(*this);
  MainHandle->AbgleichFormVerw(col, row);
  MainHandle->RefreshViews(col, row);
}
