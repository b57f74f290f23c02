#pragma once
// Errors of the device root (its import).
#include "E_Basis.h"

class E_QorSystem : public E_Basis {
 public:
  E_QorSystem(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
              int line);
  ~E_QorSystem() override;
};
