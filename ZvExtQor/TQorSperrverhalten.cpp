/*
 * Keeps one key's lock settings, stores them in record columns, edits them in a property grid and
 * keeps the key's lock object in step with the lock flag. Loading takes the flag and settings from
 * the record, and DatenAbgleich then fetches the key position that the lock parameter is computed
 * from. A grid change or a paste of the flag goes through switchLock, and the new flag is kept
 * only when that succeeds. The remaining settings are plain fields, changed without touching the
 * object. Grid edits are written back before the views are refreshed.
 */
#include "TQorSperrverhalten.h"

#include "ChangeSupport.h"
#include "ClipboardRecord.h"
#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "TComboWert.h"
#include "Trace.h"

namespace {

using qormodel::lowByte;

using Sprqormodel::Text;
using E = T_DB_EnumQorSperrverhalten;

// Base of the lock parameters; each key's lies ParameterAbstand further on.
constexpr int kParamSperrobjekt = 2000;
// The lock object's place: object number + this.
constexpr int kOrder = 1;

}  // namespace

// TasteMax starts at the key count passed in and is set again in BuildInfoWindow, so a later
// SetTastenanzahl reaches the spin ranges when the grid is next built.
TQorSperrverhalten::TQorSperrverhalten(IHostWindow* hostWindow, int systemHandle, int parentHandle, AnsiString name,
                                       int tastenPosition, int anzahlTasten, int handle)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle),
      Tastenposition(tastenPosition),
      AnzahlTasten(anzahlTasten),
      TasteMax(anzahlTasten) {
  QOR_TRACE("TQorSperrverhalten::TQorSperrverhalten");
}

TQorSperrverhalten::~TQorSperrverhalten() { QOR_TRACE("TQorSperrverhalten::~TQorSperrverhalten"); }

int TQorSperrverhalten::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorSperrverhalten::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

// The argument is ignored and the base always gets false, so callers asking with true get the same
// name as those asking with false.
AnsiString TQorSperrverhalten::GetName(bool) const {
  QOR_TRACE("TQorSperrverhalten::GetName");
  return TDataBasis::GetName(false);
}

// Einfuegen and Paste look for records of this same type, so all three must keep using one
// constant.
int TQorSperrverhalten::GetTyp() {
  QOR_TRACE("TQorSperrverhalten::GetTyp");
  return ncQorSperrverhalten;
}

int TQorSperrverhalten::ListStyle() {
  QOR_TRACE("TQorSperrverhalten::ListStyle");
  return 1;
}

int TQorSperrverhalten::GetIcon() {
  QOR_TRACE("TQorSperrverhalten::GetIcon");
  return TasteSperren == T_DB_EnumDataBasis::ebTrue ? 31 : 32;
}

bool TQorSperrverhalten::AllowChild(int) {
  QOR_TRACE("TQorSperrverhalten::AllowChild");
  return false;
}

bool TQorSperrverhalten::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorSperrverhalten::AllowDrop");
  return false;
}

void TQorSperrverhalten::Drop(TDataBasis*) { QOR_TRACE("TQorSperrverhalten::Drop"); }

bool TQorSperrverhalten::GlobalParameterEnabled() {
  QOR_TRACE("TQorSperrverhalten::GlobalParameterEnabled");
  return false;
}

int TQorSperrverhalten::GetTastenposition() const {
  QOR_TRACE("TQorSperrverhalten::GetTastenposition");
  return Tastenposition;
}

int TQorSperrverhalten::GetAnzahlTasten() const {
  QOR_TRACE("TQorSperrverhalten::GetAnzahlTasten");
  return AnzahlTasten;
}

TQorSperrverhalten::TEnumBool TQorSperrverhalten::GetTasteSperren() const {
  QOR_TRACE("TQorSperrverhalten::GetTasteSperren");
  return TasteSperren;
}

// Zero is accepted. Only AnzahlTasten changes here; the lock parameter depends on the position,
// not on the count.
void TQorSperrverhalten::SetTastenanzahl(int count) {
  QOR_TRACE("TQorSperrverhalten::SetTastenanzahl");
  if (count >= 0) AnzahlTasten = count;
}

