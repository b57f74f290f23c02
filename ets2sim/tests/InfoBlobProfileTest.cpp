// ETS2's information, the device BLOB and the module profile through the link.
#include <filesystem>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "LittleEndian.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

// Calls the link and compares its answers with the files in the test folder or with a snapshot of
// the server's project. The fixture supplies the link, the server and the folder, ready for use in
// each test. Profile and BLOB writes go in through the link and are then looked up in the
// snapshot, which shows that they reached the project.
class InfoBlobProfileTest : public StandInLinkTest {};

TEST_F(InfoBlobProfileTest, EtsInformationNamesTheFoldersAndVersion) {
  tagETSINFO info;
  ASSERT_TRUE(link->GetEtsInfo(info));
  EXPECT_EQ(info.EtsVersion, 2);
  EXPECT_EQ(info.EtsWorkDir, dir.path() + "/ets/");
  EXPECT_EQ(info.DllWorkDir, dir.path() + "/lib/");
  EXPECT_EQ(info.ModulName, "244_ID");
  // Words 2 and 3 of the file version record: 1.3.0.0.
  EXPECT_EQ(platform::le::getU32(info.FileVersion, 8), 0x00010003u);
  EXPECT_EQ(platform::le::getU32(info.FileVersion, 12), 0u);
}

// ETS2 names its folders in Windows-1252; the stand-in's files lie under their
// UTF-8 names. A folder that Windows-1252 cannot name is refused at the start.
TEST_F(InfoBlobProfileTest, FoldersWithUmlautsAreNamedInWindows1252AndLieUnderTheirUtf8Names) {
  startIn(dir.path() + "/Büro-€ Prüfstand");
  tagETSINFO info;
  ASSERT_TRUE(link->GetEtsInfo(info));
  // The literal is split after \xFC because a hex escape takes in every hex digit that follows,
  // and the f of "fstand" is one.
  EXPECT_EQ(info.EtsWorkDir, dir.path() +
                                 "/B\xFCro-\x80 Pr\xFC"
                                 "fstand/ets/");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/Büro-€ Prüfstand/lib/244_ID.ini"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/Büro-€ Prüfstand/ets/Ets20.ini"));
  AnsiString value;
  ASSERT_TRUE(link->ProfileRead("Zielsystem7700", "BcuMaskVersion", "0", value));
  EXPECT_EQ(value, "18");
  link.reset();
  standIn.reset();

  StandInOptions options;
  // ü and ó have a byte in Windows-1252, Ł and ź have none, so this name cannot be converted.
  options.baseDir = dir.path() + "/Zürich-Łódź";
  try {
    Ets2StandIn refused(demoProject(), options);
    ADD_FAILURE() << "a folder beyond Windows-1252 was taken";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("Windows-1252"), std::string::npos) << e.Message;
  }
}

TEST_F(InfoBlobProfileTest, ProfileIsTheModulesIniFileInTheLibraryFolder) {
  AnsiString value;
  ASSERT_TRUE(link->ProfileRead("Zielsystem7700", "BcuMaskVersion", "0", value));
  EXPECT_EQ(value, "18");
  ASSERT_TRUE(link->ProfileWrite("Download", "MaxRepeat", "5"));
  const ProjectDatabase saved = server().snapshot();
  EXPECT_NE(saved.ets.profile.find("MaxRepeat=5"), std::string::npos);
  EXPECT_NE(saved.ets.profile.find("wRecoFirmwareId0=261"), std::string::npos);
}

TEST_F(InfoBlobProfileTest, BlobIsKeptByteForByte) {
  std::vector<std::uint8_t> blob;
  // The factor 7 is odd, so the low bytes run through all 256 values, zero included, before they
  // repeat; a store that stopped at a zero byte would fail here.
  for (int i = 0; i < 3000; ++i) blob.push_back(static_cast<std::uint8_t>(i * 7));
  ASSERT_TRUE(link->BlobWrite(blob.data(), static_cast<std::uint32_t>(blob.size()), kDemoDeviceId));
  std::vector<std::uint8_t> back;
  ASSERT_TRUE(link->BlobRead(back, kDemoDeviceId));
  EXPECT_EQ(back, blob);
  EXPECT_EQ(server().snapshot().devices[0].blob, std::string(blob.begin(), blob.end()));

  // A write of length zero empties the stored BLOB; the null pointer goes with no bytes to read.
  ASSERT_TRUE(link->BlobWrite(nullptr, 0, kDemoDeviceId));
  ASSERT_TRUE(link->BlobRead(back, kDemoDeviceId));
  EXPECT_TRUE(back.empty());
}

TEST_F(InfoBlobProfileTest, UnknownDeviceHasAnEmptyBlob) {
  // Filled beforehand, so that an empty result proves that the read cleared it.
  std::vector<std::uint8_t> back = {1, 2, 3};
  ASSERT_TRUE(link->BlobRead(back, 777));
  EXPECT_TRUE(back.empty());
  const std::uint8_t one = 1;
  EXPECT_TRUE(link->BlobWrite(&one, 1, 777));  // ETS2 acknowledges what it cannot store
  EXPECT_EQ(server().snapshot().devices.size(), 1u);
}

}  // namespace
}  // namespace ets2sim::test
