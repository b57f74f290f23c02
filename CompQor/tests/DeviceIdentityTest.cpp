// What identifies the device: the device parameters 60 to 62, the
// application number and version of the profile by type number, and the
// ETS2 information recorded in the profile section "CDI".
#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "CompilerFixture.h"
#include "TCompiler.h"

namespace qorcomp::test {
namespace {

// Compiles a device whose type number and profile text come from a table row, then checks either
// the three identity bytes of the image or the exact list of error reports. The row is written
// into the setup before the base fixture starts, so the test body only compiles and compares. Two
// further tests use the plain fixture: one calls the device query on a compiler object and reads
// its fields, the other reads the profile file back after a successful compile.
struct IdentityCase {
  const char* name;
  int typeNumber;
  std::uint8_t variant;
  const char* identity;  // the sections AppNumber7700/7704 and VersionNr
  std::vector<int> bcu;  // 0x105 to 0x107 when the compile succeeds
  std::vector<std::string> reports;
};

// Closes the report list of each failing row. A more specific report comes before it where there
// is one; an application number that is not decimal yields this one alone.
const char* const kReadError = "TCompiler::GetEtsDeviceInfo()-Error | Read-Error\nFile: Compiler\nLine: 712\n";

// The application number is stored high byte first and the version follows: 4660 is 0x1234, so
// with version 5 the bytes are 0x12, 0x34, 0x05. MissingApplicationNumber fills only the 7704
// section, so a 7700 compile must not fall back to it. TypeNumberTooLarge offers entries for 4464,
// which is 70000 - 65536: a type number cut to 16 bits would find them and compile, so the range
// check has to come first.
const IdentityCase kCases[] = {
    {"Variant7700", 77, 0, "[AppNumber7700]\r\n77=4660\r\n[VersionNr]\r\n77=5\r\n", {0x12, 0x34, 0x05}, {}},
    {"Variant7704ReadsItsOwnSection",
     12,
     1,
     "[AppNumber7700]\r\n12=1\r\n[AppNumber7704]\r\n12=17185\r\n[VersionNr]\r\n12=255\r\n",
     {0x43, 0x21, 0xFF},
     {}},
    {"LargestValues", 65535, 0, "[AppNumber7700]\r\n65535=65535\r\n[VersionNr]\r\n65535=0\r\n", {0xFF, 0xFF, 0x00}, {}},
    {"MissingApplicationNumber",
     77,
     0,
     "[AppNumber7704]\r\n77=1\r\n[VersionNr]\r\n77=5\r\n",
     {},
     {"BCU Firmware einlesen-Error | Fehler: keine Applikation-Nummer\nFile: Compiler\nLine: 699\n", kReadError}},
    {"MissingVersion",
     77,
     0,
     "[AppNumber7700]\r\n77=4660\r\n",
     {},
     {"BCU Firmware einlesen-Error | Fehler: keine Versions-Nummer\nFile: Compiler\nLine: 707\n", kReadError}},
    {"ApplicationNumberNotDecimal", 77, 0, "[AppNumber7700]\r\n77=0x12\r\n[VersionNr]\r\n77=5\r\n", {}, {kReadError}},
    {"ApplicationNumberTooLarge",
     77,
     0,
     "[AppNumber7700]\r\n77=70000\r\n[VersionNr]\r\n77=5\r\n",
     {},
     {"BCU Firmware einlesen-Error | Applikation-Nummer '70000' liegt nicht im Bereich 0..65535\nFile: "
      "Compiler\nLine: 700\n",
      kReadError}},
    {"NegativeVersion",
     77,
     0,
     "[AppNumber7700]\r\n77=1\r\n[VersionNr]\r\n77=-1\r\n",
     {},
     {"BCU Firmware einlesen-Error | Versions-Nummer '-1' liegt nicht im Bereich 0..255\nFile: Compiler\nLine: 708\n",
      kReadError}},
    {"VersionTooLarge",
     77,
     0,
     "[AppNumber7700]\r\n77=1\r\n[VersionNr]\r\n77=256\r\n",
     {},
     {"BCU Firmware einlesen-Error | Versions-Nummer '256' liegt nicht im Bereich 0..255\nFile: Compiler\nLine: "
      "708\n",
      kReadError}},
    {"TypeNumberTooLarge",
     70000,
     0,
     "[AppNumber7700]\r\n4464=1\r\n[VersionNr]\r\n4464=1\r\n",
     {},
     {"TCompiler::GetEtsDeviceInfo()-Error | wTypenNummer 70000 liegt nicht im Bereich 0..65535\nFile: "
      "Compiler\nLine: 678\n",
      kReadError}},
};

class DeviceIdentityTest : public CompilerTest, public ::testing::WithParamInterface<IdentityCase> {
 protected:
  // The base SetUp runs last, after the setup holds the row's type number and profile. Objects,
  // group addresses and links are emptied together, which leaves the identity as the thing under
  // test.
  void SetUp() override {
    setup.objectCount = 0;
    setup.groupAddresses.clear();
    setup.links.clear();
    setup.typeNumber = GetParam().typeNumber;
    setup.profile = AnsiString(GetParam().identity) + profileWithoutIdentity(0);
    CompilerTest::SetUp();
  }
};

TEST_P(DeviceIdentityTest, BcuImageCarriesTheIdentityOrTheCompileFailsWithItsReports) {
  const auto& c = GetParam();
  EXPECT_EQ(compile(c.variant), c.reports.empty());
  EXPECT_EQ(errorReports(), c.reports);
  // A failed compile must not leave a partial image, so the output stream has to be empty.
  if (c.reports.empty())
    EXPECT_EQ(imageBytes("BcuSoftware", 0x105, 0x107), c.bcu);
  else
    EXPECT_TRUE(stream.str().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceIdentityTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

using DeviceParameterTest = CompilerTest;

TEST_F(DeviceParameterTest, KeyCountIsCutToItsByteAndAMissingParameterIsReported) {
  DeviceSetup s = setup;
  // 300 is 0x12C; its low byte 0x2C is the 44 expected below. The cut happens without an error.
  s.keyCount = 300;
  startDevice(s);
  TCompiler compiler(link.get(), 0, kDeviceId, kPhysAdr, &records, params.get(), &stream, &associations, 0);
  compiler.GetEtsDeviceInfo();
  EXPECT_EQ(compiler.wTypenNummer, kTypeNumber);
  EXPECT_EQ(compiler.bTastenAnzahl, 44);
  EXPECT_EQ(compiler.wTastenAnordnung, 1);
  EXPECT_EQ(compiler.wApplikationsNummer, 0x1234);
  EXPECT_EQ(compiler.bVersion, 5);

  s.withArrangement = false;
  // The device is started again because the changed setup has no effect on the one already
  // running.
  startDevice(s);
  EXPECT_FALSE(compile(0));
  EXPECT_EQ(errorReports(),
            (std::vector<std::string>{"TCompiler::GetEtsDeviceInfo()-Error | "
                                      "GetDeviceParamData(wTastenAnordnung)\nFile: Compiler\nLine: 687\n",
                                      kReadError}));
}

TEST_F(DeviceParameterTest, EtsInformationIsRecordedInTheProfile) {
  // Stops here on failure, since the entries checked below are expected after a successful
  // compile.
  ASSERT_TRUE(compile(0));
  const std::string profile = platform::readWholeFile(server().profilePath());
  const std::string work = server().workDir();
  EXPECT_NE(profile.find("[CDI]"), std::string::npos);
  // The search text includes the line end, so a longer value that merely begins with 2 does not
  // match.
  EXPECT_NE(profile.find("EtsVersion=2\r\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("EtsWorkDir=" + work + "\r\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("ModulName=244_ID\r\n"), std::string::npos) << profile;
  EXPECT_NE(profile.find("DllWorkDir=" + server().libraryDir() + "\r\n"), std::string::npos) << profile;
}

}  // namespace
}  // namespace qorcomp::test
