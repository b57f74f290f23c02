/*
 * Implements a tree folder mostly by giving neutral answers: no child type is accepted, global
 * parameters are off, and list style and help offset are 0. Only the name carries data;
 * DatenAbgleich replaces it with the one that the host's device services supply.
 */
#include "TOrdner.h"

#include "TDrawGridSE.h"
#include "TListView.h"
#include "Trace.h"

TOrdner::TOrdner(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TDataBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TOrdner::TOrdner");
}

TOrdner::~TOrdner() { QOR_TRACE("TOrdner::~TOrdner"); }

int TOrdner::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TOrdner::GetQuickHelpIndexOffset");
  return 0;
}

AnsiString TOrdner::GetName(bool) const {
  QOR_TRACE("TOrdner::GetName");
  return Name;
}

int TOrdner::ListStyle() {
  QOR_TRACE("TOrdner::ListStyle");
  return 0;
}

bool TOrdner::AllowChild(int) {
  QOR_TRACE("TOrdner::AllowChild");
  return false;
}

void TOrdner::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TOrdner::Write");
  TDataBasis::Write(datensatz);
}

bool TOrdner::DatenAbgleich(bool a, bool b) {
  QOR_TRACE("TOrdner::DatenAbgleich");
  if (!TDataBasis::DatenAbgleich(a, b)) return false;
  AnsiString name;
  // The base class step has already run at this point. The answer goes into a local string, so a
  // refusal leaves Name alone.
  if (!MainHandle->DeviceServices().GetDefaultName(this, name)) return false;
  SetName(name);
  return true;
}

void TOrdner::BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool, int, int) {
  QOR_TRACE("TOrdner::BuildInfoWindow");
  // Either view may be null; each one is emptied independently of the other.
  if (grid != nullptr) {
    grid->Clear();
    if (Printing) grid->Tag = -1;
  }
  if (list != nullptr) list->Items.Clear();
}

bool TOrdner::GlobalParameterEnabled() {
  QOR_TRACE("TOrdner::GlobalParameterEnabled");
  return false;
}
