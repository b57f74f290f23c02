/*
 * Holds the set-points of a room controller for one operating mode and moves them between the data
 * record, the property grid, the global parameters and a successor object. InitFromDB and Write
 * mirror each other over the same Param fields. BuildInfoWindow shows the rows that fit
 * Betriebsart, and GridExitCell carries an edited cell back into its field and on to writeBack.
 * When the mode changes, Assign fills the new object from the old one by a table of value groups.
 * The row tags tie grid, fields and global parameters together.
 */
#include "TQorReglerSollWert.h"

#include "ChangeSupport.h"
#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TQorRegler.h"
#include "Trace.h"

namespace {

using qormodel::lowByte;

using Sprqormodel::Text;
using R = T_DB_EnumQorRegler;

// Value groups that a new object takes over from the old one.
enum Gruppe : unsigned {
  // Single bits, so that a table entry can join groups: kTotzone | kHeizen is 4 | 1 = 5, and
  // Assign tests the bits one by one. A further group needs a bit of its own, 8 being the next.
  kKeine = 0,
  kHeizen = 1,   // comfort, the two reductions, frost protection, Reserve8
  kKuehlen = 2,  // comfort, the two raises, heat protection, Reserve8
  kTotzone = 4,
};

// By the new object's mode (row) and the old object's mode (column), 0 to 5.
constexpr unsigned kUebernahme[6][6] = {
    {kKeine, kKeine, kKeine, kKeine, kKeine, kKeine},
    {kKeine, kHeizen, kKeine, kHeizen, kHeizen, kKeine},
    {kKeine, kKeine, kKuehlen, kKuehlen, kKeine, kKuehlen},
    {kKeine, kHeizen, kKuehlen, kTotzone | kHeizen | kKuehlen, kTotzone | kHeizen, kTotzone | kKuehlen},
    {kKeine, kHeizen, kKeine, kTotzone | kHeizen, kTotzone | kHeizen, kKeine},
    {kKeine, kKeine, kKuehlen, kTotzone | kKuehlen, kKeine, kTotzone | kKuehlen},
};

}  // namespace

// Apart from the mode, the set-points start with the defaults of the class, such as 21 for
// comfort, until InitFromDB, Assign or an edit replaces them. The mode has to be right before
// Assign runs, because it picks the table row there.
TQorReglerSollWert::TQorReglerSollWert(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                       int handle, TEnumBetriebsart modus)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle), Betriebsart(modus) {
  QOR_TRACE("TQorReglerSollWert::TQorReglerSollWert");
  SetGlobalParameter();
}

TQorReglerSollWert::~TQorReglerSollWert() { QOR_TRACE("TQorReglerSollWert::~TQorReglerSollWert"); }

int TQorReglerSollWert::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorReglerSollWert::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

int TQorReglerSollWert::GetTyp() {
  QOR_TRACE("TQorReglerSollWert::GetTyp");
  return ncQorReglerSollWert;
}

int TQorReglerSollWert::ListStyle() {
  QOR_TRACE("TQorReglerSollWert::ListStyle");
  return 1;
}

int TQorReglerSollWert::GetIcon() {
  QOR_TRACE("TQorReglerSollWert::GetIcon");
  return 35;
}

bool TQorReglerSollWert::AllowChild(int) {
  QOR_TRACE("TQorReglerSollWert::AllowChild");
  return false;
}

bool TQorReglerSollWert::IsVisible() {
  QOR_TRACE("TQorReglerSollWert::IsVisible");
  return Sichtbar;
}

// Holds until the next DatenAbgleich that finds the controller, which computes Sichtbar anew.
// Write does not put the flag into the record.
void TQorReglerSollWert::SetVisible(bool sichtbar) {
  QOR_TRACE("TQorReglerSollWert::SetVisible");
  Sichtbar = sichtbar;
}

bool TQorReglerSollWert::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorReglerSollWert::AllowDrop");
  return false;
}

void TQorReglerSollWert::Drop(TDataBasis*) { QOR_TRACE("TQorReglerSollWert::Drop"); }

bool TQorReglerSollWert::GlobalParameterEnabled() {
  QOR_TRACE("TQorReglerSollWert::GlobalParameterEnabled");
  return true;
}

TQorReglerSollWert::TEnumBetriebsart TQorReglerSollWert::GetBetriebsart() const {
  QOR_TRACE("TQorReglerSollWert::GetBetriebsart");
  return Betriebsart;
}

