/*
 * Computes window rectangles by plain arithmetic and moves no window itself. The tiling functions
 * divide an area among a count of windows, while the picture's places build on childInArea and on
 * overlap as the measure of what is hidden. The main window's functions mix two measures in one
 * rectangle, the corner of the frame with the size of the client area, so the frame's margins are
 * added wherever the whole frame must fit. frameCornerFix measures those margins and runs
 * frameOnScreen again with them.
 */
#include "WindowTiling.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace qoredit {

std::vector<ChildRect> tileRects(int count, const ChildRect& area, bool vertical) {
  std::vector<ChildRect> rects;
  if (count <= 0) return rects;
  const int length = vertical ? area.width : area.height;
  // At least one pixel each, even with more windows than pixels; the windows then run past the
  // area's end.
  const int share = std::max(1, length / count);
  for (int i = 0; i < count; ++i) {
    const int start = i * share;
    // The last window takes the remainder: a length of 100 for 3 windows gives 33, 33 and 34.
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
    // Row 0 is the bottom one. With an area 250 wide and icons 100 wide, two fit in a row, so the
    // third icon starts row 1 above the first.
    const int row = i / perRow;
    const int column = i % perRow;
    rects.push_back(
        {area.left + column * iconWidth, area.top + area.height - (row + 1) * iconHeight, iconWidth, iconHeight});
  }
  return rects;
}

std::vector<ChildRect> cascadeRects(int count, const ChildRect& area, int step) {
  std::vector<ChildRect> rects;
  if (count <= 0) return rects;
  step = std::max(step, 1);
  const int steps = count - 1;
  // In an area 900 wide with a step of 20, 4 windows get 900 - 60 = 840, but 30 windows would get
  // 320 and so keep 600, two thirds.
  const int width = std::max({1, area.width - steps * step, area.width * 2 / 3});
  const int height = std::max({1, area.height - steps * step, area.height * 2 / 3});
  // As many steps as the height leaves room for before they start again.
  const int room = std::max(1, (area.height - height) / step + 1);
  for (int i = 0; i < count; ++i) {
    // In an area 600 high, 30 windows at a step of 20 are 400 high, which leaves room for 11
    // offsets, 0 to 200; the twelfth window is back at 0.
    const int offset = (i % room) * step;
    rects.push_back({area.left + offset, area.top + offset, width, height});
  }
  return rects;
}

namespace {

// How much of the two rectangles overlap.
long long overlap(const ChildRect& a, const ChildRect& b) {
  const long long w = std::min(a.left + a.width, b.left + b.width) - std::max(a.left, b.left);
  const long long h = std::min(a.top + a.height, b.top + b.height) - std::max(a.top, b.top);
  // Both spans are tested, since rectangles apart in both directions have two negative ones, whose
  // product would be positive.
  return w > 0 && h > 0 ? w * h : 0;
}

}  // namespace

ChildRect childInArea(const ChildRect& window, const ChildRect& area) {
  // An empty area would give the clamps below a lower bound above the upper one.
  if (area.width <= 0 || area.height <= 0) return window;
  ChildRect r = window;
  // Size comes before position, because the position's upper bound needs the reduced size: a
  // window 300 wide at 700 in an area from 0 to 800 moves to 500.
  r.width = std::clamp(r.width, 1, area.width);
  r.height = std::clamp(r.height, 1, area.height);
  r.left = std::clamp(r.left, area.left, area.left + area.width - r.width);
  r.top = std::clamp(r.top, area.top, area.top + area.height - r.height);
  return r;
}

namespace {

// Room between the windows; the tree's side also takes the window's border and the splitter.
constexpr int kGap = 10;
constexpr int kTreeBorder = 10;
// What the grid keeps beside the tree when its window makes room for the picture: its captions and values readable.
constexpr int kLeastGridWidth = 200;

bool insideOf(const ChildRect& r, const ChildRect& area) {
  return r.left >= area.left && r.top >= area.top && r.left + r.width <= area.left + area.width &&
         r.top + r.height <= area.top + area.height;
}

// The picture window right of the configuration window, else below it, where the area holds it there.
std::optional<ChildRect> besideOrBelow(const ChildRect& area, const ChildRect& config, int width, int height) {
  for (const ChildRect beside : {ChildRect{config.left + config.width + kGap, config.top, width, height},
                                 ChildRect{config.left, config.top + config.height + kGap, width, height}}) {
    // The picture is neither shrunk nor shifted here; it fits whole at one of the two places or
    // the caller goes on to its other ways.
    if (insideOf(beside, area) && overlap(beside, config) == 0) return beside;
  }
  return std::nullopt;
}

}  // namespace

std::optional<PreviewRoom> previewRoom(const ChildRect& area, const ChildRect& config, int treeWidth, int width,
                                       int height) {
  // The height test also keeps the bounds of the clamp below in order.
  if (besideOrBelow(area, config, width, height) || width <= 0 || height <= 0 || height > area.height) return {};
  const ChildRect preview{area.left + area.width - width,
                          std::clamp(config.top, area.top, area.top + area.height - height), width, height};
  ChildRect narrowed = config;
  // With an area 1000 wide from 0, a window 900 wide at its left edge and a picture 300 wide, the
  // picture starts at 700 and the window shrinks to 690. A tree of 250 leaves the grid 430,
  // enough; a tree of 500 leaves 180, too little.
  narrowed.width = std::min(config.width, preview.left - kGap - config.left);
  if (narrowed.width - std::max(treeWidth, 0) - kTreeBorder < kLeastGridWidth) return {};
  return PreviewRoom{narrowed, preview};
}

