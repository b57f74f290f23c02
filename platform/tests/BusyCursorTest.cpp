/*
 * Checks that nested busy guards report to the indicator only when the outermost one starts and
 * ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "BusyCursor.h"

namespace {
struct RecordingIndicator : platform::IBusyIndicator {
  std::vector<bool> changes;
  void setBusy(bool busy) override { changes.push_back(busy); }
};
}  // namespace

TEST(BusyCursor, NestedGuardsShowTheCursorOnceUntilTheOuterEnds) {
  RecordingIndicator rec;
  // The indicator is a local object, so the previous one must be put back before the test returns.
  auto* previous = platform::setBusyIndicator(&rec);
  {
    platform::BusyCursor outer;
    {
      platform::BusyCursor inner;
      EXPECT_EQ(platform::busyDepth(), 2);
    }
    // The inner guard's end has added no change.
    EXPECT_EQ(rec.changes, (std::vector<bool>{true}));
  }
  EXPECT_EQ(rec.changes, (std::vector<bool>{true, false}));
  EXPECT_EQ(platform::busyDepth(), 0);
  platform::setBusyIndicator(previous);
}
