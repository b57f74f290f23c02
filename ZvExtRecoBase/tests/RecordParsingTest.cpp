// Record lines: the line reader, the hexadecimal conversions and the S1 and
// Intel-HEX record parsers with every error they report.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

using recotest::BoxesFixture;

namespace {

// Collects lines until ReadZeile answers false. The line variable starts as "old" so that the
// check after the loop can tell that the end of the stream empties it, even if there was no line
// at all.
std::vector<std::string> linesOf(std::string_view text) {
  auto stream = recotest::streamOf(text);
  std::vector<std::string> lines;
  AnsiString line = "old";
  while (TCdiHexData::ReadZeile(&stream, line)) lines.push_back(line);
  EXPECT_EQ(line, "");
  return lines;
}

// A canonical record line, for the cases too long to write out.
std::string recordOf(const char* start, std::vector<unsigned> fields, unsigned checksumBase, bool ones) {
  // The text gets each field as two upper-case digits while the sum runs along for the checksum.
  // The buffer holds two digits and the terminator, which is why values are masked to one byte.
  std::string line = start;
  unsigned sum = 0;
  char hex[3];
  for (unsigned f : fields) {
    std::snprintf(hex, sizeof hex, "%02X", f & 0xFF);
    line += hex;
    sum += f;
  }
  // S1 records complement the sum: 04+80+00+12 is 0x96, and 0xFF-0x96 gives 69. Intel-HEX records
  // fill it up to the base: 03+80+00+00+01+02+03 is 0x89, and 0-0x89 gives 77. The unsigned
  // wrap-around is harmless because only the low byte is kept.
  std::snprintf(hex, sizeof hex, "%02X", (ones ? 0xFF - sum : checksumBase - sum) & 0xFF);
  return line + hex;
}

}  // namespace

// Holds the output variables that the parsers fill. Address and count start with values that a
// successful parse must replace, while base goes in and out: it carries over from one Intel-HEX
// record to the next within a test.
class RecordParsing : public BoxesFixture {
 protected:
  TCdiHexData image{0, 0xFFFF, 0, 0xFF, 0};
  // Has room for the largest records, 252 data bytes in S1 and 255 in Intel HEX.
  unsigned char data[512] = {};
  std::uint32_t address = 0xDEAD;
  std::uint32_t base = 0;
  int count = -1;

  // The operation is a parameter because a bad digit is reported under HexByte, not under the
  // parser that called for it. The trace names the line, since several run through here in a loop.
  void expectS1Refused(const std::string& line, const std::string& firstLine,
                       const std::string& operation = "TCdiHexData::AuswertungS1") {
    SCOPED_TRACE(line);
    expectReport([&] { image.AuswertungS1(line, &address, &count, data); }, operation, firstLine);
  }
  // Passes the fixture's base, so a refused address record can still change it for the calls that
  // follow.
  void expectIntelRefused(const std::string& line, const std::string& firstLine,
                          const std::string& operation = "TCdiHexData::AuswertungIntelHex") {
    SCOPED_TRACE(line);
    expectReport([&] { image.AuswertungIntelHex(line, &base, &address, &count, data); }, operation, firstLine);
  }
};

// A carriage return vanishes even inside a line, so "A\rB" reads as "AB", and alone it makes no
// line. A last line without a line feed still counts. The zero byte needs the explicit length, or
// the string would end before it.
TEST_F(RecordParsing, LineReaderDropsCarriageReturnsAndEndsLinesAtLineFeeds) {
  EXPECT_EQ(linesOf("AB\r\nCD"), (std::vector<std::string>{"AB", "CD"}));
  EXPECT_EQ(linesOf("A\rB\n"), (std::vector<std::string>{"AB"}));
  EXPECT_EQ(linesOf("\n\nX\n"), (std::vector<std::string>{"", "", "X"}));
  EXPECT_EQ(linesOf("\r"), (std::vector<std::string>{}));
  EXPECT_EQ(linesOf(std::string("A\0B\n", 4)), (std::vector<std::string>{std::string("A\0B", 3)}));
}

// Leading blanks and tabs are skipped and do not use up the width: " \tAb" still gives both
// digits. Digits beyond the width are ignored, so "7fff" as a byte is 0x7F.
TEST_F(RecordParsing, HexConversionsReadUpToTheirWidthAndStopAtTheFirstNonDigit) {
  EXPECT_EQ(image.HexByte("1G"), 0x01);
  EXPECT_EQ(image.HexByte("7fff"), 0x7F);
  EXPECT_EQ(image.HexByte(" \tAb"), 0xAB);
  EXPECT_EQ(image.HexWord("12aB9"), 0x12AB);
  EXPECT_EQ(image.HexWord("123"), 0x123);
  EXPECT_EQ(image.HexNibble("fE"), 0x0F);
  EXPECT_EQ(prompt.count(), 0u);
}

