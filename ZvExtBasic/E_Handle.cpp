/*
 * Leaves message and logging to E_Basis and adds just the class name shown there.
 */
#include "E_Handle.h"

#include "Trace.h"

E_Handle::E_Handle(int errorNo, const AnsiString& comment, const AnsiString& objectText, const AnsiString& sourceFile,
                   int line)
    : E_Basis(errorNo, comment, objectText, sourceFile, line, "E_Handle") {
  QOR_TRACE("E_Handle::E_Handle");
}