// The Param numbers are the storage layout shared with InitFromDB and WriteGlobalParameter, so a
// change has to be made in all three. Whole degrees go in unchanged; the double values are
// converted with 1 as second argument, and reading must use the same argument.
void TQorReglerSollWert::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorReglerSollWert::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param4 = KomfortTemperatur;
  datensatz.Param5 = MakeDoubleToInt(AbsenkungStandby, 1);
  datensatz.Param6 = MakeDoubleToInt(AbsenkungNacht, 1);
  datensatz.Param7 = Frostschutz;
  datensatz.Param8 = MakeDoubleToInt(Totzone, 1);
  datensatz.Param9 = MakeDoubleToInt(AnhebungStandby, 1);
  datensatz.Param10 = MakeDoubleToInt(AnhebungNacht, 1);
  datensatz.Param11 = Hitzeschutz;
  datensatz.Param12 = MakeDoubleToInt(Reserve8, 1);
  datensatz.Param13 = MakeDoubleToInt(Stufenabstand, 1);
  datensatz.Param19 = Betriebsart;
}

void TQorReglerSollWert::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorReglerSollWert::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  KomfortTemperatur = datensatz.Param4;
  AbsenkungStandby = MakeIntToDouble(datensatz.Param5, 1);
  AbsenkungNacht = MakeIntToDouble(datensatz.Param6, 1);
  Frostschutz = datensatz.Param7;
  Totzone = MakeIntToDouble(datensatz.Param8, 1);
  AnhebungStandby = MakeIntToDouble(datensatz.Param9, 1);
  AnhebungNacht = MakeIntToDouble(datensatz.Param10, 1);
  Hitzeschutz = datensatz.Param11;
  Reserve8 = MakeIntToDouble(datensatz.Param12, 1);
  Stufenabstand = MakeIntToDouble(datensatz.Param13, 1);
  // Replaces the mode given to the constructor. The cast checks no range; for a value outside the
  // known modes Assign falls back to kKeine and BuildInfoWindow to its default branch.
  Betriebsart = static_cast<TEnumBetriebsart>(lowByte(datensatz.Param19));
}

bool TQorReglerSollWert::Assign(TQorReglerSollWert* quelle) {
  QOR_TRACE("TQorReglerSollWert::Assign");
  if (quelle == nullptr) return false;
  // Taken as unsigned so that the one comparison with 6 also turns away negative values.
  const unsigned neu = Betriebsart;
  const unsigned alt = quelle->Betriebsart;
  // Leaving mode 3 for mode 4 gives kTotzone | kHeizen, and going back gives the same, so the dead
  // zone survives the detour although mode 4 may not show it. By way of mode 1 the entry is just
  // kHeizen, and the dead zone starts again from its default of 2.0.
  const unsigned gruppen = neu < 6 && alt < 6 ? kUebernahme[neu][alt] : kKeine;
  if (gruppen & kTotzone) Totzone = quelle->Totzone;
  // Comfort and Reserve8 belong to both groups. From mode 2 to mode 1 no group applies, so a
  // comfort value of 23 in the old object is not taken over and the new one keeps its own.
  if (gruppen & (kHeizen | kKuehlen)) {
    KomfortTemperatur = quelle->KomfortTemperatur;
    Reserve8 = quelle->Reserve8;
  }
  if (gruppen & kHeizen) {
    AbsenkungStandby = quelle->AbsenkungStandby;
    AbsenkungNacht = quelle->AbsenkungNacht;
    Frostschutz = quelle->Frostschutz;
  }
  if (gruppen & kKuehlen) {
    AnhebungStandby = quelle->AnhebungStandby;
    AnhebungNacht = quelle->AnhebungNacht;
    Hitzeschutz = quelle->Hitzeschutz;
  }
  // Tells that there was a source, not that a value was copied; kKeine also ends here.
  return true;
}

bool TQorReglerSollWert::DatenAbgleich(bool a, bool b) {
  QOR_TRACE("TQorReglerSollWert::DatenAbgleich");
  TDataBasis::DatenAbgleich(a, b);
  // The rows of a simple continuous controller are hidden by way of the parent's display setting.
  // If the parent handle does not lead to a controller, the visibility stays as it was.
  if (auto* regler = dynamic_cast<TQorRegler*>(GetDataPointerFromHandle(ParentHandle))) {
    Sichtbar = regler->GetAnzeigeAusfuehrung() != R::aaEinfacherStetigregler;
  }
  AnsiString name;
  // Without a name from the host the present one is kept, and the result is still true.
  if (MainHandle->DeviceServices().GetDefaultName(this, name)) SetName(name);
  return true;
}

