// Reading one section of an x19 image file into the bytes of a memory window.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "AtomicFile.h"
#include "PipeRelease.h"
#include "ReadOutImage.h"
#include "RecoTestSupport.h"
#include "Sprrecobase.h"
#include "TRecoReadHexFile.h"
#include "TStringList.h"

using recotest::crlf;

namespace {

// The two UserSoftware records cover 0x8000..0x800F and 0x80F0..0x80FF and leave a gap between
// them. Length 0x13 counts two address bytes, 16 data bytes and the checksum. FirmwareId holds the
// two bytes 34 12 at 0xED5A.
const std::string kImage = crlf({
    "<UserSoftware>",
    "SX ",
    "S00600004844521B",
    "S11380000102030405060708090A0B0C0D0E0F10E4",
    "S11380F0F0F1F2F3F4F5F6F7F8F9FAFBFCFDFEFF04",
    "S9030000FC",
    "</UserSoftware>",
    "<FirmwareId>",
    "SX ",
    "S105ED5A34126D",
    "S9030000FC",
    "</FirmwareId>",
});

}  // namespace

class HexFileReader : public recotest::BoxesFixture {
 protected:
  std::filesystem::path dir;
  std::string file;
  TRecoReadHexFile reader;
  TStringList* lines = nullptr;
  TMemoryStream target;

