/*
 * Hands the error's details to E_Basis together with the class name, then traces the construction.
 */
#include "E_InstVerw.h"

#include "Trace.h"

E_InstVerw::E_InstVerw(int errorNo, const AnsiString& comment, const AnsiString& objectText,
                       const AnsiString& sourceFile, int line)
    : E_Basis(errorNo, comment, objectText, sourceFile, line, "E_InstVerw") {
  QOR_TRACE("E_InstVerw::E_InstVerw");
}