// At least one digit is required at the place where reading starts; a sign does not count as one.
TEST_F(RecordParsing, HexConversionWithoutADigitReportsConvertError) {
  expectReport([&] { image.HexByte("G1"); }, "TCdiHexData::HexByte", "Convert-Error");
  expectReport([&] { image.HexByte(""); }, "TCdiHexData::HexByte", "Convert-Error");
  expectReport([&] { image.HexWord("-12"); }, "TCdiHexData::HexWord", "Convert-Error");
  expectReport([&] { image.HexNibble("x"); }, "TCdiHexData::HexNibble", "Convert-Error");
}

// The count byte covers address, data and checksum, so 04 leaves 4-2-1 = 1 data byte. Lower-case
// letters are accepted in the start mark and the digits.
TEST_F(RecordParsing, S1RecordGivesAddressCountAndData) {
  EXPECT_TRUE(image.AuswertungS1("S10480001269", &address, &count, data));
  EXPECT_EQ(address, 0x8000u);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(data[0], 0x12);

  EXPECT_TRUE(image.AuswertungS1("s10580abcdef13", &address, &count, data));
  EXPECT_EQ(address, 0x80ABu);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(data[0], 0xCD);
  EXPECT_EQ(data[1], 0xEF);
}

// A count of 0xFF leaves 255-3 = 252 data bytes. The line has two characters of start mark, two of
// count and 2*255 for the rest, which makes 514.
TEST_F(RecordParsing, S1RecordOfTheLargestCountFillsItsData) {
  std::vector<unsigned> fields = {0xFF, 0x01, 0x00};
  for (unsigned i = 0; i < 252; ++i) fields.push_back(i);
  const std::string line = recordOf("S1", fields, 0, true);
  ASSERT_EQ(line.size(), 514u);
  EXPECT_TRUE(image.AuswertungS1(line, &address, &count, data));
  EXPECT_EQ(count, 252);
  EXPECT_EQ(data[251], 251);
}

// The length must fit the count exactly: surplus characters, even one blank, get the same message
// as missing ones. A count of 3, which leaves no data, is refused too.
TEST_F(RecordParsing, S1RecordsOfTheWrongLengthAreTooShort) {
  for (std::string line : {"S1030000FC", "S10480001269 ", "S104800012", "S1058000126A", "S10480001269AA",
                           "S10080001269", "S102800012690000"}) {
    expectS1Refused(line, "Motorola-S1-Record too short '" + line + "'!");
  }
}

// 06+12+34+01+02+03 is 0x52, so AD would be right and AE is one too high. Address, count and data
// are already filled by then, so their change does not mean that the record was good.
TEST_F(RecordParsing, S1ChecksumErrorComesAfterTheDataWereWritten) {
  expectS1Refused("S1061234010203AE", "Motorola-S1-Record ChkSum-Error 'S1061234010203AE'!");
  EXPECT_EQ(address, 0x1234u);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(data[2], 0x03);
}

// HexByte alone would read "1G" as 1, but inside a record both characters of a pair must be
// digits. Otherwise a blank or sign would pass as a shorter number.
TEST_F(RecordParsing, S1FieldsMustBePairsOfHexDigits) {
  expectS1Refused("S1048000G269", "Convert-Error", "TCdiHexData::HexByte");
  expectS1Refused("S10480001 69", "Convert-Error", "TCdiHexData::HexByte");
  expectS1Refused("S1 4800012690", "Convert-Error", "TCdiHexData::HexByte");
  expectS1Refused("S10480+01269", "Convert-Error", "TCdiHexData::HexByte");
}

// Here the count byte covers the data only, unlike in S1 records. The answer tells the kind of
// record: 0 for data, 1 for an address record, 2 for the end.
TEST_F(RecordParsing, IntelHexDataRecordGivesAddressCountAndData) {
  EXPECT_EQ(image.AuswertungIntelHex(":0380000001020377", &base, &address, &count, data), 0);
  EXPECT_EQ(address, 0x8000u);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(data[0], 1);
  EXPECT_EQ(data[2], 3);
  EXPECT_EQ(image.AuswertungIntelHex(":02123400abcd40", &base, &address, &count, data), 0);
  EXPECT_EQ(address, 0x1234u);
  EXPECT_EQ(data[1], 0xCD);
  EXPECT_EQ(base, 0u);
}

// The end record also sets the address, to base plus its own offset of zero.
TEST_F(RecordParsing, IntelHexEndRecordLeavesTheBase) {
  base = 0x20000;
  EXPECT_EQ(image.AuswertungIntelHex(":00000001FF", &base, &address, &count, data), 2);
  EXPECT_EQ(base, 0x20000u);
  EXPECT_EQ(address, 0x20000u);
  EXPECT_EQ(count, 0);
}