// One record of this type is enough to pass the whole map on to the base class. An empty map, or
// one without such a record, gives false and the base class is not called.
bool TQorReglerSollWert::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorReglerSollWert::Einfuegen");
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorReglerSollWert) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

// The same seven tags appear in WriteGlobalParameter; a tag added here needs its line there. Dead
// zone and stage distance are in neither.
void TQorReglerSollWert::SetGlobalParameter() {
  QOR_TRACE("TQorReglerSollWert::SetGlobalParameter");
  qormodel::enableGlobalParameters(*this, {kTagKomfortTemperatur, kTagAbsenkungStandby, kTagAbsenkungNacht,
                                           kTagFrostschutz, kTagAnhebungStandby, kTagAnhebungNacht, kTagHitzeschutz});
}

int TQorReglerSollWert::WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                             AnsiString& text) {
  QOR_TRACE("TQorReglerSollWert::WriteGlobalParameter");
  // The store is tested but not used further on. With -9 the text stays untouched; on success it
  // is emptied.
  if (store == nullptr || datensatz == nullptr) return -9;
  WriteParameter(datensatz->Param4, KomfortTemperatur, kTagKomfortTemperatur);
  WriteParameter(datensatz->Param5, MakeDoubleToInt(AbsenkungStandby, 1), kTagAbsenkungStandby);
  WriteParameter(datensatz->Param6, MakeDoubleToInt(AbsenkungNacht, 1), kTagAbsenkungNacht);
  WriteParameter(datensatz->Param7, Frostschutz, kTagFrostschutz);
  WriteParameter(datensatz->Param9, MakeDoubleToInt(AnhebungStandby, 1), kTagAnhebungStandby);
  WriteParameter(datensatz->Param10, MakeDoubleToInt(AnhebungNacht, 1), kTagAnhebungNacht);
  WriteParameter(datensatz->Param11, Hitzeschutz, kTagHitzeschutz);
  text = AnsiString();
  return 4;
}

// Property grid.

void TQorReglerSollWert::addTemperaturRow(TDrawGridSE* grid, int captionId, int tag, int value) {
  QOR_TRACE("TQorReglerSollWert::addTemperaturRow");
  // The upper limit 40 stands before the lower limit 7, the same range as in the comfort row.
  AddRowSpinEdit(grid, Text(captionId), tag, 40, 7, 1, value, 0, true);
}

void TQorReglerSollWert::addKelvinRow(TDrawGridSE* grid, int captionId, int tag, double max, double value) {
  QOR_TRACE("TQorReglerSollWert::addKelvinRow");
  // The lower limit is 0.0, so reductions and raises are entered as amounts without a sign; the
  // tag tells which of the two is meant.
  AddRowSpinEditComma(grid, Text(captionId), tag, max, 0.0, 1, value, 1, 0, true);
}

void TQorReglerSollWert::addHeizenRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorReglerSollWert::addHeizenRows");
  addKelvinRow(grid, Sprqormodel::AbsenkungStandbybetriebK, kTagAbsenkungStandby, 20.0, AbsenkungStandby);
  addKelvinRow(grid, Sprqormodel::AbsenkungNachtbetriebK, kTagAbsenkungNacht, 20.0, AbsenkungNacht);
  addTemperaturRow(grid, Sprqormodel::FrostschutzGradC, kTagFrostschutz, Frostschutz);
}

void TQorReglerSollWert::addKuehlenRows(TDrawGridSE* grid) {
  QOR_TRACE("TQorReglerSollWert::addKuehlenRows");
  addKelvinRow(grid, Sprqormodel::AnhebungStandbybetriebK, kTagAnhebungStandby, 20.0, AnhebungStandby);
  addKelvinRow(grid, Sprqormodel::AnhebungNachtbetriebK, kTagAnhebungNacht, 20.0, AnhebungNacht);
  addTemperaturRow(grid, Sprqormodel::HitzeschutzGradC, kTagHitzeschutz, Hitzeschutz);
}

void TQorReglerSollWert::AddRowsHeizen(TDrawGridSE* grid, bool) {
  QOR_TRACE("TQorReglerSollWert::AddRowsHeizen");
  addHeizenRows(grid);
}

void TQorReglerSollWert::AddRowsHeizenMitZusatz(TDrawGridSE* grid, bool) {
  QOR_TRACE("TQorReglerSollWert::AddRowsHeizenMitZusatz");
  addHeizenRows(grid);
}

void TQorReglerSollWert::AddRowsKuehlen(TDrawGridSE* grid, bool) {
  QOR_TRACE("TQorReglerSollWert::AddRowsKuehlen");
  addKuehlenRows(grid);
}

