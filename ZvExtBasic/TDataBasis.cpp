/*
 * Gives model objects their common behaviour: identity and position, exchange with the host's
 * records, rows of the property grid and global parameters. Write fills a record from the object,
 * while InitFromDB, Import, MivoImport and Einfuegen take selected columns back. The AddRow
 * methods for values build one editor cell and pass it to fillRow, which lays out the row
 * according to GlobalParameterMode. A choice made in that mode returns through
 * SetGlobalParameterValue into GlobalParameterMap, and ChangeParameter later decides from it
 * whether WriteParameter may assign. Many other methods are plain defaults with a fixed answer.
 */
#include "TDataBasis.h"

#include <climits>
#include <cmath>

#include "E_DataBasis.h"
#include "FormatSettings.h"
#include "Prompt.h"
#include "Sprmivobase.h"
#include "TComboBox.h"
#include "TComboWert.h"
#include "TDrawGridSE.h"
#include "TEibHandle.h"
#include "TImageList.h"
#include "TListView.h"
#include "TStringList.h"
#include "TZvSpinEdit.h"
#include "Trace.h"

namespace {

constexpr const char* kSourceFile = "DataBasis";

// The result of a message box as the Win32 button id.
int boxResult(platform::Answer answer) {
  switch (answer) {
    case platform::Answer::Ok:
      return 1;
    case platform::Answer::Cancel:
      return 2;
    case platform::Answer::Retry:
      return 4;
    case platform::Answer::Yes:
      return 6;
    case platform::Answer::No:
      return 7;
  }
  // Answers outside the five cases give 0, which is no Win32 button id.
  return 0;
}

}  // namespace

// Needs a host with an open device even when a handle is passed in, because the registry is
// checked first. A handle other than 0 is taken as given; 0 asks the registry for a new number, so
// 0 cannot be requested as a handle.
TDataBasis::TDataBasis(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : MainHandle(mainHandle) {
  QOR_TRACE("TDataBasis::TDataBasis");
  // Later methods call MainHandle without a null check and rely on this constructor having thrown
  // for a missing host.
  TEibHandle* registry = MainHandle != nullptr ? MainHandle->GetHandleRegistry() : nullptr;
  if (registry == nullptr) throw E_DataBasis(1, "HandleManagment not found", ObjectText, kSourceFile, __LINE__);
  Name = std::move(name);
  ParentHandle = parentHandle;
  if (handle != 0) {
    Handle = handle;
  } else {
    const int neu = registry->GetNew();
    // A negative number from the registry is refused here, before it can become the key of a
    // record.
    if (neu < 0) throw E_DataBasis(2, " New Handle is Invalid : " + IntToStr(neu), ObjectText, kSourceFile, __LINE__);
    Handle = neu;
  }
  PosId = 0;
  SystemHandle = systemHandle;
}

// Copies handle, parent and name only. Host, system handle, position id, mode flags and global
// parameters stay those of the target, and afterwards both objects answer to the same handle.
TDataBasis& TDataBasis::operator=(const TDataBasis& other) {
  QOR_TRACE("TDataBasis::operator=");
  if (this != &other) {
    Handle = other.Handle;
    ParentHandle = other.ParentHandle;
    Name = other.Name;
  }
  return *this;
}

TDataBasis::~TDataBasis() {
  QOR_TRACE("TDataBasis::~TDataBasis");
  ClearGlobalParameterMap();
}

void TDataBasis::BeginPrinting() {
  QOR_TRACE("TDataBasis::BeginPrinting");
  Printing = true;
}

void TDataBasis::EndPrinting() {
  QOR_TRACE("TDataBasis::EndPrinting");
  Printing = false;
}

// A plain flag, not a counter: after nested calls the first EndGlobalParameter ends the mode.
// While it is set, fillRow writes a third column and captions get no mark. Set it before the rows
// are built, since existing rows are not changed.
void TDataBasis::BeginGlobalParameter() {
  QOR_TRACE("TDataBasis::BeginGlobalParameter");
  GlobalParameterMode = true;
}

void TDataBasis::EndGlobalParameter() {
  QOR_TRACE("TDataBasis::EndGlobalParameter");
  GlobalParameterMode = false;
}

// Position ids below 1 count as not set and add no prefix. With PosId 3 and Name "Licht" the
// result is "[3] Licht", with PosId 0 it is "Licht".
AnsiString TDataBasis::GetName(bool withPosId) const {
  QOR_TRACE("TDataBasis::GetName");
  if (withPosId) {
    const int posId = GetPosId();
    if (posId >= 1) return "[" + IntToStr(posId) + "] " + Name;
  }
  return Name;
}

int TDataBasis::GetHelpIndex() {
  QOR_TRACE("TDataBasis::GetHelpIndex");
  return 10;
}

void TDataBasis::SetName(const AnsiString name) {
  QOR_TRACE("TDataBasis::SetName");
  Name = name;
}

void TDataBasis::SetParentHandle(const int parentHandle) {
  QOR_TRACE("TDataBasis::SetParentHandle");
  ParentHandle = parentHandle;
}

int TDataBasis::GetParentHandle() const {
  QOR_TRACE("TDataBasis::GetParentHandle");
  return ParentHandle;
}

TDataBasis::IHostWindow* TDataBasis::GetMainHandle() {
  QOR_TRACE("TDataBasis::GetMainHandle");
  return MainHandle;
}

// Translates the object's three handles through the registry, all or none. The results wait in
// locals until every lookup has succeeded, so an exception leaves the object as it was and the
// answer is false.
bool TDataBasis::KonvertHandle(TEibHandle* registry) {
  QOR_TRACE("TDataBasis::KonvertHandle");
  if (registry == nullptr) return false;
  int handle = 0;
  int parentHandle = 0;
  int systemHandle = 0;
  try {
    handle = registry->Get_E(Handle);
    // 0 means no parent or no system and stays 0 without a lookup. The object's own handle is
    // looked up in any case.
    parentHandle = ParentHandle != 0 ? registry->Get_E(ParentHandle) : 0;
    systemHandle = SystemHandle != 0 ? registry->Get_E(SystemHandle) : 0;
  } catch (...) {
    return false;
  }
  Handle = handle;
  ParentHandle = parentHandle;
  SystemHandle = systemHandle;
  return true;
}

bool TDataBasis::AllowDelete() {
  QOR_TRACE("TDataBasis::AllowDelete");
  return true;
}

bool TDataBasis::AddObjekt2NeededList(int) {
  QOR_TRACE("TDataBasis::AddObjekt2NeededList");
  return false;
}

bool TDataBasis::IsVisible() {
  QOR_TRACE("TDataBasis::IsVisible");
  return true;
}

void TDataBasis::UpdateGrid(TDrawGridSE*, TListView*) { QOR_TRACE("TDataBasis::UpdateGrid"); }

void TDataBasis::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TDataBasis::Write");
  datensatz.Handle = Handle;
  // Stored as a short, while Einfuegen and MivoImport compare it with the int from GetTyp. Type
  // numbers must therefore fit into 16 signed bits to be recognised again.
  datensatz.Typ = static_cast<short>(GetTyp());
  // Cuts the link to an extra record. GetNewNebenDatensatz sets Next, so it has to be called after
  // Write, not before.
  datensatz.Next = 0;
  datensatz.Name = Name;
  datensatz.Parent = ParentHandle;
  datensatz.System = SystemHandle;
  // Param1 carries the position id; InitFromDB, Import and MivoImport read it back from this
  // column, so it must not be reused for another value.
  datensatz.Param1 = PosId;
  // The notice is posted, so the caller can still fill further columns of the record in the same
  // handler before the host acts on it.
  MainHandle->DataChanged();
}