// Type 02 multiplies its value by 16, so 0x1000 gives 0x10000; type 04 shifts it by 16 bits, so
// 0x0001 gives the same. The new base replaces the old one and is not added to it: 0x50000 becomes
// 0x10000. Data offsets then count from it, 0x10000+0x0010 = 0x10010.
TEST_F(RecordParsing, IntelHexAddressRecordsReplaceTheBase) {
  EXPECT_EQ(image.AuswertungIntelHex(":020000021000EC", &base, &address, &count, data), 1);
  EXPECT_EQ(base, 0x10000u);
  EXPECT_EQ(image.AuswertungIntelHex(":01001000AA45", &base, &address, &count, data), 0);
  EXPECT_EQ(address, 0x10010u);
  base = 0x50000;
  EXPECT_EQ(image.AuswertungIntelHex(":020000040001F9", &base, &address, &count, data), 1);
  EXPECT_EQ(base, 0x10000u);
  EXPECT_EQ(image.AuswertungIntelHex(":020000040000FA", &base, &address, &count, data), 1);
  EXPECT_EQ(base, 0u);
  EXPECT_EQ(image.AuswertungIntelHex(":02000004FFFFFC", &base, &address, &count, data), 1);
  EXPECT_EQ(base, 0xFFFF0000u);
}

TEST_F(RecordParsing, IntelHexDataRecordOfTheLargestCountFillsItsData) {
  std::vector<unsigned> fields = {0xFF, 0x80, 0x00, 0x00};
  for (unsigned i = 0; i < 255; ++i) fields.push_back(255 - i);
  const std::string line = recordOf(":", fields, 0, false);
  // One colon and two digits each for 4 header bytes, 255 data bytes and the checksum: 1+2*260.
  ASSERT_EQ(line.size(), 521u);
  EXPECT_EQ(image.AuswertungIntelHex(line, &base, &address, &count, data), 0);
  EXPECT_EQ(count, 255);
  EXPECT_EQ(data[254], 1);
}

TEST_F(RecordParsing, IntelHexErrorsQuoteTheRecordWithNameAndInfo) {
  image.Name = "UserSoftware";
  image.Info = "x19";
  const std::string tail = "!\nName=\"UserSoftware\"\nInfo=\"x19\"\n";
  // The checksum is right, 04+03+12+34+B3 being 0x100, so the refusal is due to the type 03 alone.
  std::string line = ":0400000300001234B3";
  expectReport([&] { image.AuswertungIntelHex(line, &base, &address, &count, data); },
               "TCdiHexData::AuswertungIntelHex", "unknown code '" + line + tail, "UserSoftware", "x19");
}

TEST_F(RecordParsing, IntelHexRecordsOfTheWrongLengthAreTooShort) {
  // The last three carry an address record too short to hold its value and checksum.
  for (std::string line : {":000000010", ":0480000001020377", ":0380000001020377 ", ":00000001FF00", ":00000002FE",
                           ":0100000210ED", ":0100000410EB"}) {
    expectIntelRefused(line, "IntelHex-Record too short '" + line + "!\nName=\"\"\nInfo=\"\"\n");
  }
  // The address records that were too short have been refused before they could touch the base.
  EXPECT_EQ(base, 0u);
}

TEST_F(RecordParsing, IntelHexUnknownTypesAndChecksumErrorsAreReported) {
  expectIntelRefused(":0400000500001234B1", "unknown code ':0400000500001234B1!\nName=\"\"\nInfo=\"\"\n");
  expectIntelRefused(":0380000001020378", "checksumme-error ':0380000001020378!\nName=\"\"\nInfo=\"\"\n");
  expectIntelRefused(":00000001FE", "checksumme-error ':00000001FE!\nName=\"\"\nInfo=\"\"\n");
  // The base is already replaced when the checksum of an address record fails.
  expectIntelRefused(":020000021000ED", "checksumme-error ':020000021000ED!\nName=\"\"\nInfo=\"\"\n");
  EXPECT_EQ(base, 0x10000u);
}

// The last constructor argument is the value that the low byte of the sum over the whole record
// must have. With 1, the end record needs checksum 00, and the usual FF, which sums to 0x100, is
// refused.
TEST_F(RecordParsing, IntelHexChecksumBaseIsTheRequiredByteSum) {
  TCdiHexData shifted(0, 0xFFFF, 0, 0xFF, 1);
  EXPECT_EQ(shifted.AuswertungIntelHex(":0000000100", &base, &address, &count, data), 2);
  expectReport([&] { shifted.AuswertungIntelHex(":00000001FF", &base, &address, &count, data); },
               "TCdiHexData::AuswertungIntelHex", "checksumme-error ':00000001FF!\nName=\"\"\nInfo=\"\"\n");
}

// Covers a data byte, the address field and the value of an address record.
TEST_F(RecordParsing, IntelHexFieldsMustBePairsOfHexDigits) {
  expectIntelRefused(":0380000001020G77", "Convert-Error", "TCdiHexData::HexByte");
  expectIntelRefused(":03 8000001020377", "Convert-Error", "TCdiHexData::HexByte");
  expectIntelRefused(":020000041 00F9", "Convert-Error", "TCdiHexData::HexByte");
}
