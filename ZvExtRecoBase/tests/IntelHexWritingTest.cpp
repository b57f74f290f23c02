// Writing the patched bytes of an image buffer as an Intel-HEX section.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

using recotest::crlf;

class IntelHexWriting : public recotest::BoxesFixture {
 protected:
  // Each call writes to a stream of its own, so the returned text is that of one Write alone. With
  // the default arguments neither tags nor an extra line appear.
  std::string written(TCdiHexData& image, const std::string& section = "", const std::string& extra = "") {
    TMemoryStream stream;
    EXPECT_TRUE(image.Write(&stream, section, extra));
    return stream.str();
  }
};

TEST_F(IntelHexWriting, ImageWithoutPatchedBytesGivesTagsAndEndRecord) {
  TCdiHexData image(0x8000, 0x83FF, 0, 0xFF, 0);
  // The end record is written even when there is no data, so the section remains a complete
  // Intel-HEX text.
  EXPECT_EQ(written(image, "UserSoftware"), crlf({"<UserSoftware>", ":00000001FF", "</UserSoftware>"}));
}

TEST_F(IntelHexWriting, PatchedRunsBecomeDataRecordsOfAtMostSixteenBytes) {
  struct Case {
    const char* what;
    std::uint32_t start;
    std::vector<int> bytes;  // -1: not patched
    std::string expected;
  };
  std::vector<int> twenty;
  for (int i = 0; i < 20; ++i) twenty.push_back(i);
  // A record ends after sixteen bytes or at the first unpatched one. Twenty bytes give 16 at
  // 0x8000 and 4 at 0x8010; the gap at 0x8002 starts a new record at 0x8003. For the first case
  // the bytes 03 01 00 00 01 02 03 add up to 0x0A, so the checksum is 0x100 - 0x0A = 0xF6.
  const Case cases[] = {
      {"three bytes", 0x0100, {1, 2, 3}, crlf({":03010000010203F6", ":00000001FF"})},
      {"twenty bytes", 0x8000, twenty,
       crlf({":10800000000102030405060708090A0B0C0D0E0FF8", ":048010001011121326", ":00000001FF"})},
      {"a gap", 0x8000, {0xA0, 0xA1, -1, 0xA3}, crlf({":02800000A0A13D", ":01800300A3D9", ":00000001FF"})},
  };
  for (const auto& c : cases) {
    // The window is longer than the listed bytes; what lies behind them stays unpatched and must
    // not be written.
    TCdiHexData image(c.start, c.start + 0x3F, 0, 0xFF, 0);
    for (std::size_t i = 0; i < c.bytes.size(); ++i)
      if (c.bytes[i] >= 0)
        image.Insert(c.start + static_cast<std::uint32_t>(i), static_cast<unsigned char>(c.bytes[i]));
    EXPECT_EQ(written(image), c.expected) << c.what;
  }
}

TEST_F(IntelHexWriting, RunAboveSixtyFourKilobytesGetsAnExtendedLinearAddressFirst) {
  TCdiHexData image(0x1FFF0, 0x2001F, 0, 0xFF, 0);
  // The run covers 0x1FFF8..0x20007. Its start splits into the upper half 0x0001 for the extended
  // address record and the offset 0xFFF8 for the data record.
  for (std::uint32_t i = 0; i < 16; ++i) image.Insert(0x1FFF8 + i, static_cast<unsigned char>(i));
  // The record keeps its sixteen bytes although the last eight lie above 0x1FFFF.
  EXPECT_EQ(written(image), crlf({":020000040001F9", ":10FFF800000102030405060708090A0B0C0D0E0F81", ":00000001FF"}));
}

TEST_F(IntelHexWriting, ExtraLineFollowsTheTagAndEmptyOnesAreLeftOut) {
  TCdiHexData image(0x0100, 0x01FF, 0, 0xFF, 0);
  image.Insert(0x0100u, static_cast<unsigned char>(1));
  image.Insert(0x0101u, static_cast<unsigned char>(2));
  image.Insert(0x0102u, static_cast<unsigned char>(3));
  EXPECT_EQ(written(image, "BcuSoftware", "SX "),
            crlf({"<BcuSoftware>", "SX ", ":03010000010203F6", ":00000001FF", "</BcuSoftware>"}));
  // The extra line does not depend on the section name: without tags it becomes the first line.
  EXPECT_EQ(written(image, "", "SX "), crlf({"SX ", ":03010000010203F6", ":00000001FF"}));
}

