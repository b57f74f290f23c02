/*
 * Implements a folder that takes no children and keeps nothing in records. It answers with a fixed
 * type, icon and list style, and leaves the rest to TOrdner.
 */
#include "TGrpAdrOrdner.h"

#include "RecordTypes.h"
#include "Trace.h"

TGrpAdrOrdner::TGrpAdrOrdner(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TOrdner(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TGrpAdrOrdner::TGrpAdrOrdner");
}

TGrpAdrOrdner::~TGrpAdrOrdner() { QOR_TRACE("TGrpAdrOrdner::~TGrpAdrOrdner"); }

// The argument is ignored; TOrdner is always asked with false.
AnsiString TGrpAdrOrdner::GetName(bool) const {
  QOR_TRACE("TGrpAdrOrdner::GetName");
  return TOrdner::GetName(false);
}

int TGrpAdrOrdner::GetTyp() {
  QOR_TRACE("TGrpAdrOrdner::GetTyp");
  return recordtype::kGrpAdrOrdner;
}

int TGrpAdrOrdner::ListStyle() {
  QOR_TRACE("TGrpAdrOrdner::ListStyle");
  return 0;
}

int TGrpAdrOrdner::GetIcon() {
  QOR_TRACE("TGrpAdrOrdner::GetIcon");
  return 7;
}

bool TGrpAdrOrdner::AllowChild(int) {
  QOR_TRACE("TGrpAdrOrdner::AllowChild");
  return false;
}

// Deliberately skips the base version too, so a record passed in comes back unchanged.
void TGrpAdrOrdner::Write(TDatenStruktur&) { QOR_TRACE("TGrpAdrOrdner::Write"); }

// Reads nothing, so the object keeps the values its constructor gave it.
void TGrpAdrOrdner::InitFromDB(TDatenStruktur&) { QOR_TRACE("TGrpAdrOrdner::InitFromDB"); }
