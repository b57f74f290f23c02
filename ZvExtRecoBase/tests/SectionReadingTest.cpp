// Reading one named section of an x19 image into an image buffer.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

using recotest::crlf;
using recotest::streamOf;

namespace {

// A BCU section before the user software, so the reader has to find its section.
const std::string kImage = crlf({
    "<BcuSoftware>",
    "SX ",
    "S00600004844521B",
    "S1040100FFFB",
    "S9030000FC",
    "</BcuSoftware>",
    "<UserSoftware>",
    "SX ",
    "S00600004844521B",
    "S11380000102030405060708090A0B0C0D0E0F10E4",
    "S1078010111213141E",
    "S10783FCAABBCCDD6B",
    "S9030000FC",
    "</UserSoftware>",
});

// The addresses and bytes that kImage's user software section defines.
void expectUserSoftware(const TCdiHexData& image) {
  // Walks the whole window. The first 0x14 bytes count up from 1, the last four are AA, BB, CC and
  // DD (0x83FE gives 0xAA+0x22 = 0xCC), and the rest must be unpatched filler of 0xFF.
  for (std::uint32_t a = 0x8000; a <= 0x83FF; ++a) {
    const std::uint32_t i = a - 0x8000;
    unsigned char expected = 0xFF;
    bool patched = true;
    if (a < 0x8014)
      expected = static_cast<unsigned char>(a < 0x8010 ? i + 1 : 0x11 + (i - 0x10));
    else if (a >= 0x83FC)
      expected = static_cast<unsigned char>(0xAA + 0x11 * (a - 0x83FC));
    else
      patched = false;
    // Data and Patch are indexed from the start of the window, not by address. ASSERT leaves the
    // helper at the first difference, which avoids up to a thousand messages.
    ASSERT_EQ(image.Data()[i], expected) << std::hex << a;
    ASSERT_EQ(image.Patch()[i], patched ? 1 : 0) << std::hex << a;
  }
}

}  // namespace

// The image covers 1024 bytes, and its constructor filler of 0x00 differs from the filler a read
// leaves, so the two can be told apart. Tests that read twice use the same image on purpose.
class SectionReading : public recotest::BoxesFixture {
 protected:
  TCdiHexData image{0x8000, 0x83FF, 0, 0x00, 0};

  // Reads into the fixture's own image, so a test can afterwards check what a refused read has
  // left there.
  std::string expectReadRefused(const std::string& text, const std::string& operation, const std::string& firstLine,
                                const std::string& section = "UserSoftware") {
    auto stream = streamOf(text);
    return expectReport([&] { image.Read(&stream, section); }, operation, firstLine);
  }
};

TEST_F(SectionReading, SectionRecordsAreExactlyThePatchedBytes) {
  auto stream = streamOf(kImage);
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  expectUserSoftware(image);
  // SX, S0, three S1 and the S9 line that ends the section.
  EXPECT_EQ(image.LineCount(), 6u);
  // The search text runs on to "S113" because the BCU section has the same SX and S0 lines; a
  // shorter one would find those first. The position is that of the line after the tag.
  EXPECT_EQ(image.SectionPos(), kImage.find("SX \r\nS00600004844521B\r\nS113"));
  EXPECT_EQ(prompt.count(), 0u);
}

// Only the line feed ends a line, so removing the carriage returns must change nothing in the
// result.
TEST_F(SectionReading, LineFeedAloneReadsLikeCarriageReturnLineFeed) {
  std::string lf = kImage;
  std::erase(lf, '\r');
  auto stream = streamOf(lf);
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  expectUserSoftware(image);
}

TEST_F(SectionReading, ReadingAgainFromTheSectionPositionGivesTheSameBytes) {
  auto stream = streamOf(kImage);
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  // This byte lies where the section defines nothing. The check at the end wants filler there, so
  // it passes only if MakePatchData clears the buffer first and goes back to the section by
  // itself.
  image.Insert(0x8200u, static_cast<unsigned char>(0x12));
  ASSERT_TRUE(image.MakePatchData(&stream));
  expectUserSoftware(image);
}

