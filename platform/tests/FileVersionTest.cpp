// The program's file information: the build's project version and copyright
// line compiled in, how the version is cut to a number of places for the
// about dialog and the reports, and the about dialog's lines of both.
#include <gtest/gtest.h>

#include "Cp1252.h"
#include "DialogKit.h"
#include "FileVersion.h"

namespace platform {
namespace {

TEST(FileVersionTest, TheProgramCarriesTheProjectVersionOfItsBuild) {
  EXPECT_EQ(programFileVersion(), QOR_EXPECTED_FILE_VERSION);
  EXPECT_FALSE(programFileVersion().empty());
}

TEST(FileVersionTest, TheProgramCarriesTheCopyrightLineOfItsBuild) {
  EXPECT_EQ(programLegalCopyright(), utf8ToCp1252(QOR_EXPECTED_LEGAL_COPYRIGHT));
  EXPECT_FALSE(programLegalCopyright().empty());
}

TEST(FileVersionTest, ShortVersionKeepsTheFirstPlacesAndFillsMissingOnes) {
  struct Case {
    AnsiString version;
    int places;
    AnsiString expected;
  };
  const Case cases[] = {
      {"2.1", 3, "2.1.0"}, {"2.1", 5, ""}, {"2.1", 0, ""},  {"1.2.3.4", 2, "1.2"},          {"1.2.3.4", 4, "1.2.3.4"},
      {"7", 1, "7"},       {"", 2, ""},    {"V1.2", 2, ""}, {"10.20.30.40", 3, "10.20.30"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortVersion(c.version, c.places), c.expected) << c.version << " " << c.places;
  }
}

TEST(FileVersionTest, AboutTextShowsTheProgramsVersionToItsPlacesAndItsCopyright) {
  RecDlgInfoEx info;
  info.Version = "Version";
  info.Copyright = "Copyright";
  info.InfoEx = "Zusatz 1\nZusatz 2\n";
  info.VersionPlaces = 2;
  EXPECT_EQ(aboutText(info), "Version: " + shortVersion(programFileVersion(), 2) + "\nCopyright: " +
                                 utf8ToCp1252(QOR_EXPECTED_LEGAL_COPYRIGHT) + "\n\nZusatz 1\nZusatz 2\n");
  info.Copyright.clear();
  info.InfoEx.clear();
  info.VersionPlaces = 4;
  EXPECT_EQ(aboutText(info), "Version: " + programFileVersion());
}

}  // namespace
}  // namespace platform