void TQorReglerSollWert::AddRowsKuehlenMitZusatz(TDrawGridSE* grid, bool) {
  QOR_TRACE("TQorReglerSollWert::AddRowsKuehlenMitZusatz");
  addKuehlenRows(grid);
}

void TQorReglerSollWert::AddRowsHeizenKuehlen(TDrawGridSE* grid, bool) {
  QOR_TRACE("TQorReglerSollWert::AddRowsHeizenKuehlen");
  addHeizenRows(grid);
  addKuehlenRows(grid);
  // The dead zone row exists in the combined mode alone, after the rows of both directions.
  addKelvinRow(grid, Sprqormodel::TotzoneK, kTagTotzone, 20.0, Totzone);
}

void TQorReglerSollWert::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool newRow, int col, int row) {
  QOR_TRACE("TQorReglerSollWert::BuildInfoWindow");
  if (grid == nullptr) return;
  // The third column is there for global parameter mode and has to be set before rows are added.
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  // Present in every mode. newRow reaches this first row only; the rows that follow pass true.
  AddRowSpinEdit(grid, Text(Sprqormodel::KomfortbetriebGradC), kTagKomfortTemperatur, 40, 7, 1, KomfortTemperatur, 0,
                 newRow);
  switch (Betriebsart) {
    case R::baHeizen:
      AddRowsHeizen(grid, true);
      break;
    case R::baKuehlen:
      AddRowsKuehlen(grid, true);
      break;
    case R::baHeizenKuehlen:
      AddRowsHeizenKuehlen(grid, true);
      break;
    case R::baZweistufigesHeizen:
      AddRowsHeizenMitZusatz(grid, true);
      break;
    case R::baZweistufigesKuehlen:
      AddRowsKuehlenMitZusatz(grid, true);
      break;
    default:
      break;
  }
  // The distance separates base and additional stage, so single-stage modes have no row for it.
  // Its limit is 25.5 instead of the 20.0 of the other Kelvin rows.
  if (Betriebsart == R::baZweistufigesHeizen || Betriebsart == R::baZweistufigesKuehlen) {
    addKelvinRow(grid, Sprqormodel::Stufenabstand, kTagStufenabstand, 25.5, Stufenabstand);
  }
  // With -1 for both, the active cell is left alone; one value from 0 upwards is enough to set it.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

// The tag selects a pointer to the field, to an int for whole degrees or a double for Kelvin
// amounts, and the common part below compares and stores.
void TQorReglerSollWert::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorReglerSollWert::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  int* ganz = nullptr;
  double* komma = nullptr;
  switch (cell.Tag) {
    case kTagKomfortTemperatur:
      ganz = &KomfortTemperatur;
      break;
    case kTagFrostschutz:
      ganz = &Frostschutz;
      break;
    case kTagHitzeschutz:
      ganz = &Hitzeschutz;
      break;
    case kTagAbsenkungStandby:
      komma = &AbsenkungStandby;
      break;
    case kTagAbsenkungNacht:
      komma = &AbsenkungNacht;
      break;
    case kTagTotzone:
      komma = &Totzone;
      break;
    case kTagAnhebungStandby:
      komma = &AnhebungStandby;
      break;
    case kTagAnhebungNacht:
      komma = &AnhebungNacht;
      break;
    case kTagReserve8:
      komma = &Reserve8;
      break;
    case kTagStufenabstand:
      komma = &Stufenabstand;
      break;
    default:
      return;
  }
  // The default branch has returned, so exactly one of the two pointers is set and the else branch
  // can rely on komma.
  if (ganz != nullptr) {
    const int neu = spin->GetPosition();
    if (neu == *ganz) return;
    *ganz = neu;
  } else {
    const double neu = spin->FloatValue;
    if (neu == *komma) return;
    *komma = neu;
  }
  // Reached only after a real change, so stepping through cells without editing writes nothing.
  // The field must already hold the new value here.
  qormodel::writeBack(*this);
  MainHandle->RefreshOtherViews();
}

void TQorReglerSollWert::GridComboBoxChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerSollWert::GridComboBoxChange");
}

void TQorReglerSollWert::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorReglerSollWert::GridEditChange"); }

void TQorReglerSollWert::GridEllipseClick(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerSollWert::GridEllipseClick");
}

void TQorReglerSollWert::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerSollWert::GridExit");
}

void TQorReglerSollWert::GridSpinEditChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerSollWert::GridSpinEditChange");
}

void TQorReglerSollWert::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorReglerSollWert::GridSpinEditOverflow");
}

void TQorReglerSollWert::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorReglerSollWert::GridSpinEditUnderflow");
}
