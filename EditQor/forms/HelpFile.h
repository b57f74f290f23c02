#pragma once
// The program's help viewer: there is no help engine of its own here, the
// desktop opens the help file with the viewer it has for it. The data module
// decides which file and says when it is missing.
#include "AnsiString.h"

namespace qorforms {

// Opens an existing file with the desktop's viewer; command and data name
// what a help engine would show, which a desktop viewer cannot be told.
// False when nothing opened it.
bool openHelpFile(const AnsiString& path, int command, int data);

}  // namespace qorforms
