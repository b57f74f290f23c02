/*
 * Lets one tree node stand in for another model object by forwarding name, icon, info grid and
 * drops to the borrowed Master pointer. The record carries the master's handle, not the pointer;
 * LookUpMaster derives the pointer from it in DatenAbgleich and SetMasterHandle. After InitFromDB
 * the handle is therefore new, but the pointer is not refreshed until one of those two runs. Each
 * forwarding method has its own answer for a null Master.
 */
#include "TLink.h"

#include "Prompt.h"
#include "RecordTypes.h"
#include "TDrawGridSE.h"
#include "Trace.h"

TLink::TLink(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TDataBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TLink::TLink");
}

TLink::~TLink() { QOR_TRACE("TLink::~TLink"); }

int TLink::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TLink::GetQuickHelpIndexOffset");
  return -1;
}

AnsiString TLink::GetName(bool withPosId) const {
  QOR_TRACE("TLink::GetName");
  return Master != nullptr ? Master->GetName(withPosId) : AnsiString();
}

int TLink::GetTyp() {
  QOR_TRACE("TLink::GetTyp");
  return recordtype::kLink;
}

int TLink::ListStyle() {
  QOR_TRACE("TLink::ListStyle");
  return 1;
}

int TLink::GetIcon() {
  QOR_TRACE("TLink::GetIcon");
  // Only -1 means "no icon of its own": with Icon 0 the node shows 0, with Icon -1 and a master
  // icon of 8 it shows 8.
  if (Icon != -1) return Icon;
  return Master != nullptr ? Master->GetIcon() : -1;
}

bool TLink::AllowChild(int) {
  QOR_TRACE("TLink::AllowChild");
  return false;
}

void TLink::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TLink::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param4 = MasterHandle;
  datensatz.Param5 = LinkByte;
  datensatz.Param6 = Icon;
}

void TLink::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TLink::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  MasterHandle = datensatz.Param4;
  LinkByte = static_cast<std::int8_t>(static_cast<std::uint8_t>(datensatz.Param5 & 0xFF));
  // The low byte is read with its sign, so the unset mark survives storage: -1 has the low byte
  // 255, which becomes -1 again.
  Icon = static_cast<std::int8_t>(static_cast<std::uint8_t>(datensatz.Param6 & 0xFF));
}

void TLink::LookUpMaster() {
  QOR_TRACE("TLink::LookUpMaster");
  // A cleared handle names no object, so no earlier master may stay behind it.
  TDataBasis* master = MasterHandle > 0 ? GetDataPointerFromHandle(MasterHandle) : nullptr;
  // A link standing for a link (itself included) would pass every question round in a circle.
  Master = dynamic_cast<TLink*>(master) != nullptr ? nullptr : master;
}

bool TLink::DatenAbgleich(bool a, bool b) {
  QOR_TRACE("TLink::DatenAbgleich");
  const bool result = TDataBasis::DatenAbgleich(a, b);
  LookUpMaster();
  // Catches a handle the host does not know as well as one that names another link. A handle of 0
  // or less is a link without a master and keeps the base result.
  if (MasterHandle > 0 && Master == nullptr) return false;
  return result;
}

void TLink::SetMasterHandle(int handle) {
  QOR_TRACE("TLink::SetMasterHandle");
  // The message only informs; the new handle is taken anyway. The test looks at the pointer, so a
  // loaded handle not yet looked up is replaced without a message.
  if (Master != nullptr) {
    platform::messageBox(
        "Es existiert bereits ein Zeiger auf die Master-Klasse.\r\nDas Handle auf den Master wurde bereits vorher "
        "gesetzt.",
        "Achtung", platform::Buttons::Ok);
  }
  MasterHandle = handle;
  LookUpMaster();
}

int TLink::GetMasterHandle() const {
  QOR_TRACE("TLink::GetMasterHandle");
  return MasterHandle;
}

TDataBasis* TLink::GetMaster() const {
  QOR_TRACE("TLink::GetMaster");
  return Master;
}

bool TLink::AllowDrop(TDataBasis* object) {
  QOR_TRACE("TLink::AllowDrop");
  return Master != nullptr && Master->AllowDrop(object);
}

// Does not ask AllowDrop first; turning away an unsuitable object is left to the master's own
// Drop.
void TLink::Drop(TDataBasis* object) {
  QOR_TRACE("TLink::Drop");
  if (Master != nullptr) Master->Drop(object);
}

void TLink::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) {
  QOR_TRACE("TLink::BuildInfoWindow");
  if (Master != nullptr) {
    Master->BuildInfoWindow(grid, list, newRow, col, row);
  } else if (grid != nullptr) {
    grid->Clear();
  }
}

bool TLink::Einfuegen(std::map<int, TDatenStruktur>& daten) {
  QOR_TRACE("TLink::Einfuegen");
  for (const auto& entry : daten) {
    // One link record anywhere is enough, and the base then gets the whole map. An empty map ends
    // in false.
    if (entry.second.Typ == recordtype::kLink) return TDataBasis::Einfuegen(daten);
  }
  return false;
}

bool TLink::GlobalParameterEnabled() {
  QOR_TRACE("TLink::GlobalParameterEnabled");
  return false;
}

void TLink::JumpToMasterClassTreeNode() { QOR_TRACE("TLink::JumpToMasterClassTreeNode"); }