void TDataBasis::SetPosId(int posId) {
  QOR_TRACE("TDataBasis::SetPosId");
  PosId = posId;
}

// Exchanges the position ids of two objects. The own id is saved first because the next call
// overwrites it: 2 and 5 become 5 and 2. Null throws before anything changes, and passing the
// object itself leaves its id as it is.
void TDataBasis::SetPosId(TDataBasis* other) {
  QOR_TRACE("TDataBasis::SetPosId");
  if (other == nullptr) throw E_DataBasis(0, "Error: change PositionsId", ObjectText, kSourceFile, __LINE__);
  const int eigene = PosId;
  SetPosId(other->GetPosId());
  other->SetPosId(eigene);
}

int TDataBasis::GetPosId() const {
  QOR_TRACE("TDataBasis::GetPosId");
  return PosId;
}

bool TDataBasis::DatenAbgleich(bool, bool) {
  QOR_TRACE("TDataBasis::DatenAbgleich");
  return true;
}

// Compares the object's own handle and looks no further; GetDataPointerFromHandle asks the host
// about other objects.
TDataBasis* TDataBasis::GetPointerFromHandle(int handle) {
  QOR_TRACE("TDataBasis::GetPointerFromHandle");
  return handle == Handle ? this : nullptr;
}

// Shows a message box with the caption as title and answers the button id, 1 for Ok. CountChild,
// GetFirstChild and GetNextChild drop that id and answer -1.
int TDataBasis::notImplemented(const char* caption) {
  QOR_TRACE("TDataBasis::notImplemented");
  return boxResult(platform::messageBox("Fkt nicht implementiert!!!", caption, platform::Buttons::Ok));
}

int TDataBasis::DeleteDBEntry() {
  QOR_TRACE("TDataBasis::DeleteDBEntry");
  return notImplemented("int TDataBasis::DeleteDBEntry()");
}

int TDataBasis::DeleteDS() {
  QOR_TRACE("TDataBasis::DeleteDS");
  return MainHandle->DeleteDatenSatz(SystemHandle, ParentHandle, Handle);
}

// The default for links is refusal: RemoveLink, AllowLink and SetLink ignore the object and answer
// false, so null does no harm here.
bool TDataBasis::RemoveLink(TDataBasis*) {
  QOR_TRACE("TDataBasis::RemoveLink");
  return false;
}

bool TDataBasis::AllowLink(TDataBasis*) {
  QOR_TRACE("TDataBasis::AllowLink");
  return false;
}

// Leaves the decision to AllowChild, which gets the type of the dragged object and not the object
// itself. Null is refused before the type is read.
bool TDataBasis::AllowDrop(TDataBasis* dragged) {
  QOR_TRACE("TDataBasis::AllowDrop");
  return dragged != nullptr && AllowChild(dragged->GetTyp());
}

void TDataBasis::Drop(TDataBasis*) { QOR_TRACE("TDataBasis::Drop"); }

bool TDataBasis::SetLink(TDataBasis*) {
  QOR_TRACE("TDataBasis::SetLink");
  return false;
}

int TDataBasis::HasMember(bool) {
  QOR_TRACE("TDataBasis::HasMember");
  return 0;
}

TDataBasis* TDataBasis::GetMember(int, bool) {
  QOR_TRACE("TDataBasis::GetMember");
  return nullptr;
}

