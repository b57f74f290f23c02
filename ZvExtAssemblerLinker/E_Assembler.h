#pragma once
// Error of the assembler object itself: a class or block that could not be
// created, or a class whose window ran full.
#include "Exception.h"

class E_Assembler : public Exception {
 public:
  explicit E_Assembler(int code);
  ~E_Assembler() override;

  int Code;
};
