#pragma once
// The library's text error report: the message, then the source file's short
// name and line. errorBox shows it first in an error box captioned with the
// operation's name and "-Error"; both end in the platform exception.
#include "AnsiString.h"

namespace asmlink {

AnsiString errorText(const AnsiString& message, const char* file, int line);
[[noreturn]] void throwErrorText(const AnsiString& message, const char* file, int line);
[[noreturn]] void errorBox(const AnsiString& operation, const AnsiString& message, const char* file, int line);

}  // namespace asmlink