// Empties the two views and adds nothing. Either pointer may be null, and the other view is still
// cleared. The flag and the two numbers have no effect here.
void TDataBasis::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool, int, int) {
  QOR_TRACE("TDataBasis::BuildInfoWindow");
  if (grid != nullptr) grid->Clear();
  if (list != nullptr) list->Items.Clear();
}

// Takes the position id only. Name and handles are not read from the record, so they must already
// be right, for example from the constructor.
void TDataBasis::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TDataBasis::InitFromDB");
  SetPosId(datensatz.Param1);
}

bool TDataBasis::AllowIdMove() {
  QOR_TRACE("TDataBasis::AllowIdMove");
  return false;
}

bool TDataBasis::AllowNameEdit() {
  QOR_TRACE("TDataBasis::AllowNameEdit");
  return true;
}

// Walks the records in ascending key order and takes the name of the first one with the object's
// own type. Later records of that type are ignored; without a match nothing changes and the answer
// is false.
bool TDataBasis::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TDataBasis::Einfuegen");
  const int typ = GetTyp();
  for (const auto& entry : daten) {
    if (entry.second.Typ == typ) {
      Name = entry.second.Name;
      return true;
    }
  }
  return false;
}

// Selects the record as Einfuegen does, but takes over the position id from Param1 as well as the
// name.
bool TDataBasis::MivoImport(std::map<int, TDatenStruktur>& daten, bool) {
  QOR_TRACE("TDataBasis::MivoImport");
  const int typ = GetTyp();
  for (const auto& entry : daten) {
    if (entry.second.Typ == typ) {
      Name = entry.second.Name;
      PosId = entry.second.Param1;
      return true;
    }
  }
  return false;
}

bool TDataBasis::ModifyObject(int value, int displayOrder, int positionOffset, bool ask) {
  QOR_TRACE("TDataBasis::ModifyObject");
  // Value and displayOrder change places in this call. Both are int, so the compiler would not
  // notice a mix-up.
  return MainHandle->DeviceServices().AddEtsObjectByDisplayOrder(this, displayOrder, value, positionOffset, ask);
}

// Copies the first record of the object's own type to out, or throws. A missing store and a filter
// without a result report a missing source; an empty result reports that there are no valid data.
// The prefix opens the message, so the user sees which object failed.
void TDataBasis::firstRecordOfType(TDatenManager<TDatenStruktur>* store, const AnsiString& prefix,
                                   TDatenStruktur& out) {
  QOR_TRACE("TDataBasis::firstRecordOfType");
  const AnsiString keineDaten = prefix + Sprmivobase::Text(Sprmivobase::KeineGueltigenDaten);
  // The unique_ptr releases the filtered set on return and also when one of the throws below is
  // taken.
  std::unique_ptr<TDatenManager<TDatenStruktur>> gefiltert(store != nullptr ? store->Filter("Typ", GetTyp()) : nullptr);
  if (!gefiltert) {
    throw E_DataBasis(3, prefix + Sprmivobase::Text(Sprmivobase::ImportQuelleFehlt), ObjectText, kSourceFile, __LINE__);
  }
  if (gefiltert->Count() == 0) throw E_DataBasis(3, keineDaten, ObjectText, kSourceFile, __LINE__);
  const TDatenStruktur* first = gefiltert->GetFirst();
  if (first == nullptr) throw E_DataBasis(3, keineDaten, ObjectText, kSourceFile, __LINE__);
  // The record comes from the filtered set, which ends with this function, so it is copied rather
  // than handed out by pointer.
  out = *first;
}

// Checks that the store holds a record of this type and leaves the object unchanged. Failure is
// reported by an exception from firstRecordOfType, not by false.
bool TDataBasis::Paste(TDatenManager<TDatenStruktur>* store, AnsiString&) {
  QOR_TRACE("TDataBasis::Paste");
  TDatenStruktur first;
  firstRecordOfType(store, GetName(true) + ":\n", first);
  return true;
}

bool TDataBasis::Reset(AnsiString&) {
  QOR_TRACE("TDataBasis::Reset");
  return true;
}

// A handle above 0 picks exactly that record, whatever its type; 0 or less takes the first record
// of the object's own type. All throws come before the first assignment, so a failed import leaves
// the object unchanged.
bool TDataBasis::Import(TDatenManager<TDatenStruktur>* store, bool, bool, AnsiString&, int handle) {
  QOR_TRACE("TDataBasis::Import");
  const AnsiString prefix = GetName(true) + ":\n";
  TDatenStruktur datensatz;
  if (handle > 0) {
    if (store == nullptr) {
      throw E_DataBasis(3, prefix + Sprmivobase::Text(Sprmivobase::ImportQuelleFehlt), ObjectText, kSourceFile,
                        __LINE__);
    }
    if (!store->FindDatensatz("Handle", handle, datensatz)) {
      // The text ends in "Handle:", so the number is simply appended; handle 17 gives "Handle:17"
      // on the last line.
      throw E_DataBasis(3, prefix + Sprmivobase::Text(Sprmivobase::DatensatzNichtGefunden) + IntToStr(handle),
                        ObjectText, kSourceFile, __LINE__);
    }
  } else {
    firstRecordOfType(store, prefix, datensatz);
  }
  // Position id and parent are taken over. Name, handle and system handle stay as they are.
  SetPosId(datensatz.Param1);
  ParentHandle = datensatz.Parent;
  return true;
}

