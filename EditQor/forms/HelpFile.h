#pragma once
// The program's help file on screen. There is no help engine of its own
// here: the desktop opens the file with the viewer it has for it. A missing
// file is said in a box, as the help engine would say it.
#include "AnsiString.h"

class QWidget;

namespace qorforms {

// Opens the help file for the owner window; command and data name what the
// help engine should show (contents, a context), which a desktop viewer
// cannot be told. False when the file is missing or nothing opened it.
bool showHelpFile(QWidget* owner, const AnsiString& file, int command, int data);

}  // namespace qorforms