ChildRect previewFirstPlace(const ChildRect& area, const ChildRect& config, int treeWidth, int valuesLeft, int width,
                            int height) {
  if (const std::optional<ChildRect> beside = besideOrBelow(area, config, width, height)) return *beside;
  const int treeRight = config.left + std::max(treeWidth, 0) + kTreeBorder;
  const int right = config.left + config.width;
  const ChildRect tree{config.left, config.top, treeRight - config.left, config.height};
  const ChildRect grid{treeRight, config.top, std::max(0, right - treeRight), config.height};
  const int valuesStart = valuesLeft > 0 ? std::clamp(config.left + valuesLeft, treeRight, right) : treeRight;
  const ChildRect values{valuesStart, config.top, right - valuesStart, config.height};
  // The right side first (the top right corner first), then left of the values (the captions' ends hidden rather
  // than their beginnings), beside the tree, and the left side.
  const int lefts[] = {area.left + area.width - width, valuesStart - width, treeRight, area.left};
  const int tops[] = {area.top, area.top + area.height - height};
  std::optional<ChildRect> best;
  const auto covered = [&](const ChildRect& r) {
    // Tuples compare from the first element on, so a place that hides none of the values wins over
    // one that hides a little of them, however much more of the grid it covers.
    return std::tuple{overlap(r, values), overlap(r, grid), overlap(r, config)};
  };
  for (const int left : lefts) {
    for (const int top : tops) {
      // Fitted into the area before it is measured, so the comparison is about where the picture
      // would really stand.
      const ChildRect placed = childInArea({left, top, width, height}, area);
      if (overlap(placed, tree) > 0) continue;
      // Only a strictly better place replaces the best, so on a tie the order of lefts and tops
      // decides.
      if (!best || covered(placed) < covered(*best)) best = placed;
    }
  }
  return best ? *best : childInArea({lefts[0], area.top, width, height}, area);
}

ChildRect frameOnScreen(const WindowPlacement& placement, const std::vector<ChildRect>& screens,
                        const std::optional<FrameMargins>& known) {
  const FrameMargins margins = known.value_or(kFrameGuess);
  const int extraWidth = margins.left + margins.right;
  const int extraHeight = margins.top + margins.bottom;
  // The screen that shows most of the title bar; the first one when none does.
  const ChildRect titleBar{placement.left, placement.top, placement.width + extraWidth, std::max(margins.top, 1)};
  const ChildRect* screen = nullptr;
  long long best = 0;
  for (const ChildRect& s : screens) {
    if (s.width <= 0 || s.height <= 0) continue;
    if (screen == nullptr) screen = &s;
    // On a tie the earlier screen stays.
    if (const long long shown = overlap(titleBar, s); shown > best) {
      best = shown;
      screen = &s;
    }
  }
  if (screen == nullptr) return {placement.left, placement.top, placement.width, placement.height};
  const ChildRect& area = *screen;
  // Client size is the area less the margins: 1920 by 1080 with kFrameGuess gives 1904 by 1040.
  if (placement.state == 2)
    return {area.left, area.top, std::max(1, area.width - extraWidth), std::max(1, area.height - extraHeight)};
  const int width = std::clamp(placement.width, 1, std::max(1, area.width - extraWidth));
  const int height = std::clamp(placement.height, 1, std::max(1, area.height - extraHeight));
  // The inner max keeps the clamp's bounds in order when the margins alone exceed the area; the
  // frame then starts at the area's left edge.
  const int left =
      std::clamp(placement.left, area.left, std::max(area.left, area.left + area.width - width - extraWidth));
  const int top =
      std::clamp(placement.top, area.top, std::max(area.top, area.top + area.height - height - extraHeight));
  return {left, top, width, height};
}

ChildRect pagePreviewPlace(const ChildRect& area, const FrameMargins& margins, int toolsWidth) {
  const int extraWidth = margins.left + margins.right;
  const int extraHeight = margins.top + margins.bottom;
  const int height = std::max(1, area.height - extraHeight);
  // An A4 page stands 297 high and 210 wide.
  const int page = static_cast<int>(static_cast<long long>(height) * 210 / 297);
  // With 1080 of height and kFrameGuess the client area is 1040 high and the page 735 wide;
  // narrower tools leave it at that.
  const int width = std::clamp(std::max(toolsWidth, page), 1, std::max(1, area.width - extraWidth));
  return {area.left + std::max(0, area.width - width - extraWidth) / 2, area.top, width, height};
}

FrameCornerFix frameCornerFix(const ChildRect& frame, const ChildRect& client, const WindowPlacement& asked,
                              const std::vector<ChildRect>& screens) {
  FrameCornerFix fix;
  fix.frameDrawn = frame != client;
  if (!fix.frameDrawn) return fix;
  const FrameMargins margins{client.left - frame.left, client.top - frame.top,
                             frame.left + frame.width - client.left - client.width,
                             frame.top + frame.height - client.top - client.height};
  // State 0 avoids the maximised branch of frameOnScreen, so the asked corner and size are used
  // even when the asked state is 2.
  WindowPlacement normal = asked;
  normal.state = 0;
  const ChildRect place = frameOnScreen(normal, screens, margins);
  // Compared in the same mix that frameOnScreen returns, frame corner and client size. If 100, 100
  // was asked and the frame stands at 100, 68 with margins of 8 and 32, moveTo gets the corner
  // 100, 100 and clientTo 108, 132, provided the screen holds it there.
  if (place != ChildRect{frame.left, frame.top, client.width, client.height}) {
    fix.moveTo = place;
    fix.clientTo = ChildRect{place.left + margins.left, place.top + margins.top, place.width, place.height};
  }
  return fix;
}

}  // namespace qoredit