// The storage position is the position id itself: SetSpeicherPosition changes what GetPosId and
// the prefix of GetName show.
int TDataBasis::GetSpeicherPosition() {
  QOR_TRACE("TDataBasis::GetSpeicherPosition");
  return PosId;
}

void TDataBasis::SetSpeicherPosition(int position) {
  QOR_TRACE("TDataBasis::SetSpeicherPosition");
  SetPosId(position);
}

bool TDataBasis::GlobalParameterEnabled() {
  QOR_TRACE("TDataBasis::GlobalParameterEnabled");
  return false;
}

// Sets this one parameter and does not touch those that depend on it. True means that the id is
// known, even when the value was already set.
bool TDataBasis::SetGlobalParameterValue(int id, tagEnumGlobalParameterValue value) {
  QOR_TRACE("TDataBasis::SetGlobalParameterValue");
  TGlobalParameter* p = GetGlobalParameterData(id);
  if (p == nullptr) return false;
  if (p->GetValue() != value) p->SetValue(value);
  return true;
}

// Takes the choice from the combo and passes it on to the dependent parameters. The results of
// both calls are dropped, so true says that the combo held a valid choice, not that the id is in
// the map.
bool TDataBasis::SetGlobalParameterValue(int id, TComboBox* combo) {
  QOR_TRACE("TDataBasis::SetGlobalParameterValue");
  if (id < 0 || combo == nullptr) return false;
  // Only the two choices of the combo are values; no selection changes nothing.
  if (combo->ItemIndex != gpvNichtAendern && combo->ItemIndex != gpvAendern) return false;
  // The item index is used directly as the enum value. It fits because
  // ChangeToComboBoxGlobalParameter fills the combo in that order.
  const auto value = static_cast<tagEnumGlobalParameterValue>(combo->ItemIndex);
  SetGlobalParameterValue(id, value);
  SetGlobalParameterDependenciesToValue(id, value);
  return true;
}

// True as soon as one parameter is set to change. GetEnabled is not asked here, unlike in
// ChangeParameter.
bool TDataBasis::ChangeGlobalParameter() {
  QOR_TRACE("TDataBasis::ChangeGlobalParameter");
  for (const auto& entry : GlobalParameterMap) {
    if (entry.second->GetValue() == gpvAendern) return true;
  }
  return false;
}

int TDataBasis::WriteGlobalParameter(TDatenManager<TDatenStruktur>*, TDatenStruktur*, AnsiString&) {
  QOR_TRACE("TDataBasis::WriteGlobalParameter");
  return 1;
}

int TDataBasis::GetHandle() const {
  QOR_TRACE("TDataBasis::GetHandle");
  return Handle;
}

int TDataBasis::GetSystemHandle() const {
  QOR_TRACE("TDataBasis::GetSystemHandle");
  return SystemHandle;
}

TDataBasis* TDataBasis::GetDataPointerFromHandle(int handle) {
  QOR_TRACE("TDataBasis::GetDataPointerFromHandle");
  return MainHandle->GetDataPointer(handle);
}

bool TDataBasis::GetPointerFromDatentyp(Datentyp typ, std::list<TDataBasis*>& objects, TDataBasis* from) {
  QOR_TRACE("TDataBasis::GetPointerFromDatentyp");
  return MainHandle->DeviceServices().GetPointerFromDatentyp(this, typ, from, objects);
}

// May add a record to the device data when none matches. Use FindDatensatz where a missing record
// should simply give null.
TDatenStruktur* TDataBasis::GetDatensatz(int systemHandle, int recordHandle) {
  QOR_TRACE("TDataBasis::GetDatensatz");
  return MainHandle->GetDatenSatzByHandle(systemHandle, recordHandle);
}

TDatenStruktur* TDataBasis::FindDatensatz(int systemHandle, int recordHandle) {
  QOR_TRACE("TDataBasis::FindDatensatz");
  return MainHandle->FindDatenSatz(systemHandle, IHostWindow::kAnyParent, recordHandle);
}

// Supplies the extra record chained to datensatz through Next. With Next 0 the host creates a
// record with Handle 0 under this object; a new number, say 41, then goes into both Next and the
// new Handle. A later call with Next 41 finds the same record again.
TDatenStruktur* TDataBasis::GetNewNebenDatensatz(TDatenStruktur& datensatz) {
  QOR_TRACE("TDataBasis::GetNewNebenDatensatz");
  TDatenStruktur* neben = MainHandle->GetDatenSatz(SystemHandle, Handle, datensatz.Next);
  if (neben == nullptr) return nullptr;
  // Handle 0 marks a record that has no number yet. If no number can be had, the exception comes
  // before Next is changed, and the next call finds the same unnumbered record.
  if (neben->Handle == 0) {
    TEibHandle* registry = MainHandle->GetHandleRegistry();
    if (registry == nullptr) throw E_DataBasis(1, "HandleManagment not found", ObjectText, kSourceFile, __LINE__);
    const int neu = registry->GetNew();
    if (neu < 0) throw E_DataBasis(2, " New Handle is Invalid : " + IntToStr(neu), ObjectText, kSourceFile, __LINE__);
    datensatz.Next = neu;
    neben->Handle = neu;
  }
  // These columns are written again on every call, also for a record found by its Next, so its
  // name follows a renamed object. Other columns keep their content.
  neben->Typ = 2;
  neben->Name = "Next from " + GetName(false) + " " + IntToStr(Handle);
  // The extra record hangs under this object's handle, not under its parent.
  // RecordStore::eraseWithChain looks for it there.
  neben->Parent = Handle;
  neben->System = SystemHandle;
  return neben;
}