// A wrong case, a blank before or after, or missing brackets each make the tag a different line,
// so the section counts as not found although its records are fine.
TEST_F(SectionReading, TagMustMatchTheWholeLineWithItsCase) {
  for (const char* tag : {"<usersoftware>", "<UserSoftware> ", " <UserSoftware>", "UserSoftware"}) {
    const std::string text = crlf({tag, "SX ", "S1078010111213141E", "S9030000FC"});
    expectReadRefused(text, "TCdiHexData::Read", "TCdiHexData::Read: <UserSoftware> not found!");
  }
}

// Reading stops at the closing tag, so the byte for 0x8100 in the second section of the same name
// is not merged in.
TEST_F(SectionReading, FirstSectionOfTheNameWins) {
  const std::string text =
      crlf({"<UserSoftware>", "S10480005526", "</UserSoftware>", "<UserSoftware>", "S10481007703", "</UserSoftware>"});
  auto stream = streamOf(text);
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.PatchAnzahl(), 1u);
  EXPECT_EQ(image.GetData(0x8000), 0x55);
}

// With an empty name no tag is looked for and the section position is 0. The tag line then ends
// the reading, which leaves out the record for 0x8100.
TEST_F(SectionReading, EmptyNameReadsFromTheStartUpToTheFirstTagLine) {
  const std::string text = crlf({"SX ", "S10480005526", "<UserSoftware>", "S10481007703"});
  auto stream = streamOf(text);
  ASSERT_TRUE(image.Read(&stream, ""));
  EXPECT_EQ(image.PatchAnzahl(), 1u);
  EXPECT_TRUE(image.GetPatch(0x8000));
  EXPECT_EQ(image.SectionPos(), 0u);
}

TEST_F(SectionReading, EmptySectionReadsNothingAndEveryByteIsFiller) {
  // Marks the whole buffer as patched beforehand, to show that a read resets the marks even if no
  // record follows.
  image.SetPatchAllData();
  auto stream = streamOf(crlf({"<UserSoftware>", "</UserSoftware>"}));
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.PatchAnzahl(), 0u);
  // Filler after a read is 0xFF, whatever the buffer was constructed with.
  EXPECT_EQ(image.GetData(0x8123), 0xFF);
}

TEST_F(SectionReading, EndRecordsEndTheSectionAndOtherLinesAreSkipped) {
  const std::string text =
      crlf({"<UserSoftware>", "SX Version: 1. 2 Typ:MIVO/Qor7700", "", "; note", "s2080080000102030469", "S10480005526",
            "S9030000FC", "S10481007703", ":0280200021221B", "<UserSoftware>", ":0280200021221B", ":00000001FF",
            "S10481007703"});
  auto stream = streamOf(text);
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.PatchAnzahl(), 1u);
  // Skipped lines count as well: SX, the empty line, the note, the lower-case s2 line, the S1
  // record and the S9 that ends the section.
  EXPECT_EQ(image.LineCount(), 6u);

  TCdiHexData second(0x8000, 0x83FF, 0, 0xFF, 0);
  // Starts again behind the S9. The S1 record gives one byte and the Intel-HEX record two, then
  // the tag line stops the reading before the repeated record.
  auto again = streamOf(text.substr(text.find("S10481007703")));
  ASSERT_TRUE(second.Read(&again, ""));
  EXPECT_EQ(second.PatchAnzahl(), 3u);
  EXPECT_EQ(second.GetData(0x8021), 0x22);
}

// Both record formats are accepted here, and the end record of one also stops the other: the S1
// line behind it is not stored.
TEST_F(SectionReading, IntelHexEndRecordEndsTheSection) {
  auto stream = streamOf(crlf({"<UserSoftware>", ":0280200021221B", ":00000001FF", "S10480005526"}));
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.PatchAnzahl(), 2u);
  EXPECT_FALSE(image.GetPatch(0x8000));
}

TEST_F(SectionReading, LaterRecordOverwritesTheSameAddress) {
  auto stream = streamOf(crlf({"<UserSoftware>", "S11380000102030405060708090A0B0C0D0E0F10E4", "S10480005526"}));
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.GetData(0x8000), 0x55);
  EXPECT_EQ(image.GetData(0x8001), 0x02);
  // The overwritten byte is counted once: 16 bytes, not 17.
  EXPECT_EQ(image.PatchAnzahl(), 16u);
}

