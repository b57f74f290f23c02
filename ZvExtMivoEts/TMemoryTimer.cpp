/*
 * Makes the memory item concrete by returning kMemoryTimer from GetTyp; the position, values,
 * flags and their storage all come from TMemoryData.
 */
#include "TMemoryTimer.h"

#include "RecordTypes.h"
#include "Trace.h"

TMemoryTimer::TMemoryTimer(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TMemoryData(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TMemoryTimer::TMemoryTimer");
}

TMemoryTimer::~TMemoryTimer() { QOR_TRACE("TMemoryTimer::~TMemoryTimer"); }

int TMemoryTimer::GetTyp() {
  QOR_TRACE("TMemoryTimer::GetTyp");
  return recordtype::kMemoryTimer;
}
