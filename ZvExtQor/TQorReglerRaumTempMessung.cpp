/*
 * Models the room temperature measurement of a controller as a leaf object that can be edited in a
 * property grid. InitFromDB fills the fields from Param4 to Param10 of a record and Write puts
 * them back in the same places. BuildInfoWindow turns the fields into tagged grid rows, and the
 * same tags lead GridComboBoxChange and GridExitCell back to the field that was edited. Both
 * handlers store a changed value in the field first, then call writeBack and refresh the other
 * views. In the global parameter path, SetGlobalParameter registers the tags and
 * WriteGlobalParameter hands each field to WriteParameter with its tag.
 */
#include "TQorReglerRaumTempMessung.h"

#include "ChangeSupport.h"
#include "ModelSupport.h"
#include "RecordTypes.h"
#include "Sprqormodel.h"
#include "Trace.h"

namespace {

using qormodel::lowByte;

using Sprqormodel::Text;

}  // namespace

TQorReglerRaumTempMessung::TQorReglerRaumTempMessung(IHostWindow* hostWindow, int systemHandle, int parentHandle,
                                                     AnsiString name, int handle)
    : TDataBasis(hostWindow, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TQorReglerRaumTempMessung::TQorReglerRaumTempMessung");
  // Registers the tags at construction, so the object has its global parameters before any record
  // is loaded.
  SetGlobalParameter();
}

TQorReglerRaumTempMessung::~TQorReglerRaumTempMessung() {
  QOR_TRACE("TQorReglerRaumTempMessung::~TQorReglerRaumTempMessung");
}

int TQorReglerRaumTempMessung::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TQorReglerRaumTempMessung::GetQuickHelpIndexOffset");
  return QuickHelpIndexOffset;
}

int TQorReglerRaumTempMessung::GetTyp() {
  QOR_TRACE("TQorReglerRaumTempMessung::GetTyp");
  return ncQorReglerRaumTempMessung;
}

int TQorReglerRaumTempMessung::ListStyle() {
  QOR_TRACE("TQorReglerRaumTempMessung::ListStyle");
  return 1;
}

int TQorReglerRaumTempMessung::GetIcon() {
  QOR_TRACE("TQorReglerRaumTempMessung::GetIcon");
  return 37;
}

// Refuses every type, as AllowDrop refuses every dragged object, so the object stays a leaf and
// Drop has nothing to do.
bool TQorReglerRaumTempMessung::AllowChild(int) {
  QOR_TRACE("TQorReglerRaumTempMessung::AllowChild");
  return false;
}

bool TQorReglerRaumTempMessung::AllowDrop(TDataBasis*) {
  QOR_TRACE("TQorReglerRaumTempMessung::AllowDrop");
  return false;
}

void TQorReglerRaumTempMessung::Drop(TDataBasis*) { QOR_TRACE("TQorReglerRaumTempMessung::Drop"); }

bool TQorReglerRaumTempMessung::GlobalParameterEnabled() {
  QOR_TRACE("TQorReglerRaumTempMessung::GlobalParameterEnabled");
  return true;
}

// The base part goes first, then Param4 to Param10. The assignment of fields to parameters must
// stay the same here, in InitFromDB and in WriteGlobalParameter, or stored values end up in the
// wrong field.
void TQorReglerRaumTempMessung::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorReglerRaumTempMessung::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param4 = SendenBeiAenderung;
  // The two temperature values are kept as integers in the record. The second argument 1 must
  // match the one in InitFromDB, or the values change scale on each load and save.
  datensatz.Param5 = MakeDoubleToInt(SendenAenderungUm, 1);
  datensatz.Param6 = MakeDoubleToInt(Abgleichwert, 1);
  datensatz.Param7 = Temperatursturzerkennung;
  datensatz.Param8 = TempSturzNach;
  datensatz.Param9 = RueckkehrTempSturz;
  datensatz.Param10 = WertungExternerEingang;
}

void TQorReglerRaumTempMessung::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TQorReglerRaumTempMessung::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  // The enum fields are taken through lowByte before the cast, while WertungExternerEingang below
  // is a plain number and is taken over whole.
  SendenBeiAenderung = static_cast<TEnumBool>(lowByte(datensatz.Param4));
  SendenAenderungUm = MakeIntToDouble(datensatz.Param5, 1);
  Abgleichwert = MakeIntToDouble(datensatz.Param6, 1);
  Temperatursturzerkennung = static_cast<TEnumBool>(lowByte(datensatz.Param7));
  TempSturzNach = static_cast<TEnumTempSturz>(lowByte(datensatz.Param8));
  RueckkehrTempSturz = static_cast<TEnumReturnTempSturz>(lowByte(datensatz.Param9));
  WertungExternerEingang = datensatz.Param10;
}