// The first record lies wholly below the window and is dropped without a report. The second covers
// 0x7FFC to 0x8003: its first four bytes are dropped, and 05 to 08 land at 0x8000 to 0x8003.
TEST_F(SectionReading, S1RecordBelowTheWindowKeepsOnlyItsBytesInsideTheWindow) {
  auto stream = streamOf(crlf({"<UserSoftware>", "S1057FF0010288", "S10B7FFC010203040506070855"}));
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.PatchAnzahl(), 4u);
  EXPECT_EQ(image.GetData(0x8000), 0x05);
  EXPECT_EQ(image.GetData(0x8003), 0x08);
  EXPECT_FALSE(image.GetPatch(0x8004));
}

// Four bytes from 0x83FC end at 0x83FF, the last address of the window. A fifth would fall on
// 0x8400, and then the whole record is refused, not just the byte too many.
TEST_F(SectionReading, S1RecordEndingAtTheWindowEndIsStoredAndOneByteMoreIsRefused) {
  auto stream = streamOf(crlf({"<UserSoftware>", "S10783FCAABBCCDD6B"}));
  ASSERT_TRUE(image.Read(&stream, "UserSoftware"));
  EXPECT_EQ(image.GetData(0x83FF), 0xDD);
  expectReadRefused(crlf({"<UserSoftware>", "S10480005526", "S10883FCAABBCCDDEE7C"}), "TCdiHexData::MakePatchData",
                    "S1-Data bigger than Buffer-Size!\nBuffer[0x8000-0x83FF]\nS10883FCAABBCCDDEE7C");
  // What was stored before the failing line stays.
  EXPECT_EQ(image.GetData(0x8000), 0x55);
  EXPECT_FALSE(image.GetPatch(0x83FC));
}

// The record spans 0x8000 to 0x8003 around a window of two bytes. Bytes below the start would be
// cut off, but running past the end still refuses the record.
TEST_F(SectionReading, S1RecordCoveringTheWholeWindowIsRefused) {
  TCdiHexData tiny(0x8001, 0x8002, 0, 0xFF, 0);
  auto stream = streamOf(crlf({"<UserSoftware>", "S1078000111213142E"}));
  expectReport([&] { tiny.Read(&stream, "UserSoftware"); }, "TCdiHexData::MakePatchData",
               "S1-Data bigger than Buffer-Size!\nBuffer[0x8001-0x8002]\nS1078000111213142E");
}

// Intel-HEX data are not cut at the window start as S1 data are: 0x7FFC+8 = 0x8004 reaches into
// the window and is refused all the same. The reported sum is the address behind the last byte, so
// 0x8401 is one beyond the allowed 0x8400.
TEST_F(SectionReading, IntelHexDataOutsideTheWindowIsRefusedWithItsPlace) {
  image.Name = "Neu";
  image.Info = "UserSoftware";
  const std::string where = "Buffer[0x8000-0x83FF]\nName=\"Neu\"\nInfo=\"UserSoftware\"\n";
  auto below = streamOf(crlf({"<UserSoftware>", ":087FFC00010203040506070859"}));
  expectReport([&] { image.Read(&below, "UserSoftware"); }, "TCdiHexData::MakePatchData",
               "Hex-Addr lower than Buffer-Start!\n" + where +
                   ":087FFC00010203040506070859\ndwStart=0x007FFC\ncbSize=0x000008\ndwStart+cbSize=0x008004\n",
               "Neu", "UserSoftware");
  auto above = streamOf(crlf({"<UserSoftware>", ":0483FC00AABBCCDD6F", ":0583FC00AABBCCDDEE80"}));
  expectReport([&] { image.Read(&above, "UserSoftware"); }, "TCdiHexData::MakePatchData",
               "Hex-Data bigger than Buffer-Size!\n" + where +
                   ":0583FC00AABBCCDDEE80\ndwStart=0x0083FC\ncbSize=0x000005\ndwStart+cbSize=0x008401\n",
               "Neu", "UserSoftware");
  // The record that fitted exactly was stored before the next one failed, and it stays.
  EXPECT_EQ(image.PatchAnzahl(), 4u);
}

