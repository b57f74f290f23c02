#pragma once
// Where a dialog or box goes when it shows: centred on the window it belongs to (most of them) or on the screen
// (a few forms), on the screen that window stands on, and whole inside that screen's work area. Where the centred
// place would reach out of the work area the dialog moves in only as far as it must, so that it stays as near to
// centred as the area allows.
#include <optional>
#include <vector>

#include "IMainWindowView.h"
#include "WindowTiling.h"

namespace qoredit {

// What a form centres on.
enum class DialogCentre {
  Owner,   // the window it belongs to (the main window where it has no other)
  Screen,  // the work area of the screen its owner stands on
};

// The dialog's place: left and top the corner of its frame, width and height its client area (as frameOnScreen).
// owner: the owner's whole frame on the desktop (none: the dialog has no owner, it goes onto the first screen);
// screens: the screens' work areas; clientWidth, clientHeight: the dialog's own size; margins: its frame's.
// A dialog larger than the work area takes the area's size.
ChildRect dialogPlace(DialogCentre centre, const std::optional<ChildRect>& owner, const std::vector<ChildRect>& screens,
                      int clientWidth, int clientHeight, const FrameMargins& margins);

}  // namespace qoredit
