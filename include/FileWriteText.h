#pragma once
// What a user reads of a file that could not be written or a folder that
// could not be made: the file and the system's reason in the program's
// words, the same for every file it writes.
#include "AnsiString.h"
#include "SystemErrorText.h"

namespace qortext {

// "Grund: " with the system's reason and its full stop: the line that says
// why in every box of a file or folder the program could not write or make.
inline AnsiString reasonLine(int code) { return "Grund: " + platform::systemErrorText(code) + "."; }

// "Die Datei "…" konnte nicht geschrieben werden." and, on a line of its own, the reason.
inline AnsiString fileNotWritten(const AnsiString& path, int code) {
  return "Die Datei \"" + path + "\" konnte nicht geschrieben werden.\n" + reasonLine(code);
}

}  // namespace qortext