// Both address records set the base to 0x10000, by shift or by multiplication, so the offset
// 0x0010 lands at 0x10010.
TEST_F(SectionReading, IntelHexAddressRecordsPlaceDataAboveSixtyFourKilobytes) {
  for (const char* addressRecord : {":020000040001F9", ":020000021000EC"}) {
    TCdiHexData high(0x10000, 0x1003F, 0, 0xFF, 0);
    auto stream = streamOf(crlf({"<UserSoftware>", addressRecord, ":01001000AA45", ":00000001FF"}));
    ASSERT_TRUE(high.Read(&stream, "UserSoftware"));
    EXPECT_EQ(high.PatchAnzahl(), 1u);
    EXPECT_EQ(high.GetData(0x10010), 0xAA);
  }
}

// Section A sets the base to 0x10000. If that lasted into B, its data would go to 0x10010, outside
// this window, and the read would be refused.
TEST_F(SectionReading, EverySectionStartsInSegmentZero) {
  TCdiHexData low(0x0000, 0x003F, 0, 0xFF, 0);
  auto stream = streamOf(crlf({"<A>", ":020000040001F9", "</A>", "<B>", ":01001000AA45", "</B>"}));
  ASSERT_TRUE(low.Read(&stream, "B"));
  EXPECT_EQ(low.GetData(0x10), 0xAA);
}

// S2 has a message of its own; S3 and a lone "S" share the other one. Such lines are errors, while
// lines of no known kind are skipped.
TEST_F(SectionReading, OtherMotorolaRecordKindsAreRefused) {
  expectReadRefused(crlf({"<UserSoftware>", "S2080080000102030469"}), "TCdiHexData::MakePatchData",
                    "unknown Motorola-S29 not supported 'S2080080000102030469'!");
  expectReadRefused(crlf({"<UserSoftware>", "S30900008000010203046D"}), "TCdiHexData::MakePatchData",
                    "unknown Motorola-S not supported 'S30900008000010203046D'!");
  expectReadRefused(crlf({"<UserSoftware>", "S"}), "TCdiHexData::MakePatchData",
                    "unknown Motorola-S not supported 'S'!");
}

// The report passes through Read unchanged and names the parser that found the error, not
// MakePatchData.
TEST_F(SectionReading, RecordErrorsOfTheParsersEndTheRead) {
  expectReadRefused(crlf({"<UserSoftware>", "S10480005527"}), "TCdiHexData::AuswertungS1",
                    "Motorola-S1-Record ChkSum-Error 'S10480005527'!");
  expectReadRefused(crlf({"<UserSoftware>", ":0400000300001234B3"}), "TCdiHexData::AuswertungIntelHex",
                    "unknown code ':0400000300001234B3!\nName=\"\"\nInfo=\"\"\n");
}

TEST_F(SectionReading, ReadAddKeepsTheBytesTheSectionDoesNotDefine) {
  image.Insert(0x8200u, static_cast<unsigned char>(0x42));
  image.Insert(0x8000u, static_cast<unsigned char>(0x99));
  auto stream = streamOf(kImage);
  ASSERT_TRUE(image.ReadAdd(&stream, "UserSoftware"));
  EXPECT_EQ(image.GetData(0x8200), 0x42);
  EXPECT_TRUE(image.GetPatch(0x8200));
  EXPECT_EQ(image.GetData(0x8000), 0x01);
  // The section defines 16+4+4 = 24 bytes. The one at 0x8200 adds to them, while 0x8000 was
  // overwritten and counts only once.
  EXPECT_EQ(image.PatchAnzahl(), 25u);
}

// The section is read into a temporary image whose Name and Info carry the prefix "AddData: ", and
// these appear in the report. As the read fails, nothing is merged and the target keeps its single
// byte.
TEST_F(SectionReading, ReadAddReportsUnderTheNamesOfItsTemporaryImage) {
  image.Name = "Alt";
  image.Info = "BCU";
  image.Insert(0x8200u, static_cast<unsigned char>(0x42));
  auto stream = streamOf(kImage);
  expectReport([&] { image.ReadAdd(&stream, "Missing"); }, "TCdiHexData::Read",
               "TCdiHexData::Read: <Missing> not found!", "AddData: Alt", "AddData: BCU");
  EXPECT_EQ(image.PatchAnzahl(), 1u);
}
