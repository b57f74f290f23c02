#pragma once
// Every dialog and box of the program, Qt's own included, shows centred on the window it belongs to (the main
// window where it has no other), or on that window's screen where its form says so (centreOnScreen), and every
// window of the program stands whole inside the work area of a screen, title bar, borders and buttons included: a
// window whose own size does not fit takes the work area's and lays its content out inside. The place is decided by the
// same rule as the main frame's (frameOnScreen).
#include <optional>
#include <vector>

#include "IMainWindowView.h"
#include "WindowTiling.h"

class QWidget;

namespace qorforms {

// The work areas of the screens (without panels and docks), where windows go.
std::vector<qoredit::ChildRect> workAreas();

// Moves the top-level window back inside the work area its title bar stands on and makes it smaller where the
// area is smaller; a window that fits stays as it is. A window of a fixed size keeps it fixed at its new size. Where
// its layout cannot shrink so far, its content scrolls above its row of buttons, which stays in view.
void keepInWorkArea(QWidget& window);
// The same for a window whose frame the desktop has not drawn yet, where its margins are known otherwise (none: the
// window's own once drawn, else guessed).
void keepInWorkArea(QWidget& window, std::optional<qoredit::FrameMargins> margins);

// The form centres on the screen its owner stands on when it shows, not on its owner.
void centreOnScreen(QWidget& form);
// The window places itself before it shows; it is only kept inside the work area.
void placesItself(QWidget& window);

// The window a box or progress raised now belongs to, and is centred on: the modal dialog the user is in (a progress
// hands on to the window it belongs to), else otherwise.
QWidget* raisingWindow(QWidget* otherwise);

// From now on every top-level window the program shows, its dialogs and Qt's own included, is kept inside the work
// area at each showing and whenever it grows on the display; a window that places itself (the main frame) is left to
// its own placing.
void keepShownWindowsInWorkArea();

}  // namespace qorforms
