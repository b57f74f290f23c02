#pragma once
// A memory item of a device: a register.
#include "TMemoryData.h"

class TRegister : public TMemoryData {
 public:
  TRegister(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TRegister() override;
  int GetTyp() override;
};
