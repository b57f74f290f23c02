#pragma once
// printf-style formatting of the fixed report texts of the library. Only
// integer and text conversions are used, so nothing depends on the locale.
#include "AnsiString.h"

namespace recobase {

AnsiString formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace recobase