TEST_F(IntelHexWriting, ChecksumBaseIsTheByteSumOfEveryRecord) {
  // With base 0x55 the bytes of a record including its checksum add up to 0x55 instead of 0. In
  // the end record that is 0x01 + 0x54. The extended address record follows the same rule: 0x02 +
  // 0x04 + 0x01 + 0x4E = 0x55.
  TCdiHexData image(0x1FFFE, 0x20001, 0, 0xFF, 0x55);
  image.SetPatchAllData();
  const std::string text = written(image);
  EXPECT_EQ(text, crlf({":0200000400014E", ":04FFFE00FFFFFFFF58", ":0000000154"}));

  TCdiHexData small(0x0100, 0x01FF, 0, 0xFF, 0x55);
  const unsigned char run[] = {1, 2, 3};
  small.Insert(0x0100u, run, static_cast<unsigned short>(3));
  EXPECT_EQ(written(small), crlf({":030100000102034B", ":0000000154"}));
}

TEST_F(IntelHexWriting, WrittenTextReadsBackIntoTheSameFlagsAndBytes) {
  for (unsigned char base : {0x00, 0x55}) {
    // The window crosses 0x10000, so the reader has to follow a change of the upper address half.
    // Writer and reader need the same checksum base.
    TCdiHexData image(0xFF00, 0x100FF, 0, 0xFF, base);
    // Leaves out the addresses divisible by 5, which cuts the data into runs of four bytes.
    for (std::uint32_t a = 0xFF00; a <= 0x100FF; ++a)
      if ((a * 7) % 5 != 0) image.Insert(a, static_cast<unsigned char>(a * 13));
    TMemoryStream stream;
    ASSERT_TRUE(image.Write(&stream, "UserSoftware", "SX "));
    TCdiHexData again(0xFF00, 0x100FF, 0, 0x00, base);
    // No seek stands between writing and reading: Read has to find the section although Write left
    // the position behind it.
    ASSERT_TRUE(again.Read(&stream, "UserSoftware"));
    EXPECT_TRUE(std::equal(image.Data(), image.Data() + image.Size(), again.Data()));
    EXPECT_TRUE(std::equal(image.Patch(), image.Patch() + image.Size(), again.Patch()));
  }
}

TEST_F(IntelHexWriting, WriteAppendsAtTheStreamPosition) {
  TCdiHexData image(0x0100, 0x01FF, 0, 0xFF, 0);
  TMemoryStream stream;
  stream.assign("<BcuSoftware>\r\n");
  // Write starts at the current position, so the stream is moved to its end first and the line
  // already there is kept.
  stream.Seek(0, soFromEnd);
  ASSERT_TRUE(image.Write(&stream, "UserSoftware", ""));
  EXPECT_EQ(stream.str(), crlf({"<BcuSoftware>", "<UserSoftware>", ":00000001FF", "</UserSoftware>"}));
}

TEST_F(IntelHexWriting, MissingStreamIsReportedAndAnsweredFalse) {
  TCdiHexData image(0x0100, 0x01FF, 0, 0xFF, 0);
  // A null stream is answered with a box and false, not with an exception reaching the caller.
  EXPECT_FALSE(image.Write(nullptr, "UserSoftware", ""));
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "TCdiHexData::Write-Error");
}

TEST_F(IntelHexWriting, WriteZeileEndsTheCallersLineWithCarriageReturnLineFeed) {
  TCdiHexData image(0x0100, 0x01FF, 0, 0xFF, 0);
  TMemoryStream stream;
  AnsiString line = ":00000001FF";
  // The line is passed by reference and is itself extended by the line end, so a caller who uses
  // it again finds it two characters longer.
  EXPECT_TRUE(image.WriteZeile(&stream, line));
  EXPECT_EQ(line, ":00000001FF\r\n");
  EXPECT_EQ(stream.str(), ":00000001FF\r\n");
}
