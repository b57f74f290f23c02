#pragma once
// Where the main window's child windows go when the user tiles them or
// arranges the icons of the minimised ones, and where the main window itself
// goes on the screen.
#include <optional>
#include <vector>

#include "IMainWindowView.h"

namespace qoredit {

// count windows side by side (vertical) or one above the other, filling the
// area; the last one takes what the division leaves.
std::vector<ChildRect> tileRects(int count, const ChildRect& area, bool vertical);
// Icons of minimised windows in rows from the bottom left of the area,
// as many in a row as fit (at least one).
std::vector<ChildRect> iconRects(int count, const ChildRect& area, int iconWidth, int iconHeight);
// count windows cascaded from the top left of the area, each one step right
// of and below the one before, all of one size: the area less the steps,
// but never less than two thirds of it; the steps start again at the top
// left when the next window would reach below that.
std::vector<ChildRect> cascadeRects(int count, const ChildRect& area, int step);

// A child window inside the area: made smaller where the area is smaller,
// moved back where it stood outside; one that fits stays as it is.
ChildRect childInArea(const ChildRect& window, const ChildRect& area);

// Where the device picture window goes while it has no place of its own: inside the client area and off the
// configuration window (config, its frame in the area, with a tree treeWidth wide on its left and the grid right of
// it, whose values begin valuesLeft right of the window's left edge; 0: unknown, the whole grid counts as values)
// where the area has room beside it (right of it, else below it). Else over none of the tree, and where it covers
// the least of the grid's values and scroll bar, of the grid then, of the window last (the top right corner of the
// area when every place covers the tree). width and height: the picture window's frame; left and top of the result
// are its corner.
ChildRect previewFirstPlace(const ChildRect& area, const ChildRect& config, int treeWidth, int valuesLeft, int width,
                            int height);

// Where the picture window goes while it has no place of its own and the client area has no room for it beside or
// below the configuration window (as previewFirstPlace): the configuration window gives up width at its right, the
// picture window stands there against the area's right edge, at the window's top where the area holds it, so that it
// covers none of the window. None where it has room beside or below already, where the area is lower than the
// picture, or where the grid would keep less than its least width beside the tree. The configuration window keeps
// its corner and height.
struct PreviewRoom {
  ChildRect config;
  ChildRect preview;
};
std::optional<PreviewRoom> previewRoom(const ChildRect& area, const ChildRect& config, int treeWidth, int width,
                                       int height);

// What the desktop draws around a window's client area (its title bar on top).
struct FrameMargins {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// What a desktop's frame takes around a window before the window has one to measure.
inline constexpr FrameMargins kFrameGuess{8, 32, 8, 8};

// Where the page preview goes: inside the screen's work area (area) with its frame (margins), as tall as the area,
// as wide as its tools (toolsWidth) or an upright A4 page of that height, whichever is wider, but never wider than the
// area, in the middle of the area's width. Left and top: the frame's corner; width and height: the client area.
ChildRect pagePreviewPlace(const ChildRect& area, const FrameMargins& margins, int toolsWidth);

// Where the main window goes: left and top the corner of its frame, width
// and height its client area (the saved place keeps them so: the corner of
// the frame and the size inside it). Maximised, it fills the free area of
// the screen its title bar stands on, also where no desktop maximises it.
// Otherwise the saved place and size,
// the whole frame with its margins on the free area of the screen the
// frame's title bar stands on (the first screen when it stands on none):
// made smaller where the area is smaller, moved back where it stood outside.
// Margins not known yet (no frame drawn) count as kFrameGuess.
ChildRect frameOnScreen(const WindowPlacement& placement, const std::vector<ChildRect>& screens,
                        const std::optional<FrameMargins>& margins);

// The main window asks for its place (asked: the saved corner of the frame and size of the client area) before the
// desktop has drawn the frame, whose margins it can only guess then; a desktop may also put the client area at the
// corner, so that the frame stands one title bar higher and each session saves it higher still, or place the frame
// where it likes. Given where the desktop shows the frame and the client area now: nothing while it has drawn no
// frame (the two are the same), else the place the frame goes to now that its margins are known, the asked place
// with the whole frame on the screens (frameOnScreen; none when it stands there already), and the place of the
// client area inside the frame then; the asked place is needed no longer once the frame is drawn.
struct FrameCornerFix {
  bool frameDrawn = false;
  std::optional<ChildRect> moveTo;    // left and top the frame's corner, width and height the client area's
  std::optional<ChildRect> clientTo;  // the client area with the frame at its corner
};
FrameCornerFix frameCornerFix(const ChildRect& frame, const ChildRect& client, const WindowPlacement& asked,
                              const std::vector<ChildRect>& screens);

}  // namespace qoredit