int TDataBasis::CountChild() {
  QOR_TRACE("TDataBasis::CountChild");
  notImplemented("int TDataBasis::CountChild()");
  return -1;
}

int TDataBasis::GetFirstChild() {
  QOR_TRACE("TDataBasis::GetFirstChild");
  notImplemented("TDataBasis::GetFirstChild()");
  return -1;
}

int TDataBasis::GetNextChild() {
  QOR_TRACE("TDataBasis::GetNextChild");
  notImplemented("int TDataBasis::GetNextChild()");
  return -1;
}

int TDataBasis::DeleteDBDatensatz(int) {
  QOR_TRACE("TDataBasis::DeleteDBDatensatz");
  return notImplemented("int TDataBasis::DeleteDBDatensatz()");
}

// Property-grid rows.

int TDataBasis::rowQuickHelp(int tag, int quickHelp) const {
  QOR_TRACE("TDataBasis::rowQuickHelp");
  // An explicit index of 1 or more wins; otherwise the index follows from the tag. With tag 12 and
  // an offset of 100 the row gets 112, with quickHelp 7 it gets 7.
  return quickHelp >= 1 ? quickHelp : tag + GetQuickHelpIndexOffset();
}

// Answers the index of the last row, after adding one if asked. A grid with 3 rows grows to 4 and
// gives 3. Without newRow the last row is overwritten, so the grid must already have one, or the
// index would be -1.
int TDataBasis::beginRow(TDrawGridSE* grid, bool newRow) {
  QOR_TRACE("TDataBasis::beginRow");
  if (newRow) grid->SetRowCount(grid->GetRowCount() + 1);
  return grid->GetRowCount() - 1;
}

void TDataBasis::fillRow(TDrawGridSE* grid, const AnsiString& caption, int tag, int quickHelp, bool newRow,
                         TCell editor, const AnsiString& shown) {
  QOR_TRACE("TDataBasis::fillRow");
  const int qh = rowQuickHelp(tag, quickHelp);
  const int row = beginRow(grid, newRow);

  TCell captionCell;
  captionCell.Kind = TCell::ctText;
  captionCell.Tag = tag;
  captionCell.QuickHelpIndex = qh;
  // The tag serves as the id of the global parameter too, here and for the choice in the third
  // column. A row's tag must therefore equal the id its parameter was inserted with.
  captionCell.Text = ShowGlobalParameterTag(caption, tag);
  grid->SetCell(0, row, captionCell);

  // Normal mode: caption and editor, two columns. The editor was passed by value, so setting its
  // tag and help index leaves the caller's cell alone.
  if (!GlobalParameterMode) {
    editor.Tag = tag;
    editor.QuickHelpIndex = qh;
    grid->SetCell(1, row, editor);
    return;
  }
  // In global-parameter mode the editor is left out and its value appears as plain text, so that
  // the third column alone takes input.
  TCell value;
  value.Kind = TCell::ctText;
  value.Tag = tag;
  value.QuickHelpIndex = qh;
  value.Text = shown;
  grid->SetCell(1, row, value);

  TCell choice;
  choice.Kind = TCell::ctText;
  choice.Tag = tag;
  choice.QuickHelpIndex = qh;
  choice.Text = Sprmivobase::Text(Sprmivobase::GlobalParameterZelle);
  // The cell starts as text and turns into a combo box only for a known and enabled parameter;
  // other rows keep the plain cell.
  ChangeToComboBoxGlobalParameter(&choice, tag);
  grid->SetCell(2, row, choice);
}

void TDataBasis::addListRow(TDrawGridSE* grid, const AnsiString& caption, int tag, TCell::TEnumCellType kind,
                            std::list<TComboWert>& werte, TImageList* images, int value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::addListRow");
  TCell combo;
  combo.Kind = kind;
  if (images != nullptr) combo.Images = *images;
  for (const TComboWert& wert : werte) {
    // Image combos get the whole entry, plain ones just its text and value.
    if (kind == TCell::ctComboBoxImage) {
      combo.AddObject(wert);
    } else {
      combo.AddObject(wert.Text, wert.Value);
    }
    // Matches by value, not by position. If no entry has the value, no text is set here; if
    // several have it, the last one gives the text.
    if (wert.Value == value) combo.Text = wert.Text;
  }
  // Receives the value as well, after the entries have been added. For {"Ja", 1}, {"Nein", 0} and
  // value 1 the text is "Ja", though that entry stands at position 0.
  combo.AddObjectItemIndex(value);
  fillRow(grid, caption, tag, quickHelp, newRow, combo, combo.Text);
}

void TDataBasis::AddRowComboBox(TDrawGridSE* grid, const AnsiString& caption, int tag, std::list<TComboWert>& werte,
                                int value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBox");
  if (grid == nullptr) return;
  addListRow(grid, caption, tag, TCell::ctComboBox, werte, nullptr, value, quickHelp, newRow);
}

// Unlike the overload with TComboWert entries, this one selects by position in the list. A null
// list gives a combo without entries, and then no index is valid.
void TDataBasis::AddRowComboBox(TDrawGridSE* grid, const AnsiString& caption, int tag, TStringList* liste, int index,
                                int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBox");
  if (grid == nullptr) return;
  TCell combo;
  combo.Kind = TCell::ctComboBox;
  if (liste != nullptr) {
    for (const AnsiString& text : liste->items()) combo.AddItem(text);
  }
  // An index outside the list selects nothing and shows no text.
  if (index >= 0 && index < combo.ItemCount()) {
    combo.ItemIndex = index;
    combo.Text = combo.ItemText(index);
  }
  fillRow(grid, caption, tag, quickHelp, newRow, combo, combo.Text);
}

