#pragma once
// Why the system refused a file or a folder, in the words a box shows the
// user: the German reason of a system error number (errno), in Windows-1252.
#include "AnsiString.h"

namespace platform {

// One sentence without its full stop; an unknown number is named by itself.
AnsiString systemErrorText(int code);

// "Grund: " with the reason and its full stop: the line that says why in
// every box of a file or folder that could not be written or made.
inline AnsiString reasonLine(int code) { return "Grund: " + systemErrorText(code) + "."; }

}  // namespace platform
