#pragma once
// Errors of the handle registry.
#include "E_Basis.h"

class E_Handle : public E_Basis {
 public:
  E_Handle(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
           int line);
};
