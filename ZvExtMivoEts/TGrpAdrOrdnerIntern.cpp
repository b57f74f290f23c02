/*
 * Gives the folder of internal group addresses its fixed traits: its own record type, icon 21,
 * list style 0 and a refusal of every child type. Naming and writing are handed to TOrdner, while
 * reading goes to TDataBasis.
 */
#include "TGrpAdrOrdnerIntern.h"

#include "RecordTypes.h"
#include "Trace.h"

TGrpAdrOrdnerIntern::TGrpAdrOrdnerIntern(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name,
                                         int handle)
    : TOrdner(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TGrpAdrOrdnerIntern::TGrpAdrOrdnerIntern");
}

TGrpAdrOrdnerIntern::~TGrpAdrOrdnerIntern() { QOR_TRACE("TGrpAdrOrdnerIntern::~TGrpAdrOrdnerIntern"); }

// The argument is dropped and false passed on, so callers asking for the position id get the plain
// name too.
AnsiString TGrpAdrOrdnerIntern::GetName(bool) const {
  QOR_TRACE("TGrpAdrOrdnerIntern::GetName");
  return TOrdner::GetName(false);
}

int TGrpAdrOrdnerIntern::GetTyp() {
  QOR_TRACE("TGrpAdrOrdnerIntern::GetTyp");
  return recordtype::kGrpAdrOrdnerIntern;
}

int TGrpAdrOrdnerIntern::ListStyle() {
  QOR_TRACE("TGrpAdrOrdnerIntern::ListStyle");
  return 0;
}

int TGrpAdrOrdnerIntern::GetIcon() {
  QOR_TRACE("TGrpAdrOrdnerIntern::GetIcon");
  return 21;
}

bool TGrpAdrOrdnerIntern::AllowChild(int) {
  QOR_TRACE("TGrpAdrOrdnerIntern::AllowChild");
  return false;
}

void TGrpAdrOrdnerIntern::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TGrpAdrOrdnerIntern::Write");
  TOrdner::Write(datensatz);
}

void TGrpAdrOrdnerIntern::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TGrpAdrOrdnerIntern::InitFromDB");
  // Calls TDataBasis directly, so an InitFromDB of TOrdner is not run for this folder.
  TDataBasis::InitFromDB(datensatz);
}
