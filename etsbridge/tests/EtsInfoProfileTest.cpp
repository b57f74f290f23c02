// ETS2's information and the module's profile file in ETS2's library folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "LittleEndian.h"
#include "ProfileFile.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

// Builds the 836-byte information block: version at 0, work folder at 4, library folder at 264,
// module name at 524, two numbers at 780 and 782, and 52 version bytes from 784 to the end. The
// texts end at the zero bytes block() left, so a folder must be shorter than its 260-byte field.
Bytes etsInfoReply(const std::string& libraryFolder) {
  Bytes reply = block(836, {{0, "01030000"}, {780, "0200"}, {782, "0300"}});
  const std::string work = "/ets2/work";
  std::copy(work.begin(), work.end(), reply.begin() + 4);
  std::copy(libraryFolder.begin(), libraryFolder.end(), reply.begin() + 264);
  const std::string module = "244_ID";
  std::copy(module.begin(), module.end(), reply.begin() + 524);
  for (std::size_t i = 0; i < 52; ++i) reply[784 + i] = static_cast<std::uint8_t>(i);
  return reply;
}

class EtsInfoProfile : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/qor-profile-XXXXXX";
    folder = ::mkdtemp(pattern);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  void answerInfoWith(const std::string& libraryFolder) {
    // The folder is captured by copy: the responder runs later, on ETS2's thread, when the
    // caller's string may be gone.
    ets2->setResponder([libraryFolder](const SeenRequest&) {
      return Ets2Response::replyWith(FKT_GetEtsInfo, etsInfoReply(libraryFolder));
    });
  }

  std::string folder;
};

}  // namespace

TEST_F(EtsInfoProfile, InformationComesFromTheReplysFields) {
  answerInfoWith("/ets2/lib/");
  tagETSINFO info;
  ASSERT_TRUE(link->GetEtsInfo(info));
  const SeenRequest sent = onlyRequest();
  EXPECT_EQ(sent.code, FKT_GetEtsInfo);
  EXPECT_TRUE(sent.data.empty());
  // The bytes 01 03 are read low byte first, hence 0x0301.
  EXPECT_EQ(info.EtsVersion, 0x0301);
  EXPECT_EQ(info.EtsWorkDir, "/ets2/work");
  EXPECT_EQ(info.DllWorkDir, "/ets2/lib/");
  EXPECT_EQ(info.ModulName, "244_ID");
  EXPECT_EQ(info.FirstNumber, 2);
  EXPECT_EQ(info.SecondNumber, 3);
  // The last of the 52 bytes, at offset 835, shows that the field was copied to its end.
  EXPECT_EQ(info.FileVersion[51], 51);
}

TEST_F(EtsInfoProfile, RepliesOfAnotherSizeLeaveTheRecordAndTextsEndWithTheirField) {
  // One byte less and one more than the 836 expected; the 77 set beforehand shows that a refused
  // reply does not touch the record.
  for (std::size_t size : {835u, 837u}) {
    Bytes wrong = etsInfoReply("/x");
    wrong.resize(size);
    ets2->respond(Ets2Response::replyWith(FKT_GetEtsInfo, wrong));
    tagETSINFO info;
    info.EtsVersion = 77;
    EXPECT_FALSE(link->GetEtsInfo(info)) << size;
    EXPECT_EQ(info.EtsVersion, 77);
  }
  Bytes full = etsInfoReply("");
  // Fills offsets 4 to 263 and leaves no terminator in the field, so the text's length must come
  // from the field's 260 bytes.
  std::fill(full.begin() + 4, full.begin() + 264, 'w');
  ets2->respond(Ets2Response::replyWith(FKT_GetEtsInfo, full));
  tagETSINFO info;
  ASSERT_TRUE(link->GetEtsInfo(info));
  EXPECT_EQ(info.EtsWorkDir, std::string(260, 'w')) << "cut at the field's end";
  EXPECT_EQ(info.DllWorkDir, "");
}

