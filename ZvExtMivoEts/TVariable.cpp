/*
 * Implements a variable as a memory item: the constructor passes its arguments on to TMemoryData,
 * and GetTyp supplies the kVariable record type.
 */
#include "TVariable.h"

#include "RecordTypes.h"
#include "Trace.h"

TVariable::TVariable(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TMemoryData(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TVariable::TVariable");
}

TVariable::~TVariable() { QOR_TRACE("TVariable::~TVariable"); }

int TVariable::GetTyp() {
  QOR_TRACE("TVariable::GetTyp");
  return recordtype::kVariable;
}
