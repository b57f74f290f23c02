#include "DialogPlace.h"

#include <algorithm>

namespace qoredit {
namespace {

long long overlapOf(const ChildRect& a, const ChildRect& b) {
  const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

bool holds(const ChildRect& area, int x, int y) {
  return x >= area.left && x < area.left + area.width && y >= area.top && y < area.top + area.height;
}

// The work area of the screen the owner stands on: the one that holds its centre, else the one that shows most of
// it, else the first.
const ChildRect* screenOf(const std::optional<ChildRect>& owner, const std::vector<ChildRect>& screens) {
  const ChildRect* found = nullptr;
  long long best = 0;
  for (const ChildRect& s : screens) {
    if (s.width <= 0 || s.height <= 0) continue;
    if (found == nullptr) found = &s;
    if (!owner) break;
    if (holds(s, owner->left + owner->width / 2, owner->top + owner->height / 2)) return &s;
    if (const long long shown = overlapOf(*owner, s); shown > best) {
      best = shown;
      found = &s;
    }
  }
  return found;
}

// The start of a length centred on middle, moved into [low, low + room) as far as it must.
int centredIn(long long middle, int length, int low, int room) {
  const long long start = middle - length / 2;
  return static_cast<int>(std::clamp<long long>(start, low, std::max<long long>(low, low + room - length)));
}

}  // namespace

ChildRect dialogPlace(DialogCentre centre, const std::optional<ChildRect>& owner, const std::vector<ChildRect>& screens,
                      int clientWidth, int clientHeight, const FrameMargins& margins) {
  const int extraWidth = margins.left + margins.right;
  const int extraHeight = margins.top + margins.bottom;
  const ChildRect* area = screenOf(owner, screens);
  if (area == nullptr) {
    const ChildRect at = owner.value_or(ChildRect{});
    return {at.left, at.top, std::max(1, clientWidth), std::max(1, clientHeight)};
  }
  const int width = std::clamp(clientWidth, 1, std::max(1, area->width - extraWidth));
  const int height = std::clamp(clientHeight, 1, std::max(1, area->height - extraHeight));
  const ChildRect& on = centre == DialogCentre::Owner && owner ? *owner : *area;
  const long long middleX = static_cast<long long>(on.left) + on.width / 2;
  const long long middleY = static_cast<long long>(on.top) + on.height / 2;
  return {centredIn(middleX, width + extraWidth, area->left, area->width),
          centredIn(middleY, height + extraHeight, area->top, area->height), width, height};
}

}  // namespace qoredit