void TDataBasis::AddRowComboBoxImage(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                     std::list<TComboWert>& werte, TImageList* images, bool, bool, int value,
                                     int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxImage");
  if (grid == nullptr) return;
  addListRow(grid, caption, tag, TCell::ctComboBoxImage, werte, images, value, quickHelp, newRow);
}

// The position of a text id in textIds is the index that selects it. The local list may end with
// this call because AddRowComboBox hands its texts to the cell and does not store the pointer.
void TDataBasis::addTextsRow(TDrawGridSE* grid, const AnsiString& caption, int tag, std::initializer_list<int> textIds,
                             int index, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::addTextsRow");
  TStringList liste;
  for (int id : textIds) liste.Add(Sprmivobase::Text(id));
  AddRowComboBox(grid, caption, tag, &liste, index, quickHelp, newRow);
}

// The value is used as the list index, so the text for 0 has to come first: 0 shows "Nein", 1
// shows "Ja". The On, Enable and Telegram rows follow the same rule.
void TDataBasis::AddRowComboBoxYes(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                   T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxYes");
  addTextsRow(grid, caption, tag, {Sprmivobase::Nein, Sprmivobase::Ja}, value, quickHelp, newRow);
}

void TDataBasis::AddRowComboBoxOn(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                  T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxOn");
  addTextsRow(grid, caption, tag, {Sprmivobase::Aus, Sprmivobase::Ein}, value, quickHelp, newRow);
}

void TDataBasis::AddRowComboBoxEnable(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                      T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxEnable");
  addTextsRow(grid, caption, tag, {Sprmivobase::Gesperrt, Sprmivobase::Freigegeben}, value, quickHelp, newRow);
}

void TDataBasis::AddRowComboBoxTelegram(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                        T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxTelegram");
  // The ids stand in descending order, 207 before 206, because the text for value 0 must be at
  // index 0.
  addTextsRow(grid, caption, tag, {Sprmivobase::NullTelegramm, Sprmivobase::EinsTelegramm}, value, quickHelp, newRow);
}

// The List variants store a value with each text and select by it, so the display order is free:
// "Ja" comes first here and still carries 1.
void TDataBasis::AddRowComboBoxYesList(TDrawGridSE* grid, const AnsiString& caption, int tag, int value, int quickHelp,
                                       bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxYesList");
  std::list<TComboWert> werte{{Sprmivobase::Text(Sprmivobase::Ja), 1}, {Sprmivobase::Text(Sprmivobase::Nein), 0}};
  AddRowComboBox(grid, caption, tag, werte, value, quickHelp, newRow);
}

void TDataBasis::AddRowComboBoxTelegramList(TDrawGridSE* grid, const AnsiString& caption, int tag, int value,
                                            int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxTelegramList");
  std::list<TComboWert> werte{{Sprmivobase::Text(Sprmivobase::NullTelegramm), 0},
                              {Sprmivobase::Text(Sprmivobase::EinsTelegramm), 1}};
  AddRowComboBox(grid, caption, tag, werte, value, quickHelp, newRow);
}

void TDataBasis::AddRowComboBoxOnList(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                      T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxOnList");
  std::list<TComboWert> werte{{Sprmivobase::Text(Sprmivobase::Ein), 1}, {Sprmivobase::Text(Sprmivobase::Aus), 0}};
  AddRowComboBox(grid, caption, tag, werte, value, quickHelp, newRow);
}

void TDataBasis::AddRowComboBoxEnableList(TDrawGridSE* grid, const AnsiString& caption, int tag,
                                          T_DB_EnumDataBasis::TEnumBool value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowComboBoxEnableList");
  std::list<TComboWert> werte{{Sprmivobase::Text(Sprmivobase::Freigegeben), 1},
                              {Sprmivobase::Text(Sprmivobase::Gesperrt), 0}};
  AddRowComboBox(grid, caption, tag, werte, value, quickHelp, newRow);
}

// The length limit belongs to the edit cell, so it has no effect in global-parameter mode, where
// fillRow shows just the text.
void TDataBasis::AddRowEditFeld(TDrawGridSE* grid, const AnsiString& caption, int tag, const AnsiString& text,
                                int quickHelp, bool newRow, int maxLength) {
  QOR_TRACE("TDataBasis::AddRowEditFeld");
  if (grid == nullptr) return;
  TCell edit;
  edit.Kind = TCell::ctEdit;
  edit.Text = text;
  edit.MaxLength = maxLength;
  fillRow(grid, caption, tag, quickHelp, newRow, edit, text);
}

void TDataBasis::AddRowEllipse(TDrawGridSE* grid, const AnsiString& caption, int tag, const AnsiString& text,
                               int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowEllipse");
  if (grid == nullptr) return;
  TCell ellipse;
  ellipse.Kind = TCell::ctEllipse;
  ellipse.Text = text;
  // The cell receives the address of this object, so code that uses Data needs the object to be
  // alive; rebuild or clear the grid before deleting it.
  ellipse.Data = this;
  ellipse.DataFlag = 1;
  fillRow(grid, caption, tag, quickHelp, newRow, ellipse, text);
}

void TDataBasis::AddRowTextFeld(TDrawGridSE* grid, const AnsiString& caption, int tag, const AnsiString& text,
                                int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowTextFeld");
  if (grid == nullptr) return;
  TCell cell;
  cell.Kind = TCell::ctText;
  cell.Text = text;
  fillRow(grid, caption, tag, quickHelp, newRow, cell, text);
}