// Keys count from 1, so key 1 gets the base itself: with a spacing of 10, position 1 gives 2000
// and position 3 gives 2000 + 10 * 2 = 2020. Zero can't be a real result for a known position with
// that spacing, which lets switchLock use it as the mark for an unknown key.
int TQorSperrverhalten::SperrParameter() const {
  QOR_TRACE("TQorSperrverhalten::SperrParameter");
  if (Tastenposition < 1) return 0;
  return kParamSperrobjekt + ParameterAbstand * (Tastenposition - 1);
}

// The column order must match InitFromDB and readSettings, or stored projects load with swapped
// settings. Key position and key count are not put into these columns, which is why a loaded
// object needs DatenAbgleich before its lock can be switched.
void TQorSperrverhalten::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSperrverhalten::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param3 = TasteSperren;
  datensatz.Param4 = SperrenMit;
  datensatz.Param5 = TelegrammBeimSperren;
  datensatz.Param6 = TasteBeimSperren;
  datensatz.Param7 = TelegrammBeimFreigeben;
  datensatz.Param8 = TasteBeimFreigeben;
  datensatz.Param9 = VerhaltenWaehrendSperrung;
  datensatz.Param10 = TasteSperrfunktion;
}

void TQorSperrverhalten::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSperrverhalten::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  // Loading only sets the flag; unlike Paste and the grid it does not go through switchLock, so no
  // object is created or deleted here.
  TasteSperren = static_cast<TEnumBool>(lowByte(datensatz.Param3));
  readSettings(datensatz);
}

// Leaves out Param3, the lock flag, so that Paste can take over these settings even when switching
// the lock was refused. Fields one byte wide go through lowByte, while the three key numbers are
// ints and are taken whole.
void TQorSperrverhalten::readSettings(const TDatenStruktur& datensatz) {
  QOR_TRACE("TQorSperrverhalten::readSettings");
  SperrenMit = lowByte(datensatz.Param4);
  TelegrammBeimSperren = lowByte(datensatz.Param5);
  TasteBeimSperren = datensatz.Param6;
  TelegrammBeimFreigeben = lowByte(datensatz.Param7);
  TasteBeimFreigeben = datensatz.Param8;
  VerhaltenWaehrendSperrung = lowByte(datensatz.Param9);
  TasteSperrfunktion = datensatz.Param10;
}

// Without the parent key the old position stays, but the name is still requested and only the
// result reports the failure.
bool TQorSperrverhalten::DatenAbgleich(bool, bool) {
  QOR_TRACE("TQorSperrverhalten::DatenAbgleich");
  TDataBasis* taste = MainHandle->GetDataPointer(ParentHandle);
  if (taste != nullptr) Tastenposition = taste->GetPosId();
  AnsiString name;
  if (MainHandle->DeviceServices().GetDefaultName(this, name)) SetName(name);
  return taste != nullptr;
}

bool TQorSperrverhalten::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorSperrverhalten::Einfuegen");
  // One lock record anywhere in the map is enough, and the base then gets the whole map, not just
  // that record. An empty map gives false.
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorSperrverhalten) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

// With value 1, a set lock passes 1 to ModifyObject and a cleared lock passes 0; a value of 0
// gives 0 whatever the lock.
bool TQorSperrverhalten::CallModifySperrObjekt(TEnumBool lock, int parameter, int value, int order) {
  QOR_TRACE("TQorSperrverhalten::CallModifySperrObjekt");
  const int wert = value != 0 && lock != 0 ? value : 0;
  return ModifyObject(wert, parameter, order, true);
}

bool TQorSperrverhalten::switchLock(TEnumBool lock) {
  QOR_TRACE("TQorSperrverhalten::switchLock");
  // Without its key's position the lock parameter is unknown: no other key's object may be switched.
  const int parameter = SperrParameter();
  // Callers see this as a refusal: at position -1 a grid change of the flag is undone, and a paste
  // with a different flag reports an error.
  if (parameter == 0) return false;
  return CallModifySperrObjekt(lock, parameter, 1, kOrder);
}

