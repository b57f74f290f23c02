#pragma once
// What a user reads of a file that could not be written: the file and the
// system's reason in the program's words, the same for every file it writes.
#include "AnsiString.h"
#include "SystemErrorText.h"

namespace qortext {

// "Die Datei "…" konnte nicht geschrieben werden." and, on a line of its own, the reason.
inline AnsiString fileNotWritten(const AnsiString& path, int code) {
  return "Die Datei \"" + path + "\" konnte nicht geschrieben werden.\n" + platform::reasonLine(code);
}

}  // namespace qortext
