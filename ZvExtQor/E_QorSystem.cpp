#include "E_QorSystem.h"

#include "Trace.h"

// Reported under the class text of the model-object errors, as the device data dialogs expect.
E_QorSystem::E_QorSystem(int errorNo, const AnsiString& comment, const AnsiString& objectText,
                         const AnsiString& sourceFile, int line)
    : E_Basis(errorNo, comment, objectText, sourceFile, line, "E_DataBasis") {
  QOR_TRACE("E_QorSystem::E_QorSystem");
}

E_QorSystem::~E_QorSystem() { QOR_TRACE("E_QorSystem::~E_QorSystem"); }
