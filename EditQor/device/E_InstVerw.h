#pragma once
// Internal errors of the device instance.
#include "E_Basis.h"

class E_InstVerw : public E_Basis {
 public:
  E_InstVerw(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
             int line);
};
