#pragma once
// Errors of the model-object base and of the model objects.
#include "E_Basis.h"

class E_DataBasis : public E_Basis {
 public:
  E_DataBasis(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
              int line);
};
