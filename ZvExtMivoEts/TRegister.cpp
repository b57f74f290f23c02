/*
 * Implements a register as a memory item: the constructor passes its arguments on to TMemoryData,
 * and GetTyp supplies the kRegister record type.
 */
#include "TRegister.h"

#include "RecordTypes.h"
#include "Trace.h"

TRegister::TRegister(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TMemoryData(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TRegister::TRegister");
}

TRegister::~TRegister() { QOR_TRACE("TRegister::~TRegister"); }

int TRegister::GetTyp() {
  QOR_TRACE("TRegister::GetTyp");
  return recordtype::kRegister;
}