bool TQorSperrverhalten::Paste(TDatenManager<TDatenStruktur>* clipboard, AnsiString& text) {
  QOR_TRACE("TQorSperrverhalten::Paste");
  // Throws E_DataBasis 3 when the clipboard holds no lock record.
  bool ergebnis = TDataBasis::Paste(clipboard, text);
  const TDatenStruktur* quelle = qormodel::firstRecordOfType(clipboard, ncQorSperrverhalten);
  if (quelle == nullptr) return ergebnis;
  // Working on a copy means the later steps don't depend on the clipboard's record staying in
  // place while the object is switched.
  const TDatenStruktur kopie = *quelle;
  const auto sperren = static_cast<TEnumBool>(lowByte(kopie.Param3));
  // An equal flag skips the object entirely, so pasting between two locked keys only moves the
  // settings.
  if (sperren != TasteSperren) {
    if (switchLock(sperren)) {
      TasteSperren = sperren;
    } else {
      // The lock object stays as it was, and so does the lock.
      text += "\n" + Text(Sprqormodel::FehlerBeimAnlegenDesObjekts) + ":" + Text(Sprqormodel::Sperrobjekt);
      ergebnis = false;
    }
  }
  // Runs after a refusal too: the result is then false, yet the other settings are those of the
  // clipboard.
  readSettings(kopie);
  return ergebnis;
}

void TQorSperrverhalten::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool, int col, int row) {
  QOR_TRACE("TQorSperrverhalten::BuildInfoWindow");
  namespace T = Sprqormodel;
  if (grid == nullptr) return;
  // Must come before the spin rows, which take it as their upper limit: with 4 keys they run from
  // 1 to 4.
  TasteMax = AnzahlTasten;
  grid->SetColCount(2);
  qormodel::bindGridEvents(*grid, *this);
  AddRowComboBoxYes(grid, Text(T::TasteSperren), kTagTasteSperren, TasteSperren, 0, false);
  // With the lock off these rows are missing, but their fields keep their values and Write still
  // stores them, so switching the lock on again shows the earlier choices.
  if (TasteSperren == T_DB_EnumDataBasis::ebTrue) {
    std::list<TComboWert> sperren{{Text(T::SperrenMit0FreigebenMit1), E::smSperrenMit0},
                                  {Text(T::SperrenMit1FreigebenMit0), E::smSperrenMit1}};
    AddRowComboBox(grid, Text(T::SperrenDerTaste), kTagSperrenMit, sperren, SperrenMit, 0, true);
    std::list<TComboWert> beimSperren{{Text(T::KeinTelegramm), E::tgKeinTelegramm},
                                      {Text(T::WieTasteXBeimDruecken), E::tgBeimDruecken},
                                      {Text(T::WieTasteXBeimLoslassen), E::tgBeimLoslassen}};
    AddRowComboBox(grid, Text(T::TelegrammBeimSperren), kTagTelegrammBeimSperren, beimSperren, TelegrammBeimSperren, 0,
                   true);
    // The key number only matters when a telegram is sent, so its row depends on the combo above;
    // the release and locked-state rows follow the same pattern.
    if (TelegrammBeimSperren != E::tgKeinTelegramm) {
      AddRowSpinEdit(grid, Text(T::TasteXBeimSperren), kTagTasteBeimSperren, TasteMax, TasteMin, TasteSchritt,
                     TasteBeimSperren, 0, true);
    }
    std::list<TComboWert> beimFreigeben{{Text(T::KeinTelegramm), E::tgKeinTelegramm},
                                        {Text(T::WieTasteYBeimDruecken), E::tgBeimDruecken},
                                        {Text(T::WieTasteYBeimLoslassen), E::tgBeimLoslassen}};
    AddRowComboBox(grid, Text(T::TelegrammBeimFreigeben), kTagTelegrammBeimFreigeben, beimFreigeben,
                   TelegrammBeimFreigeben, 0, true);
    if (TelegrammBeimFreigeben != E::tgKeinTelegramm) {
      AddRowSpinEdit(grid, Text(T::TasteYBeimFreigeben), kTagTasteBeimFreigeben, TasteMax, TasteMin, TasteSchritt,
                     TasteBeimFreigeben, 0, true);
    }
    std::list<TComboWert> waehrend{{Text(T::KeinTelegramm), E::vhKeinTelegramm}, {Text(T::WieTasteZ), E::vhWieTaste}};
    AddRowComboBox(grid, Text(T::VerhaltenWaehrendDerSperrung), kTagVerhaltenWaehrendSperrung, waehrend,
                   VerhaltenWaehrendSperrung, 0, true);
    if (VerhaltenWaehrendSperrung != E::vhKeinTelegramm) {
      AddRowSpinEdit(grid, Text(T::TasteZDerSperrfunktion), kTagTasteSperrfunktion, TasteMax, TasteMin, TasteSchritt,
                     TasteSperrfunktion, 0, true);
    }
  }
  // Comes last because the rows must exist first. With both at -1 the active cell is left alone.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

void TQorSperrverhalten::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorSperrverhalten::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  int neu = 0;
  if (cell.Tag == kTagTasteSperren) {
    // No entry chosen changes nothing.
    if (!qormodel::selectedIndex(*combo, neu) || neu > 1 || neu == TasteSperren) return;
    const TEnumBool alt = TasteSperren;
    TasteSperren = static_cast<TEnumBool>(neu);
    // The field already holds the new state during the switch. On refusal the old one returns and
    // nothing is written or refreshed.
    if (!switchLock(TasteSperren)) {
      TasteSperren = alt;
      return;
    }
    qormodel::writeBack(*this);
    MainHandle->AbgleichFormVerw(col, row);
    MainHandle->RefreshViews(col, row);
    MainHandle->UpdateViews();
    return;
  }
  std::uint8_t* feld = nullptr;
  switch (cell.Tag) {
    case kTagSperrenMit:
      feld = &SperrenMit;
      break;
    case kTagTelegrammBeimSperren:
      feld = &TelegrammBeimSperren;
      break;
    case kTagTelegrammBeimFreigeben:
      feld = &TelegrammBeimFreigeben;
      break;
    case kTagVerhaltenWaehrendSperrung:
      feld = &VerhaltenWaehrendSperrung;
      break;
    default:
      return;
  }
  // The range check protects the narrowing below: 256 would otherwise be stored as 0.
  if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF || neu == *feld) return;
  *feld = static_cast<std::uint8_t>(neu);
  qormodel::writeBack(*this);
  // The key rows appear or vanish.
  MainHandle->RefreshViews(col, row);
}

