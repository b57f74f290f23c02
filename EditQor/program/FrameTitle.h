#pragma once
// The main window's caption as the desktop shows it: the program's caption (the edited device), and while a child
// window is maximised inside the frame, that window's caption after it in brackets, as a multi-document frame
// names its maximised child.
#include "AnsiString.h"

namespace qoredit {

// caption: the frame's own; maximisedChild: the caption of the child window maximised in it (empty: none is).
AnsiString frameTitle(const AnsiString& caption, const AnsiString& maximisedChild);

}  // namespace qoredit
