#pragma once
// A memory item of a device: a timer.
#include "TMemoryData.h"

class TMemoryTimer : public TMemoryData {
 public:
  TMemoryTimer(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TMemoryTimer() override;
  int GetTyp() override;
};
