#pragma once
// Where the main window's child windows go when the user tiles them or
// arranges the icons of the minimised ones.
#include <vector>

#include "IMainWindowView.h"

namespace qoredit {

// count windows side by side (vertical) or one above the other, filling the
// area; the last one takes what the division leaves.
std::vector<ChildRect> tileRects(int count, const ChildRect& area, bool vertical);
// Icons of minimised windows in rows from the bottom left of the area,
// as many in a row as fit (at least one).
std::vector<ChildRect> iconRects(int count, const ChildRect& area, int iconWidth, int iconHeight);

}  // namespace qoredit
