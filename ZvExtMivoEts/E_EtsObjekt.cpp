#include "E_EtsObjekt.h"

#include "Trace.h"

// Reported under the class text of the model-object errors, as the device data dialogs expect.
E_EtsObjekt::E_EtsObjekt(int errorNo, const AnsiString& comment, const AnsiString& objectText,
                         const AnsiString& sourceFile, int line)
    : E_Basis(errorNo, comment, objectText, sourceFile, line, "E_DataBasis") {
  QOR_TRACE("E_EtsObjekt::E_EtsObjekt");
}