  void SetUp() override {
    // The folder carries the name of the running test, so tests running side by side do not
    // disturb each other's files.
    dir = std::filesystem::temp_directory_path() /
          ("recobase-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(dir);
    file = (dir / "Geraet.x19").string();
    // Binary mode keeps the CRLF line ends as they are on every platform.
    std::ofstream(file, std::ios::binary) << kImage;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

// The window of 0x400 bytes is delivered in full. Addresses without a record, in the gap from
// 0x8010 as well as behind 0x80FF, read 0xFF.
TEST_F(HexFileReader, WindowBytesComeFromTheRecordsAndFillerIsFF) {
  ASSERT_TRUE(reader.ReadHexFile(&target, lines, file, "UserSoftware", 0x8000, 0x83FF, 0));
  ASSERT_EQ(target.Size(), 0x400);
  for (int i = 0; i < 0x10; ++i) EXPECT_EQ(target.Memory()[i], i + 1);
  for (int i = 0xF0; i < 0x100; ++i) EXPECT_EQ(target.Memory()[i], i);
  for (int i = 0x100; i < 0x400; ++i) ASSERT_EQ(target.Memory()[i], 0xFF) << i;
  EXPECT_EQ(target.Memory()[0x10], 0xFF);
  // The reader must not create a list where the caller has none.
  EXPECT_EQ(lines, nullptr);
  EXPECT_EQ(prompt.count() + detailBox.count(), 0u);
}

// Each call appends at the end of the target: the two bytes of FirmwareId first, then the 0x100
// bytes of the second window, starting with 01 02.
TEST_F(HexFileReader, TwoCallsAppendTwoWindowsAndTheListStaysUntouched) {
  TStringList list;
  list.Add("unchanged");
  TStringList* given = &list;
  ASSERT_TRUE(reader.ReadHexFile(&target, given, file, "FirmwareId", 0xED5A, 0xED5B, 0));
  ASSERT_TRUE(reader.ReadHexFile(&target, given, file, "UserSoftware", 0x8000, 0x80FF, 0));
  ASSERT_EQ(target.Size(), 2 + 0x100);
  EXPECT_EQ(target.str().substr(0, 4), std::string("\x34\x12\x01\x02", 4));
  EXPECT_EQ(given, &list);
  EXPECT_EQ(list.Count(), 1);
}

// The offset is added to both ends: 0x7F00..0x7FFF with 0x100 reads 0x8000..0x80FF.
TEST_F(HexFileReader, OffsetMovesTheWindowThatIsRead) {
  ASSERT_TRUE(reader.ReadHexFile(&target, lines, file, "UserSoftware", 0x7F00, 0x7FFF, 0x100));
  ASSERT_EQ(target.Size(), 0x100);
  EXPECT_EQ(target.str().substr(0, 2), std::string("\x01\x02", 2));
  EXPECT_EQ(target.Memory()[0xFF], 0xFF);
}

TEST_F(HexFileReader, MissingFileShowsOneWarningWithThePath) {
  const std::string missing = (dir / "fehlt.x19").string();
  // Content put in beforehand shows that a failed read leaves the target alone.
  target.assign("xy");
  EXPECT_FALSE(reader.ReadHexFile(&target, lines, missing, "UserSoftware", 0x8000, 0x83FF, 0));
  ASSERT_EQ(detailBox.count(), 1u);
  const auto box = detailBox.shown()[0];
  EXPECT_EQ(box.caption, Sprrecobase::Text(24258) + "\n\n" + missing);
  EXPECT_EQ(box.caption.substr(0, 22), "Datei nicht gefunden!\n");
  EXPECT_EQ(box.programId, "Error");
  EXPECT_EQ(box.text, "");
  // A warning, not an error.
  EXPECT_EQ(box.iconFlags, 48u);
  EXPECT_EQ(box.function, "TRecoReadHexFile::ReadHexFile");
  EXPECT_EQ(box.sourceFile, "RecoReadHexFile");
  EXPECT_EQ(target.str(), "xy");
  // A folder on the way is no file there either.
  const std::string underFile = file + "/Geraet.x19";
  // Here a regular file stands where the path needs a folder, so opening fails with another system
  // error but must give the same warning.
  EXPECT_FALSE(reader.ReadHexFile(&target, lines, underFile, "UserSoftware", 0x8000, 0x83FF, 0));
  ASSERT_EQ(detailBox.count(), 2u);
  EXPECT_EQ(detailBox.shown()[1].caption, Sprrecobase::Text(24258) + "\n\n" + underFile);
}

// A file that is there but cannot be read is not "not found": the reader
// answers false and leaves its naming, with the reason, to the caller.
TEST_F(HexFileReader, FileThatIsThereButCannotBeReadAnswersFalseWithoutABox) {
  std::filesystem::create_directory(dir / "Ordner.x19");
  // A link that points to itself cannot be resolved, although the entry exists.
  std::filesystem::create_symlink(dir / "Schleife.x19", dir / "Schleife.x19");
  // A pipe would hold the read for ever, a device never end it; a file larger than any image is not read.
  ASSERT_EQ(::mkfifo((dir / "Rohr.x19").c_str(), 0600), 0);
  // Watches the pipe so that a reader stuck in it can be let go and the test ends; released() at
  // the end tells whether that was needed.
  platform::test::PipeRelease release;
  release.watch((dir / "Rohr.x19").string());
  std::filesystem::copy_file(file, dir / "Riesig.x19");
  // The file still begins with a valid image and is one byte over the limit, so nothing but its
  // size can be the reason for refusing it.
  std::filesystem::resize_file(dir / "Riesig.x19", recobase::kReadOutImageMaxBytes + 1);
  const struct {
    const char* what;
    std::string path;
    int failure;  // of a read-failure scope on the file; 0 for none
  } cases[] = {
      {"a folder", (dir / "Ordner.x19").string(), 0},
      {"a link loop", (dir / "Schleife.x19").string(), 0},
      {"no permission", file, EACCES},
      {"a read that fails", file, EIO},
      {"a pipe", (dir / "Rohr.x19").string(), 0},
      {"a device", "/dev/zero", 0},
      {"a file larger than any image", (dir / "Riesig.x19").string(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The scope lives for one pass of the loop, so the forced failure is gone before the next
    // case. It is needed because the "no permission" and "a read that fails" cases use the intact
    // file.
    std::optional<platform::ReadFailureScope> failing;
    if (c.failure != 0) failing.emplace(c.path, c.failure);
    target.assign("xy");
    EXPECT_FALSE(reader.ReadHexFile(&target, lines, c.path, "UserSoftware", 0x8000, 0x83FF, 0));
    EXPECT_EQ(target.str(), "xy");
  }
  // Checked once for all cases together: none of them may have shown a box.
  EXPECT_EQ(detailBox.count() + prompt.count(), 0u);
  EXPECT_FALSE(release.released()) << "the reader waited in the pipe";
}

// The text of a file already read gives the bytes the file gives.
TEST_F(HexFileReader, TextReadBeforeGivesTheBytesOfTheFile) {
  ASSERT_TRUE(reader.ReadHexFile(&target, lines, file, "UserSoftware", 0x8000, 0x83FF, 0));
  TMemoryStream fromText;
  ASSERT_TRUE(reader.ReadHexImage(&fromText, kImage, "UserSoftware", 0x8000, 0x83FF, 0));
  EXPECT_EQ(fromText.str(), target.str());
  // The text form treats a null target like the file form: false and no box.
  EXPECT_FALSE(reader.ReadHexImage(nullptr, kImage, "UserSoftware", 0x8000, 0x83FF, 0));
  EXPECT_EQ(detailBox.count() + prompt.count(), 0u);
}

// The file exists but has no such section, so the box comes from the hex buffer through prompt and
// not from the reader's own detail box. The two bytes in the target stay.
TEST_F(HexFileReader, MissingSectionIsShownByTheBufferAndTheTargetKeepsItsSize) {
  target.assign("xy");
  EXPECT_FALSE(reader.ReadHexFile(&target, lines, file, "BcuSoftware", 0x100, 0x1FF, 0));
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "TCdiHexData::Read-Error");
  EXPECT_EQ(prompt.requests()[0].text.substr(0, 44), "TCdiHexData::Read: <BcuSoftware> not found!\n");
  EXPECT_EQ(target.Size(), 2);
  EXPECT_EQ(detailBox.count(), 0u);
}

TEST_F(HexFileReader, DamagedRecordOrReversedWindowAnswersFalseAfterTheBuffersBox) {
  // The record is the first one of kImage with checksum E5 instead of the E4 that its bytes add up
  // to.
  std::ofstream(file, std::ios::binary) << crlf({"<UserSoftware>", "S11380000102030405060708090A0B0C0D0E0F10E5"});
  EXPECT_FALSE(reader.ReadHexFile(&target, lines, file, "UserSoftware", 0x8000, 0x83FF, 0));
  // First and last address are swapped. The buffer refuses this in its constructor, before the
  // damaged record is looked at, and the reader turns that into false as well.
  EXPECT_FALSE(reader.ReadHexFile(&target, lines, file, "UserSoftware", 0x83FF, 0x8000, 0));
  ASSERT_EQ(prompt.count(), 2u);
  EXPECT_EQ(prompt.requests()[0].caption, "TCdiHexData::AuswertungS1-Error");
  EXPECT_EQ(prompt.requests()[1].caption, "TCdiHexData::TCdiHexData-Error");
  EXPECT_EQ(target.Size(), 0);
}

// The path names a file that does not exist, yet no warning appears: the target is checked before
// the file.
TEST_F(HexFileReader, NullTargetAnswersFalseWithoutReading) {
  EXPECT_FALSE(reader.ReadHexFile(nullptr, lines, (dir / "fehlt.x19").string(), "UserSoftware", 0x8000, 0x83FF, 0));
  EXPECT_EQ(prompt.count() + detailBox.count(), 0u);
}

// An image at its size bound is read in one pass whatever its shape: lines
// that are empty or ended by CR alone before the section, many other sections
// first, the section's records one byte each, one long line that is no record.
TEST_F(HexFileReader, AnImageAtItsBoundIsReadInOnePassWhateverItsShape) {
  const std::string section = crlf({"<UserSoftware>", "S11380000102030405060708090A0B0C0D0E0F10E4", "S9030000FC"});
  // Repeats piece as long as it still fits together with end, so the result comes as close to the
  // bound as whole pieces allow and the section stands at the very end.
  const auto filled = [&](const std::string& piece, const std::string& end) {
    std::string text;
    while (text.size() + piece.size() + end.size() <= recobase::kReadOutImageMaxBytes) text += piece;
    return text + end;
  };
  // One byte at each address from 0x8000 on, each its own record.
  std::string oneByteRecords = "<UserSoftware>\r\n";
  for (unsigned address = 0x8000; oneByteRecords.size() + 32 <= recobase::kReadOutImageMaxBytes; ++address) {
    // The sum takes the length 4, both address bytes and the data byte, which equals the low
    // address byte and so is added twice. For 0x8000 it is 0x84, its complement 0x7B, and the line
    // reads S1048000007B.
    const unsigned sum = 4 + (address >> 8) + (address & 0xFF) + (address & 0xFF);
    char line[32];
    std::snprintf(line, sizeof line, "S104%04X%02X%02X\r\n", address, address & 0xFF, ~sum & 0xFF);
    oneByteRecords += line;
  }
  const struct {
    const char* what;
    std::string image;
    bool read;
    int firstByte;  // where read
  } cases[] = {
      {"empty lines first", filled("\r\n", section), true, 1},
      {"lines ended by CR alone first", filled("\r", section), true, 1},
      {"other sections first", filled("<Andere>\r\n", section), true, 1},
      {"a record for each byte", oneByteRecords, true, 0x00},
      {"one long line in the section", "<UserSoftware>\r\n" + std::string(recobase::kReadOutImageMaxBytes - 32, 'S'),
       false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The images must stay within the bound, or a refusal for size would hide what the case is
    // about.
    ASSERT_LE(c.image.size(), recobase::kReadOutImageMaxBytes);
    TMemoryStream read;
    // The window 0x8000..0xFFFF is 0x8000 bytes long. The sections that follow filler lines start
    // with 01, the generated records with the low byte of 0x8000, which is 0.
    EXPECT_EQ(reader.ReadHexImage(&read, c.image, "UserSoftware", 0x8000, 0xFFFF, 0), c.read);
    if (c.read) {
      ASSERT_EQ(read.Size(), 0x8000);
      EXPECT_EQ(read.Memory()[0], c.firstByte);
    }
  }
}
