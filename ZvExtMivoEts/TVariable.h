#pragma once
// A memory item of a device: a variable.
#include "TMemoryData.h"

class TVariable : public TMemoryData {
 public:
  TVariable(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TVariable() override;
  int GetTyp() override;
};
