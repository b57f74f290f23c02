/*
 * Turns an object into the root of its tree by making it its own system, and leaves storing,
 * resetting and importing to the base class.
 */
#include "TSystem.h"

#include "Trace.h"

TSystem::TSystem(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle,
                 bool etsDevice)
    : TDataBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TSystem::TSystem");
  Reserve = 0;
  EtsDevice = etsDevice;
  // The systemHandle argument lasts only until here: a root whose Handle is 6 ends with system
  // handle 6.
  SystemHandle = Handle;
}

TSystem::~TSystem() { QOR_TRACE("TSystem::~TSystem"); }

void TSystem::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TSystem::Write");
  TDataBasis::Write(datensatz);
}

bool TSystem::Reset(AnsiString& messages) {
  QOR_TRACE("TSystem::Reset");
  // The base class's result is dropped, so the caller gets true whatever it was.
  TDataBasis::Reset(messages);
  return true;
}

bool TSystem::Import(TDatenManager<TDatenStruktur>* store, bool flag1, bool flag2, AnsiString& messages, int handle) {
  QOR_TRACE("TSystem::Import");
  return TDataBasis::Import(store, flag1, flag2, messages, handle);
}
