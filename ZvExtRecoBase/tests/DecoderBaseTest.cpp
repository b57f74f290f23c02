// Defaulted parameters gather as lines and are shown once in one box.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "RecoTestSupport.h"
#include "TRecoErrors.h"

namespace {

// The dash appears only together with a prefix. When name, parameter and value are empty the
// separators remain, which gives ":  = ".
TEST(DefaultedParameters, LinesTakePrefixNameParameterAndDefault) {
  const struct {
    const char *name, *parameter, *value, *prefix, *line;
  } kCases[] = {
      {"Taste 1", "Schrittweite", "10", "", "Taste 1: Schrittweite = 10"},
      {"Taste 1", "Schrittweite", "10", "3", "3-Taste 1: Schrittweite = 10"},
      {"", "", "", "", ":  = "},
  };
  TRecoErrors errors;
  for (const auto& c : kCases) errors.ErrorDefaultParam(c.name, c.parameter, c.value, c.prefix);
  ASSERT_EQ(errors.Lines().Count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(errors.Lines()[i], kCases[i].line);
}

class ShowErrors : public recotest::BoxesFixture {};

// With no line gathered no box may appear, not even one with the heading alone.
TEST_F(ShowErrors, EmptyListShowsNothing) {
  TRecoErrors errors;
  errors.ShowErrors();
  EXPECT_EQ(prompt.count(), 0u);
}

// Showing does not empty the list: the second call brings the same text again.
TEST_F(ShowErrors, HeadingBlankLineAndLinesInOrderEveryTime) {
  TRecoErrors errors;
  errors.ErrorDefaultParam("A", "p", "1", "");
  errors.ErrorDefaultParam("B", "q", "2", "");
  errors.ShowErrors();
  errors.ShowErrors();
  ASSERT_EQ(prompt.count(), 2u);
  const auto box = prompt.requests()[0];
  // The text is compared to the byte: the first break is LF CR, the later ones are CR LF, and the
  // blank line holds one space.
  EXPECT_EQ(platform::cp1252ToUtf8(box.text),
            "Folgende Parameter konnten nicht rekonstruiert werden.\n\rEs wurden die Defaultwerte gesetzt.\r\n \r\n"
            "A: p = 1\r\nB: q = 2\r\n");
  EXPECT_EQ(box.caption, "Rekonstruktion");
  EXPECT_EQ(box.icon, platform::Icon::None);
  EXPECT_EQ(prompt.requests()[1].text, box.text);
}

}  // namespace
