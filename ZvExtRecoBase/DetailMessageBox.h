#pragma once
// The detail error box of the reconstruction base: caption, header and detail
// text of a refused read, with the reporting source file, line and operation,
// shown through the maker's detail error box call with the given icon flags.
#include "AnsiString.h"

namespace recobase {

// Icon flags of the box.
inline constexpr unsigned kIconError = 16;
inline constexpr unsigned kIconWarning = 48;

void showDetailMessageBox(const AnsiString& caption, const AnsiString& header, const AnsiString& detail,
                          const char* sourceFile, int line, const char* operation, unsigned iconFlags);

}  // namespace recobase