// The result of the base call is not used; only the name lookup decides. When the device services
// give no default name, the object keeps its present name and the result is false.
bool TQorReglerRaumTempMessung::DatenAbgleich(bool a, bool b) {
  QOR_TRACE("TQorReglerRaumTempMessung::DatenAbgleich");
  TDataBasis::DatenAbgleich(a, b);
  AnsiString name;
  if (!MainHandle->DeviceServices().GetDefaultName(this, name)) return false;
  SetName(name);
  return true;
}

// Looks for at least one record of this object's own type and then passes the whole map to the
// base class, not just the matching record. An empty map, or one without such a record, gives
// false and nothing is inserted.
bool TQorReglerRaumTempMessung::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TQorReglerRaumTempMessung::Einfuegen");
  for (const auto& entry : daten) {
    if (entry.second.Typ == ncQorReglerRaumTempMessung) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

void TQorReglerRaumTempMessung::SetGlobalParameter() {
  QOR_TRACE("TQorReglerRaumTempMessung::SetGlobalParameter");
  // These seven tags are the same ones that WriteGlobalParameter passes on; a new field needs its
  // tag in both lists and a row in BuildInfoWindow.
  qormodel::enableGlobalParameters(
      *this, {kTagSendenBeiAenderung, kTagSendenAenderungUm, kTagAbgleichwert, kTagTemperatursturzerkennung,
              kTagTempSturzNach, kTagRueckkehrTempSturz, kTagWertungExternerEingang});
}

int TQorReglerRaumTempMessung::WriteGlobalParameter(TDatenManager<TDatenStruktur>* store, TDatenStruktur* datensatz,
                                                    AnsiString& text) {
  QOR_TRACE("TQorReglerRaumTempMessung::WriteGlobalParameter");
  // Checked before anything is written, so a null argument leaves both the record and the text
  // untouched.
  if (store == nullptr || datensatz == nullptr) return -9;
  WriteParameter(datensatz->Param4, SendenBeiAenderung, kTagSendenBeiAenderung);
  WriteParameter(datensatz->Param5, MakeDoubleToInt(SendenAenderungUm, 1), kTagSendenAenderungUm);
  WriteParameter(datensatz->Param6, MakeDoubleToInt(Abgleichwert, 1), kTagAbgleichwert);
  WriteParameter(datensatz->Param7, Temperatursturzerkennung, kTagTemperatursturzerkennung);
  WriteParameter(datensatz->Param8, TempSturzNach, kTagTempSturzNach);
  WriteParameter(datensatz->Param9, RueckkehrTempSturz, kTagRueckkehrTempSturz);
  WriteParameter(datensatz->Param10, WertungExternerEingang, kTagWertungExternerEingang);
  text = AnsiString();
  return 4;
}

// Builds the rows from the current field values, so the set of rows depends on the two yes/no
// fields. The caller's newRow applies to the first row only; all later rows pass true.
void TQorReglerRaumTempMessung::BuildInfoWindow(TDrawGridSE* grid, TListView*, bool newRow, int col, int row) {
  QOR_TRACE("TQorReglerRaumTempMessung::BuildInfoWindow");
  namespace S = Sprqormodel;
  if (grid == nullptr) return;
  grid->SetColCount(GlobalParameterMode ? 3 : 2);
  qormodel::bindGridEvents(*grid, *this);
  AddRowComboBoxYes(grid, Text(S::SendenBeiAenderung), kTagSendenBeiAenderung, SendenBeiAenderung, 0, newRow);
  // The row is left out when sending on change is off, but the field keeps its value and Write
  // still stores it.
  if (SendenBeiAenderung == T_DB_EnumDataBasis::ebTrue) {
    AddRowSpinEditComma(grid, Text(S::SendenAenderungUmK), kTagSendenAenderungUm, 25.5, 0.2, 1, SendenAenderungUm, 1, 0,
                        true);
  }
  AddRowSpinEditComma(grid, Text(S::AbgleichwertK), kTagAbgleichwert, 12.7, -12.8, 1, Abgleichwert, 1, 0, true);
  AddRowSpinEdit(grid, Text(S::WertungExternerEingang), kTagWertungExternerEingang, 100, 0, 1, WertungExternerEingang,
                 0, true);
  AddRowComboBoxYes(grid, Text(S::Temperatursturzerkennung), kTagTemperatursturzerkennung, Temperatursturzerkennung, 0,
                    true);
  if (Temperatursturzerkennung == T_DB_EnumDataBasis::ebTrue) {
    // The number beside each text is the value that ItemValue returns in GridComboBoxChange and
    // that is stored, so reordering the texts is harmless while renumbering them would change the
    // meaning of saved records.
    std::list<TComboWert> sturz{{Text(S::Sturz3KProMin), 0}, {Text(S::Sturz4KProMin), 1}, {Text(S::Sturz5KProMin), 2}};
    AddRowComboBox(grid, Text(S::TemperatursturzerkennungNach), kTagTempSturzNach, sturz, TempSturzNach, 0, true);
    std::list<TComboWert> rueckkehr{
        {Text(S::Zeit30min), 0}, {Text(S::Zeit60min), 1}, {Text(S::Zeit90min), 2}, {Text(S::Zeit120min), 3}};
    AddRowComboBox(grid, Text(S::RueckkehrAusTemperatursturzerkennung), kTagRueckkehrTempSturz, rueckkehr,
                   RueckkehrTempSturz, 0, true);
  }
  // One coordinate of zero or more is enough to set the active cell; with both negative, the
  // selection is left alone.
  if (col >= 0 || row >= 0) MainHandle->SetActiveCell(col, row);
}

void TQorReglerRaumTempMessung::GridComboBoxChange(TObject* sender, TCell& cell, int col, int row) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridComboBoxChange");
  TDrawGridSEComboBox* combo = qormodel::comboEditor(sender);
  if (combo == nullptr) return;
  int neu = 0;
  switch (cell.Tag) {
    case kTagSendenBeiAenderung:
    case kTagTemperatursturzerkennung: {
      // The yes/no combo: its index is the value.
      if (!qormodel::selectedIndex(*combo, neu) || neu > 1) return;
      // One branch serves both yes/no rows through a reference to the field in question. An
      // unchanged choice returns before any write or refresh.
      TEnumBool& feld = cell.Tag == kTagSendenBeiAenderung ? SendenBeiAenderung : Temperatursturzerkennung;
      if (feld == neu) return;
      feld = static_cast<TEnumBool>(neu);
      qormodel::writeBack(*this);
      // Needed because these two fields decide which rows exist: switching
      // Temperatursturzerkennung from 0 to 1 adds the two rows for TempSturzNach and
      // RueckkehrTempSturz. The other combos do not alter the rows and skip this step.
      MainHandle->RefreshViews(col, row);
      MainHandle->RefreshOtherViews();
      break;
    }
    case kTagTempSturzNach:
      // The upper limit fits the read through lowByte in InitFromDB: 255 still passes, while 256
      // is turned away because it would not survive a reload.
      if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF || neu == TempSturzNach) return;
      TempSturzNach = static_cast<TEnumTempSturz>(neu);
      qormodel::writeBack(*this);
      MainHandle->RefreshOtherViews();
      break;
    case kTagRueckkehrTempSturz:
      if (!combo->ItemValue(neu) || neu < 0 || neu > 0xFF || neu == RueckkehrTempSturz) return;
      RueckkehrTempSturz = static_cast<TEnumReturnTempSturz>(neu);
      qormodel::writeBack(*this);
      MainHandle->RefreshOtherViews();
      break;
    default:
      break;
  }
}