TEST_F(EtsInfoProfile, ProfileLiesInTheLibraryFolderWithOrWithoutItsSeparator) {
  for (const std::string& reported : {folder, folder + "/"}) {
    answerInfoWith(reported);
    ASSERT_TRUE(link->ProfileWrite("Download", "Seiten", reported)) << reported;
    EXPECT_EQ(platform::ProfileFile(folder + "/244_ID.ini").readString("Download", "Seiten", "-"), reported);
    AnsiString value;
    // Section and key are spelled in another case than in the write, so the lookup has to ignore
    // case.
    EXPECT_TRUE(link->ProfileRead("download", "SEITEN", "-", value));
    EXPECT_EQ(value, reported);
  }
  // Both spellings of the folder must have led to the same file: one entry is left after two
  // rounds.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(EtsInfoProfile, ReadGivesTheDefaultForAMissingKeyAndAtMost255Characters) {
  answerInfoWith(folder);
  // Written directly to the file, past the link, so the cut from 300 to 255 characters is the
  // read's doing.
  platform::ProfileFile(folder + "/244_ID.ini").writeString("Debug: Compiler", "Long", std::string(300, 'L'));
  AnsiString value = "unchanged";
  EXPECT_TRUE(link->ProfileRead("Debug: Compiler", "Missing", "0", value));
  EXPECT_EQ(value, "0");
  EXPECT_TRUE(link->ProfileRead("Debug: Compiler", "Long", "", value));
  EXPECT_EQ(value, std::string(255, 'L'));
}

TEST_F(EtsInfoProfile, AProfileThatCannotBeNamedOrWrittenIsAFailure) {
  answerInfoWith("/nonexistent-qor-folder/lib");
  EXPECT_FALSE(link->ProfileWrite("Download", "Key", "1")) << "the write failed, so no success";
  answerInfoWith("");
  AnsiString value = "unchanged";
  EXPECT_FALSE(link->ProfileRead("Download", "Key", "0", value)) << "no library folder";
  // A failed read leaves the caller's value alone, whereas a missing key succeeds and gives the
  // default.
  EXPECT_EQ(value, "unchanged");
}

// The fixture's own link stays connected but is not used; the write goes through a second link
// with its own options.
TEST_F(EtsInfoProfile, WithoutEts2NothingIsWritten) {
  etsbridge::Ets2CdiOptions none;
  none.socketPath = std::string();
  TEts2Cdi alone("244_ID", false, none);
  platform::ClockScope scope(clock);
  EXPECT_FALSE(alone.ProfileWrite("Download", "Key", "1"));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// The edit is answered first, and the information request after it must still get its reply.
TEST_F(EtsInfoProfile, AnsweringAnEditLeavesEtsReachable) {
  link->ReturnToEts(0);
  answerInfoWith("/ets2/lib/");
  tagETSINFO info;
  EXPECT_TRUE(link->GetEtsInfo(info));
}

// Uses its own scripted ETS2, since the fixture's goes by the plain module name. Joined to /tmp/,
// the name would give /tmp/../244_ID.ini, which is /244_ID.ini, the path checked below.
TEST(EtsInfoProfileModule, AModuleNameThatLeavesTheFolderNamesNoFile) {
  ScriptedEts2 ets2("../244_ID");
  ets2.setResponder([](const SeenRequest&) { return Ets2Response::replyWith(FKT_GetEtsInfo, etsInfoReply("/tmp/")); });
  TEts2Cdi link("../244_ID", false, optionsFor(ets2.path()));
  ASSERT_TRUE(pumpUntil([&] { return link.GethWndServer() != 0; }));
  EXPECT_FALSE(link.ProfileWrite("Download", "Key", "1"));
  EXPECT_FALSE(std::filesystem::exists("/244_ID.ini"));
  // A single request shows that the write got as far as asking for the folder and failed only
  // afterwards.
  EXPECT_EQ(ets2.requests().size(), 1u) << "the information was asked for";
}
