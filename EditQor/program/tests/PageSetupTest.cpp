// The page set up from the preview: a known paper, margins that are not
// negative and leave room for the text, upright or across; what is wrong is
// said in the user's words.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "PageSetup.h"

namespace {

TEST(PageSetupTest, ASetupIsUsableOnlyWithAKnownPaperAndRoomForTheText) {
  const AnsiString tooSmall = platform::utf8ToCp1252("Die Ränder lassen zu wenig Platz für den Text.");
  const struct {
    qoredit::PageSetup setup;
    AnsiString problem;
  } cases[] = {
      {{}, ""},
      {{"A5", true, 10, 10, 10, 10}, ""},
      {{"Letter", false, 25.4, 25.4, 25.4, 25.4}, ""},
      // A5 across is 148 mm high: 50 + 60 leave 38 mm.
      {{"A5", true, 10, 50, 10, 60}, tooSmall},
      // Upright the same margins leave 100 mm.
      {{"A5", false, 10, 50, 10, 60}, ""},
      {{"A4", false, 100, 10, 80, 10}, tooSmall},
      {{"A4", false, -1, 10, 10, 10}, platform::utf8ToCp1252("Die Ränder dürfen nicht negativ sein.")},
      {{"B5", false, 10, 10, 10, 10}, "Unbekanntes Papierformat: B5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup.paper + (c.setup.landscape ? " quer" : " hoch"));
    EXPECT_EQ(qoredit::pageSetupProblem(c.setup), c.problem);
  }
  EXPECT_EQ(qoredit::pageSetupPapers().front().name, "A4");
}

}  // namespace