// Limits and value are stored as short, so callers must stay between -32768 and 32767; 40000 would
// become -25536. The maximum comes before the minimum in the argument list, and both are int, so a
// swap compiles.
void TDataBasis::AddRowSpinEdit(TDrawGridSE* grid, const AnsiString& caption, int tag, int max, int min, int increment,
                                int value, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowSpinEdit");
  if (grid == nullptr) return;
  TCell spin;
  spin.Kind = TCell::ctSpinEdit;
  spin.MaxValue = static_cast<short>(max);
  spin.MinValue = static_cast<short>(min);
  spin.Value = static_cast<short>(value);
  spin.Increment = increment;
  spin.Text = IntToStr(spin.Value);
  fillRow(grid, caption, tag, quickHelp, newRow, spin, IntToStr(value));
}

// Limits and value stay double here and are not cut to 16 bits. The step is still an int. The text
// comes from FloatToStr without the number of decimals, so it is not rounded to them.
void TDataBasis::AddRowSpinEditComma(TDrawGridSE* grid, const AnsiString& caption, int tag, double max, double min,
                                     int increment, double value, int decimals, int quickHelp, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowSpinEditComma");
  if (grid == nullptr) return;
  TCell spin;
  spin.Kind = TCell::ctSpinEdit;
  spin.Comma = true;
  spin.FloatMax = max;
  spin.FloatMin = min;
  spin.Increment = increment;
  spin.FloatValue = value;
  spin.Decimals = decimals;
  spin.Text = FloatToStr(value);
  fillRow(grid, caption, tag, quickHelp, newRow, spin, spin.Text);
}

// Builds its row without fillRow: no editor, no help index and no mark in the caption. Tag and
// open or closed state sit on the title cell; the text cell beside it has no tag.
void TDataBasis::AddRowCaption(TDrawGridSE* grid, int tag, const AnsiString& title, const AnsiString& text,
                               TCell::TEnumGroupTitleState state, bool newRow) {
  QOR_TRACE("TDataBasis::AddRowCaption");
  if (grid == nullptr) return;
  const int row = beginRow(grid, newRow);
  TCell titleCell;
  titleCell.Kind = TCell::ctGroupTitle;
  titleCell.Font.Bold = true;
  titleCell.Text = title;
  titleCell.Tag = tag;
  titleCell.GroupTitleState = state;
  grid->SetCell(0, row, titleCell);

  TCell textCell;
  textCell.Kind = TCell::ctText;
  textCell.Font.Bold = true;
  textCell.Text = "  " + text;
  grid->SetCell(1, row, textCell);

  // In this mode rows have a third column; a title has nothing to choose there and gets an empty
  // text cell.
  if (GlobalParameterMode) {
    TCell choice;
    choice.Kind = TCell::ctText;
    choice.Tag = tag;
    grid->SetCell(2, row, choice);
  }
}

// Switches between open and closed and reports whether it did. Any other state is left alone and
// gives false, so the caller can tell that nothing has to be redrawn.
bool TDataBasis::ChangeGroupTitleState(TCell::TEnumGroupTitleState& state) {
  QOR_TRACE("TDataBasis::ChangeGroupTitleState");
  if (state == TCell::gtsClosed) {
    state = TCell::gtsOpen;
    return true;
  }
  if (state == TCell::gtsOpen) {
    state = TCell::gtsClosed;
    return true;
  }
  return false;
}

bool TDataBasis::SetValidSpinEditPosition(TZvSpinEdit* spinEdit) {
  QOR_TRACE("TDataBasis::SetValidSpinEditPosition");
  if (spinEdit == nullptr) return false;
  const int increment = spinEdit->Increment;
  // Increment 0 has no multiples to snap to.
  if (increment == 0 || increment < -32767 || increment > 32767) return false;
  // Multiples are counted from 0, not from the minimum of the spin edit. Dividing as double keeps
  // the fraction needed for rounding.
  const double q = static_cast<double>(spinEdit->GetPosition()) / increment;
  // The cast cuts towards zero, so half a step is added away from zero first. With increment 5,
  // position 12 gives 2.4 and then 10, 13 gives 2.6 and then 15, and -13 gives -15.
  long long n = static_cast<long long>(q >= 0 ? q + 0.5 : q - 0.5);
  // The nearest multiple beyond 16 bits would wrap: take the last one that fits.
  while (n * increment > SHRT_MAX) n += increment > 0 ? -1 : 1;
  while (n * increment < SHRT_MIN) n += increment > 0 ? 1 : -1;
  // The product now fits into a short. With increment 100, position 32767 rounds to 328, is taken
  // back to 327 and gives 32700.
  spinEdit->SetPosition(static_cast<short>(n * increment));
  return true;
}

// Turns a decimal number into a scaled int, with halves rounded away from zero: 1.25 with 1
// decimal becomes 12.5 and then 13, and -1.25 becomes -13.
int TDataBasis::MakeDoubleToInt(double value, int decimals) {
  QOR_TRACE("TDataBasis::MakeDoubleToInt");
  const double scaled = value * std::pow(10.0, decimals);
  const double rounded = std::trunc(value > 0 ? scaled + 0.5 : scaled - 0.5);
  // NaN must be caught before the limits, because its comparisons are false and it would reach the
  // cast. Converting a double that an int cannot hold is undefined, so values out of range,
  // infinities included, stop at INT_MAX or INT_MIN.
  if (std::isnan(rounded)) return 0;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(rounded);
}

