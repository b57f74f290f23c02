// The version text of the device data, both ways.
#include <gtest/gtest.h>

#include "VersionText.h"

namespace qoredit {
namespace {

TEST(VersionTextTest, NumbersTakeTwoPlaces) {
  EXPECT_EQ(formatVersion(1, 4, "mivo/Qor12"), "SX Version: 1. 4 Typ:mivo/Qor12");
  EXPECT_EQ(formatVersion(3, 1, "mivo/TypLuefter/Qor5153"), "SX Version: 3. 1 Typ:mivo/TypLuefter/Qor5153");
  EXPECT_EQ(formatVersion(12, 10, "t"), "SX Version:12.10 Typ:t");
}

TEST(VersionTextTest, ReadsWhatTheFormatReads) {
  const struct {
    const char* text;
    bool read;
    int major, minor;
    const char* type;
  } cases[] = {
      {"SX Version: 1. 4 Typ:mivo/Qor12", true, 1, 4, "mivo/Qor12"},
      {"SX Version:1.4 Typ:mivo/Qor12", true, 1, 4, "mivo/Qor12"},
      {"SX Version:12.10 Typ:x y", true, 12, 10, "x"},
      {"SX Version: 0. 5 Typ:  t", true, 0, 5, "t"},
      {"SX Version:123.4 Typ:t", false, 0, 0, ""},  // a number has two places at most
      {"SX Version: 1. 4 Typ:", false, 0, 0, ""},
      {"SX Version: 1 Typ:t", false, 0, 0, ""},
      {"Version: 1. 4 Typ:t", false, 0, 0, ""},
      {"0", false, 0, 0, ""},
      {"", false, 0, 0, ""},
  };
  for (const auto& c : cases) {
    const auto v = parseVersion(c.text);
    ASSERT_EQ(v.has_value(), c.read) << c.text;
    if (!v) continue;
    EXPECT_EQ(v->major, c.major) << c.text;
    EXPECT_EQ(v->minor, c.minor) << c.text;
    EXPECT_EQ(v->type, c.type) << c.text;
  }
  const auto longType = parseVersion("SX Version: 1. 4 Typ:" + AnsiString(400, 'q'));
  ASSERT_TRUE(longType);
  EXPECT_EQ(longType->type.size(), 258u);
}

// A program version is compared with the running one number by number, a
// missing number counting 0; one that does not read is no earlier one.
TEST(VersionTextTest, AProgramVersionIsComparedNumberByNumber) {
  const struct {
    const char* version;
    const char* running;
    bool atMost;
  } cases[] = {
      {"1.1.0.0", "1.1.0.0", true},    {"1.0.9.9", "1.1.0.0", true},       {"1.1", "1.1.0.0", true},
      {"0.9.99.999", "1.0.0.0", true}, {"1.1.0.1", "1.1.0.0", false},      {"1.2", "1.1.0.0", false},
      {"1.1.0.10", "1.1.0.9", false},  {"2.0.0.0", "1.99.99.99", false},   {"", "1.1.0.0", false},
      {"neu", "1.1.0.0", false},       {"1..0.0", "1.1.0.0", false},       {"1.1.0.0.", "1.1.0.0", false},
      {"1.1.0.0.0", "1.1.0.0", false}, {" 1.1.0.0", "1.1.0.0", false},     {"1.1.0.0", "", false},
      {"-1.0.0.0", "1.1.0.0", false},  {"123456.0.0.0", "1.1.0.0", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(programVersionAtMost(c.version, c.running), c.atMost) << c.version << " against " << c.running;
}

// Only a version of dot-parted numbers reads; the version conflict asks for none that does not.
TEST(VersionTextTest, AProgramVersionReadsOnlyAsDotPartedNumbers) {
  const struct {
    const char* version;
    bool reads;
  } cases[] = {
      {"1.1.0.0", true}, {"1", true},     {"1.2", true},   {"99999.0.0.0", true}, {"", false},
      {"1.x", false},    {"neu", false},  {"1..0", false}, {"1.1.0.0.", false},   {"1.1.0.0.0", false},
      {" 1.1", false},   {"1.1 ", false}, {"-1.0", false}, {"123456", false},     {"x.1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(programVersionReads(c.version), c.reads) << c.version;
}

}  // namespace
}  // namespace qoredit
