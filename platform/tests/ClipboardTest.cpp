/*
 * Checks the in-memory clipboard and the scope that swaps the current clipboard for a while.
 */
#include <gtest/gtest.h>

#include "Clipboard.h"

using namespace platform;

TEST(Clipboard, NewDataReplacesEveryFormatAndBytesKeepTheirNulls) {
  HeadlessClipboard clipboard;
  // The length is given because the literal alone would end at its null byte.
  const std::string bytes("a\0b\xFF", 4);
  clipboard.setData("application/x-qor-taste-v1", "old");
  // Setting a second format drops the first, as the next checks show.
  clipboard.setData("application/x-qor-taste-v2", bytes);
  EXPECT_FALSE(clipboard.hasFormat("application/x-qor-taste-v1"));
  EXPECT_EQ(clipboard.data("application/x-qor-taste-v1"), std::nullopt);
  ASSERT_TRUE(clipboard.hasFormat("application/x-qor-taste-v2"));
  EXPECT_EQ(clipboard.data("application/x-qor-taste-v2"), bytes);
  clipboard.clear();
  EXPECT_FALSE(clipboard.hasFormat("application/x-qor-taste-v2"));
}

TEST(Clipboard, ScopePutsAClipboardInPlaceAndRestoresThePrevious) {
  IClipboard& before = currentClipboard();
  HeadlessClipboard mine;
  {
    ClipboardScope scope(mine);
    currentClipboard().setData("text/plain", "x");
    EXPECT_EQ(&currentClipboard(), &mine);
  }
  EXPECT_EQ(&currentClipboard(), &before);
  // The scope only borrows the clipboard, so its data outlives it.
  EXPECT_EQ(mine.data("text/plain"), "x");
}
