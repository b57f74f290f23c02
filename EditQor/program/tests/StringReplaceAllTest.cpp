#include <gtest/gtest.h>

#include "StringReplaceAll.h"

namespace {

TEST(StringReplaceAll, ReplacesEveryOccurrenceSearchingFromTheStartEachTime) {
  struct Row {
    const char* source;
    const char* search;
    const char* replacement;
    const char* result;
  };
  const Row rows[] = {
      {"Zeile 1\r\nZeile 2\r\n", "\r\n", " ", "Zeile 1 Zeile 2 "},
      {"", "\r\n", " ", ""},
      {"", "", "", ""},
      {"abc", "x", " ", "abc"},
      {"aabb", "ab", "", ""},  // what a replacement forms with the text around it is replaced too
      {"abc", "", "-", "abc"},
      {"a-b", "-", "--", "a--b"},  // a replacement holding the search text ends after one pass
      {"xyzxyz", "xyz", "", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(StringReplaceAll(r.source, r.search, r.replacement), r.result) << r.source;
}

}  // namespace
