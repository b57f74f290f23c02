#pragma once
// Errors of the communication object base, under their own class name; the
// object base itself raises none, handlers catch it through E_Basis.
#include "E_Basis.h"

class E_ObjektBasis : public E_Basis {
 public:
  E_ObjektBasis(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
                int line);
  ~E_ObjektBasis() override;
};
