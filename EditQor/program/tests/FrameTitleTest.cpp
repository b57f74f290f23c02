// The main window's caption with and without a maximised child window.
#include <gtest/gtest.h>

#include "FrameTitle.h"

namespace {

// Each row's two inputs go through frameTitle, and the result must match byte for byte.
TEST(FrameTitleTest, AMaximisedChildWindowsCaptionFollowsTheFramesInBrackets) {
  struct Case {
    const char* caption;
    const char* child;
    const char* shown;
  };
  // Brackets and dash appear only when both texts are non-empty; a lone child stands bare. The
  // escape \xFC ends before "ro" because r is no hex digit.
  const Case cases[] = {
      {"Qor Raum-Controller [B\xFCro 1 Erdgeschoss]", "Projektierung:0",
       "Qor Raum-Controller [B\xFCro 1 Erdgeschoss] - [Projektierung:0]"},
      {"Qor Raum-Controller [B\xFCro 1 Erdgeschoss]", "", "Qor Raum-Controller [B\xFCro 1 Erdgeschoss]"},
      {"", "Projektierung:1", "Projektierung:1"},
      {"", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(qoredit::frameTitle(c.caption, c.child), c.shown) << c.caption << "|" << c.child;
}

}  // namespace
