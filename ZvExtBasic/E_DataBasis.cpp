/*
 * Passes its arguments on to E_Basis with a fixed class name, which appears in message and log.
 */
#include "E_DataBasis.h"

#include "Trace.h"

E_DataBasis::E_DataBasis(int errorNo, const AnsiString& comment, const AnsiString& objectText,
                         const AnsiString& sourceFile, int line)
    : E_Basis(errorNo, comment, objectText, sourceFile, line, "E_DataBasis") {
  QOR_TRACE("E_DataBasis::E_DataBasis");
}
