// Number, date and time formats of the user's settings.
#include <gtest/gtest.h>

#include "FormatSettings.h"

// Pins the text that FloatToStr, DateToStr and TimeToStr produce. The decimal separator is state
// shared by the whole program, so a test that changes it has to set the comma again.
TEST(FormatSettings, FloatsInTheGeneralFormatWithTheDecimalComma) {
  // Fifteen significant digits are kept: 1234567890123456 has sixteen and is rounded to
  // 1,23456789012346E15. On the small side 0.00001 is still written out, while 0.000001 takes an
  // exponent.
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {21.5, "21,5"},
      {0, "0"},
      {-2.25, "-2,25"},
      {100, "100"},
      {0.1, "0,1"},
      {1.0 / 3, "0,333333333333333"},
      {0.00001, "0,00001"},
      {0.000001, "1E-6"},
      {123456789012345.0, "123456789012345"},
      {1234567890123456.0, "1,23456789012346E15"},
      {1e20, "1E20"},
      {-1.5e-7, "-1,5E-7"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
}

TEST(FormatSettings, DecimalSeparatorCanBeSet) {
  platform::setDecimalSeparator('.');
  EXPECT_EQ(FloatToStr(21.5), "21.5");
  platform::setDecimalSeparator(',');
  EXPECT_EQ(platform::decimalSeparator(), ',');
}

TEST(FormatSettings, DateAndTimeHaveTheGermanShape) {
  const std::time_t when = 1700000000;  // 14.11.2023 in most time zones
  const AnsiString date = DateToStr(when);
  const AnsiString time = TimeToStr(when);
  // Only the shape is checked, since the digits depend on the time zone.
  ASSERT_EQ(date.size(), 10u);
  EXPECT_EQ(date[2], '.');
  EXPECT_EQ(date[5], '.');
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time.substr(2, 1) + time.substr(5, 1), "::");
  for (std::size_t i : {0u, 1u, 3u, 4u, 6u, 7u}) EXPECT_TRUE(time[i] >= '0' && time[i] <= '9') << time;
}
