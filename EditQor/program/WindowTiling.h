#pragma once
// Where the main window's child windows go when the user tiles them or
// arranges the icons of the minimised ones, and where the main window itself
// goes on the screen.
#include <vector>

#include "IMainWindowView.h"

namespace qoredit {

// count windows side by side (vertical) or one above the other, filling the
// area; the last one takes what the division leaves.
std::vector<ChildRect> tileRects(int count, const ChildRect& area, bool vertical);
// Icons of minimised windows in rows from the bottom left of the area,
// as many in a row as fit (at least one).
std::vector<ChildRect> iconRects(int count, const ChildRect& area, int iconWidth, int iconHeight);
// The main window's frame on the screen's free area: maximised it fills the
// area; otherwise its saved place and size, made smaller where the area is
// smaller and moved back onto the area where it stood outside it.
ChildRect frameOnScreen(const WindowPlacement& placement, const ChildRect& screen);

}  // namespace qoredit
