#pragma once
// The detail error box of the reconstruction base: caption, header and detail
// text of a refused read, with the reporting source file, line and operation.
// It goes to the platform's detail error box, whose text carries the caption,
// the header and the detail on three lines.
#include "AnsiString.h"

namespace recobase {

void showDetailMessageBox(const AnsiString& caption, const AnsiString& header, const AnsiString& detail,
                          const char* sourceFile, int line, const char* operation);

}  // namespace recobase