// Key numbers are taken over when the cell is left, not on each spin step, so stepping from 1 to 4
// causes one write.
void TQorSperrverhalten::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorSperrverhalten::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  int* feld = nullptr;
  switch (cell.Tag) {
    case kTagTasteBeimSperren:
      feld = &TasteBeimSperren;
      break;
    case kTagTasteBeimFreigeben:
      feld = &TasteBeimFreigeben;
      break;
    case kTagTasteSperrfunktion:
      feld = &TasteSperrfunktion;
      break;
    default:
      return;
  }
  const int neu = spin->GetPosition();
  if (neu == *feld) return;
  *feld = neu;
  qormodel::writeBack(*this);
  // No row depends on a key number, so this grid needn't be rebuilt, unlike after a combo change.
  MainHandle->RefreshOtherViews();
}

void TQorSperrverhalten::GridEditChange(TObject*, TCell&, int, int) { QOR_TRACE("TQorSperrverhalten::GridEditChange"); }

// Deliberately without effect on the fields, since GridExitCell reads the final position.
void TQorSperrverhalten::GridSpinEditChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorSperrverhalten::GridSpinEditChange");
}

void TQorSperrverhalten::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorSperrverhalten::GridSpinEditOverflow");
}

void TQorSperrverhalten::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorSperrverhalten::GridSpinEditUnderflow");
}

void TQorSperrverhalten::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) {
  QOR_TRACE("TQorSperrverhalten::GridExit");
}

void TQorSperrverhalten::GridEllipseClick(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorSperrverhalten::GridEllipseClick");
}
