// Where a dialog goes when it shows: centred on its owner or on the owner's screen, inside that screen's work area.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "DialogPlace.h"

namespace {

using qoredit::ChildRect;
using qoredit::DialogCentre;

// A desktop of two screens side by side: the left one 1280x1024 with a panel of 30 at its bottom, the right one
// 1920x1080 without.
const std::vector<ChildRect> kScreens{{0, 0, 1280, 994}, {1280, 0, 1920, 1080}};
// A thin frame with a title bar of 21.
constexpr qoredit::FrameMargins kMargins{1, 21, 1, 1};

struct Case {
  const char* what;
  DialogCentre centre;
  std::optional<ChildRect> owner;  // the owner's whole frame
  int width;                       // the dialog's client area
  int height;
  ChildRect placed;  // its frame's corner, its client area's size
};

TEST(DialogPlaceTest, CentredOnItsOwnerOrOnItsOwnersScreenInsideTheWorkArea) {
  // The dialog's frame is 302x222 for a client area of 300x200.
  const Case cases[] = {
      // The owner's middle is at 794,694: the frame's corner half the frame's size left of and above it.
      {"on the owner, away from the corner",
       DialogCentre::Owner,
       ChildRect{501, 320, 587, 749},
       300,
       200,
       {643, 583, 300, 200}},
      // The work area's middle is at 640,497.
      {"on the owner's screen", DialogCentre::Screen, ChildRect{501, 320, 587, 749}, 300, 200, {489, 386, 300, 200}},
      {"on the owner, on the right screen",
       DialogCentre::Owner,
       ChildRect{2000, 100, 800, 600},
       300,
       200,
       {2249, 289, 300, 200}},
      // The right screen's middle is at 2240,540.
      {"on the right screen, where the owner stands",
       DialogCentre::Screen,
       ChildRect{2000, 100, 800, 600},
       300,
       200,
       {2089, 429, 300, 200}},
      // Centred it would reach 121 beyond the right edge: it moves in that far and stays centred from top to bottom.
      {"on an owner near the right edge",
       DialogCentre::Owner,
       ChildRect{900, 600, 400, 300},
       600,
       400,
       {678, 539, 600, 400}},
      // Its middle stands on the right screen: the dialog goes there, against that screen's left edge.
      {"on an owner across both screens",
       DialogCentre::Owner,
       ChildRect{1100, 100, 400, 300},
       300,
       200,
       {1280, 139, 300, 200}},
      {"without an owner, on the first screen", DialogCentre::Owner, std::nullopt, 300, 200, {489, 386, 300, 200}},
      // Larger than the work area: the area's size, frame included, at its corner.
      {"larger than the screen", DialogCentre::Owner, ChildRect{501, 320, 587, 749}, 1400, 1100, {0, 0, 1278, 972}},
      // An owner off every screen: the screen that shows most of it.
      {"on an owner mostly below the left screen",
       DialogCentre::Owner,
       ChildRect{100, 900, 400, 300},
       300,
       200,
       {149, 772, 300, 200}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qoredit::dialogPlace(c.centre, c.owner, kScreens, c.width, c.height, kMargins), c.placed) << c.what;
  }
}

TEST(DialogPlaceTest, WithoutAScreenKnownTheDialogStaysWhereItsOwnerIs) {
  EXPECT_EQ(qoredit::dialogPlace(DialogCentre::Owner, ChildRect{50, 60, 300, 300}, {}, 200, 100, kMargins),
            (ChildRect{50, 60, 200, 100}));
  EXPECT_EQ(qoredit::dialogPlace(DialogCentre::Screen, std::nullopt, {{0, 0, 0, 0}}, 0, 0, kMargins),
            (ChildRect{0, 0, 1, 1}));
}

}  // namespace