// Spin edit values are taken over when the cell is left, not on each change, so a half-typed
// number is not stored. An editor that is no spin edit is ignored.
void TQorReglerRaumTempMessung::GridExitCell(TDrawGridSE*, TObject* editor, TCell& cell, int, int) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridExitCell");
  TZvSpinEdit* spin = qormodel::spinEditor(editor);
  if (spin == nullptr) return;
  switch (cell.Tag) {
    case kTagSendenAenderungUm:
    case kTagAbgleichwert: {
      double& feld = cell.Tag == kTagSendenAenderungUm ? SendenAenderungUm : Abgleichwert;
      // An exact comparison is enough here, as it only skips the write when the editor still holds
      // the field's value.
      if (spin->FloatValue == feld) return;
      feld = spin->FloatValue;
      break;
    }
    case kTagWertungExternerEingang:
      if (spin->GetPosition() == WertungExternerEingang) return;
      WertungExternerEingang = spin->GetPosition();
      break;
    default:
      // Combo rows and unknown tags leave here, so writeBack below runs only after a field has
      // really changed.
      return;
  }
  qormodel::writeBack(*this);
  MainHandle->RefreshOtherViews();
}

void TQorReglerRaumTempMessung::GridEditChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridEditChange");
}

void TQorReglerRaumTempMessung::GridEllipseClick(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridEllipseClick");
}

void TQorReglerRaumTempMessung::GridExit(TDrawGridSE*, TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridExit");
}

// Left without action because GridExitCell takes over the value once editing ends.
void TQorReglerRaumTempMessung::GridSpinEditChange(TObject*, TCell&, int, int) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridSpinEditChange");
}

void TQorReglerRaumTempMessung::GridSpinEditOverflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridSpinEditOverflow");
}

void TQorReglerRaumTempMessung::GridSpinEditUnderflow(TDrawGridSE*, TObject*, TCell&, int, int, double) {
  QOR_TRACE("TQorReglerRaumTempMessung::GridSpinEditUnderflow");
}
