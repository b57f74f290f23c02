/*
 * Hands number, texts and source position to E_Basis with the class text "E_ObjektBasis", and
 * traces construction and destruction.
 */
#include "E_ObjektBasis.h"

#include "Trace.h"

E_ObjektBasis::E_ObjektBasis(int errorNo, const AnsiString& comment, const AnsiString& objectText,
                             const AnsiString& sourceFile, int line)
    : E_Basis(errorNo, comment, objectText, sourceFile, line, "E_ObjektBasis") {
  QOR_TRACE("E_ObjektBasis::E_ObjektBasis");
}

E_ObjektBasis::~E_ObjektBasis() { QOR_TRACE("E_ObjektBasis::~E_ObjektBasis"); }
