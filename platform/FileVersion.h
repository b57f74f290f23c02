#pragma once
// The version block of the program's executable (its "FileVersion" and
// "LegalCopyright"), which Windows keeps in the file itself. Here the build
// compiles its project version and copyright line into this unit, so every
// program of one build carries the same and every library of it answers the same.
#include "AnsiString.h"

namespace platform {

// The running program's file version ("1.1.0.0"); empty when the build gave none.
AnsiString programFileVersion();

// The running program's legal copyright line ("© 2026 Qor"); empty when the build gave none.
AnsiString programLegalCopyright();

// The version cut to its first `places` numbers, missing numbers counted as
// 0 ("2.1" with 3 places gives "2.1.0"). Empty for an empty version, for one
// that does not read as numbers joined by ".", and for places outside 1 to 4.
AnsiString shortVersion(const AnsiString& version, int places);

}  // namespace platform
