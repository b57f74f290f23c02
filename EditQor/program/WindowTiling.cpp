#include "WindowTiling.h"

#include <algorithm>

namespace qoredit {

std::vector<ChildRect> tileRects(int count, const ChildRect& area, bool vertical) {
  std::vector<ChildRect> rects;
  if (count <= 0) return rects;
  const int length = vertical ? area.width : area.height;
  const int share = std::max(1, length / count);
  for (int i = 0; i < count; ++i) {
    const int start = i * share;
    const int size = i + 1 == count ? std::max(1, length - start) : share;
    if (vertical)
      rects.push_back({area.left + start, area.top, size, area.height});
    else
      rects.push_back({area.left, area.top + start, area.width, size});
  }
  return rects;
}

std::vector<ChildRect> iconRects(int count, const ChildRect& area, int iconWidth, int iconHeight) {
  std::vector<ChildRect> rects;
  if (count <= 0 || iconWidth <= 0 || iconHeight <= 0) return rects;
  const int perRow = std::max(1, area.width / iconWidth);
  for (int i = 0; i < count; ++i) {
    const int row = i / perRow;
    const int column = i % perRow;
    rects.push_back(
        {area.left + column * iconWidth, area.top + area.height - (row + 1) * iconHeight, iconWidth, iconHeight});
  }
  return rects;
}

ChildRect frameOnScreen(const WindowPlacement& placement, const ChildRect& screen) {
  if (screen.width <= 0 || screen.height <= 0)
    return {placement.left, placement.top, placement.width, placement.height};
  if (placement.state == 2) return screen;
  const int width = std::clamp(placement.width, 1, screen.width);
  const int height = std::clamp(placement.height, 1, screen.height);
  const int left = std::clamp(placement.left, screen.left, screen.left + screen.width - width);
  const int top = std::clamp(placement.top, screen.top, screen.top + screen.height - height);
  return {left, top, width, height};
}

}  // namespace qoredit
