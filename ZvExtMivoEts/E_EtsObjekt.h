#pragma once
// Errors of the communication objects while they write their records.
#include "E_Basis.h"

class E_EtsObjekt : public E_Basis {
 public:
  E_EtsObjekt(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
              int line);
};