// The way back from MakeDoubleToInt: 13 with 1 decimal gives 1.3. What rounding removed does not
// return, so 1.25 comes back as 1.3.
double TDataBasis::MakeIntToDouble(int value, int decimals) {
  QOR_TRACE("TDataBasis::MakeIntToDouble");
  return value / std::pow(10.0, decimals);
}

// Global parameters.

bool TDataBasis::InsertGlobalParameterDataIntoMap(int id, std::unique_ptr<TGlobalParameter> p) {
  QOR_TRACE("TDataBasis::InsertGlobalParameterDataIntoMap");
  if (id < 0) return false;
  // Takes ownership. An entry with the same id is destroyed, and pointers obtained for it earlier
  // become invalid. The parameter must not be null, since ChangeGlobalParameter uses every entry
  // without a check.
  GlobalParameterMap[id] = std::move(p);
  return true;
}

// The pointer remains owned by the map and is good until the entry is replaced or the map is
// cleared. Negative or unknown ids give null.
TGlobalParameter* TDataBasis::GetGlobalParameterData(int id) {
  QOR_TRACE("TDataBasis::GetGlobalParameterData");
  if (id < 0) return nullptr;
  auto it = GlobalParameterMap.find(id);
  return it == GlobalParameterMap.end() ? nullptr : it->second.get();
}

void TDataBasis::ClearGlobalParameterMap() {
  QOR_TRACE("TDataBasis::ClearGlobalParameterMap");
  GlobalParameterMap.clear();
}

// Goes one level deep: the dependents are set by the plain overload, which does not follow their
// own lists. Two parameters that name each other therefore cannot cause endless recursion.
bool TDataBasis::SetGlobalParameterDependenciesToValue(int id, tagEnumGlobalParameterValue value) {
  QOR_TRACE("TDataBasis::SetGlobalParameterDependenciesToValue");
  TGlobalParameter* p = GetGlobalParameterData(id);
  if (p == nullptr) return false;
  for (int dependent : p->GetDependencyList()) {
    // The parameter itself is skipped if its own list names it, and a dependent id that is not in
    // the map is passed over without an error.
    if (dependent != id) SetGlobalParameterValue(dependent, value);
  }
  return true;
}

// The gate for the WriteParameter overloads: the parameter must be known, enabled and set to
// change. An object without global parameters answers false for every id.
bool TDataBasis::ChangeParameter(int id) {
  QOR_TRACE("TDataBasis::ChangeParameter");
  if (GlobalParameterMap.empty()) return false;
  TGlobalParameter* p = GetGlobalParameterData(id);
  return p != nullptr && p->GetEnabled() && p->GetValue() == gpvAendern;
}

// Assigns only if ChangeParameter allows it for this id; otherwise the target keeps its value and
// the caller gets no sign of it. The overloads for text and bool work the same way.
void TDataBasis::WriteParameter(int& target, int value, int id) {
  QOR_TRACE("TDataBasis::WriteParameter");
  if (ChangeParameter(id)) target = value;
}

void TDataBasis::WriteParameter(AnsiString& target, AnsiString value, int id) {
  QOR_TRACE("TDataBasis::WriteParameter");
  if (ChangeParameter(id)) target = std::move(value);
}

void TDataBasis::WriteParameter(bool& target, bool value, int id) {
  QOR_TRACE("TDataBasis::WriteParameter");
  if (ChangeParameter(id)) target = value;
}

bool TDataBasis::ShowGlobalParameterTag() {
  QOR_TRACE("TDataBasis::ShowGlobalParameterTag");
  return MainHandle->ShowGlobalParameterTag();
}

// Puts the marker text before captions of enabled parameters, so "Zeit" becomes "* Zeit". This
// happens outside global-parameter mode and only if the host's option is on; within the mode
// fillRow offers the choice in the third column instead.
AnsiString TDataBasis::ShowGlobalParameterTag(AnsiString caption, int id) {
  QOR_TRACE("TDataBasis::ShowGlobalParameterTag");
  const bool hostShows = ShowGlobalParameterTag();
  if (!GlobalParameterMode && hostShows && !GlobalParameterMap.empty()) {
    const TGlobalParameter* p = GetGlobalParameterData(id);
    if (p != nullptr && p->GetEnabled()) return Sprmivobase::Text(Sprmivobase::GlobalParameterMarke) + caption;
  }
  return caption;
}

// Turns a prepared text cell into the choice between leaving and changing a parameter. The cell
// stays as it was for null, unknown or disabled parameters.
void TDataBasis::ChangeToComboBoxGlobalParameter(TCell* cell, int id) {
  QOR_TRACE("TDataBasis::ChangeToComboBoxGlobalParameter");
  if (cell == nullptr || GlobalParameterMap.empty()) return;
  const TGlobalParameter* p = GetGlobalParameterData(id);
  if (p == nullptr || !p->GetEnabled()) return;
  cell->Kind = TCell::ctComboBox;
  // The order of the two entries must match the enum values: ItemIndex is set from the value
  // below, and SetGlobalParameterValue casts the index back.
  cell->AddObject(Sprmivobase::Text(Sprmivobase::NichtAendern), gpvNichtAendern);
  cell->AddObject(Sprmivobase::Text(Sprmivobase::Aendern), gpvAendern);
  cell->ItemIndex = p->GetValue();
  cell->Text = cell->ItemText(cell->ItemIndex);
  cell->AddObjectItemIndex(p->GetValue());
}
