/*
 * Checks the Intel-HEX writer at two levels: single records made by TAsmIntelHex, and whole linked
 * images written through the assembler. The writer remembers the segment base set by the last
 * type-02 record, and data records are expressed relative to it, so the order of calls shapes the
 * output. The image tests compare exact text, including what is already in the stream when a block
 * is refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Exception.h"
#include "ImageBuilder.h"
#include "ReportCheck.h"
#include "SrecOracle.h"
#include "TAssembler.h"

using asmlink::test::counting;
using asmlink::test::RecordFormat;

namespace {
// No data, address 0, type 01; the checksum FF brings the byte sum to 0 modulo 256.
const std::string kEnd = ":00000001FF\r\n";
}  // namespace

TEST(IntelHexLines, RecordsOfEachType) {
  TAsmIntelHex writer;
  AnsiString line = "old";
  writer.MakeEndRecord(line);
  EXPECT_EQ(line, kEnd);
  const unsigned char data[] = {0x01, 0x02, 0x03};
  // The bytes 03 80 00 00 01 02 03 sum to 0x89, so the checksum is 0x100 - 0x89 = 0x77.
  writer.MakeRecord(line, 0x00, 0x12348000, data, 3);  // only the low 16 bits of the address count
  EXPECT_EQ(line, ":0380000001020377\r\n");
  EXPECT_EQ(writer.SegmentBase(), 0u);
  // Segments are opened on 64 KiB steps: 0x12345 gives the base 0x10000, stored as the paragraph
  // number 0x1000.
  writer.Make16ByteOffset(line, 0x12345);
  EXPECT_EQ(line, ":020000021000EC\r\n");
  EXPECT_EQ(writer.SegmentBase(), 0x10000u);
  const unsigned char two[] = {0xAB, 0xCD};
  // The record carries 0x12345 - 0x10000 = 0x2345, so the segment must be opened first.
  writer.MakeDataRecord(line, 0x12345, two, 2);
  EXPECT_EQ(line, ":02234500ABCD1E\r\n");
  writer.Make16ByteOffset(line, 0xFFFFF);
  EXPECT_EQ(line, ":02000002F0000C\r\n");
  writer.Make16ByteOffset(line, 0x0100);
  EXPECT_EQ(line, ":020000020000FC\r\n");
  EXPECT_EQ(writer.Hex(0xEC), "EC");
}

TEST(IntelHexLines, AddressesOutsideTheirRangeAreRefused) {
  TAsmIntelHex writer;
  AnsiString line = "kept";
  try {
    writer.Make16ByteOffset(line, 0x100000);
    ADD_FAILURE() << "no throw";
  } catch (const Exception& e) {
    EXPECT_TRUE(
        asmlink::test::isReportText(e.Message, "TAsmIntelHex::Make16ByteOffset()\ndwAddr > 0x000FFFFF", "AsmIntelHex"));
  }
  EXPECT_EQ(writer.SegmentBase(), 0u);
  const unsigned char one = 0x55;
  // The base is still 0 because the refused call above did not move it. 0x10000 is then the first
  // address that no longer fits a 16-bit record offset.
  for (std::uint32_t address : {0x10000u, 0xFFFFFFFFu}) {
    try {
      writer.MakeDataRecord(line, address, &one, 1);
      ADD_FAILURE() << "no throw for " << address;
    } catch (const Exception& e) {
      EXPECT_TRUE(
          asmlink::test::isReportText(e.Message, "TAsmIntelHex::MakeDataRecord()\ndwMem > 0x000FFFFF", "AsmIntelHex"));
    }
  }
  EXPECT_EQ(line, "kept");
}

TEST(IntelHexOutput, ImagesAsGoldenText) {
  // A piece's start address picks its segment. Sixteen bytes from 0xFFF8 run to 0x10007 in one
  // record, while a seventeenth starts a piece at 0x10008 and needs a new segment with offset
  // 0008.
  asmlink::test::expectGoldenImages(
      {
          {"no blocks", {}, kEnd},
          {"three bytes at 0x8000", {{0x8000, {1, 2, 3}}}, ":0380000001020377\r\n" + kEnd},
          {"block in the second segment", {{0x12345, {0xAB, 0xCD}}}, ":020000021000EC\r\n:02234500ABCD1E\r\n" + kEnd},
          {"back to segment 0",
           {{0x10000, {0x11, 0x22}}, {0x0100, {0x33}}},
           ":020000021000EC\r\n:020000001122CB\r\n:020000020000FC\r\n:0101000033CB\r\n" + kEnd},
          {"piece running over 64 KiB keeps its segment",
           {{0xFFF8, counting(16)}},
           ":10FFF800000102030405060708090A0B0C0D0E0F81\r\n" + kEnd},
          {"next piece past 64 KiB opens the segment",
           {{0xFFF8, counting(17)}},
           ":10FFF800000102030405060708090A0B0C0D0E0F81\r\n:020000021000EC\r\n:0100080010E7\r\n" + kEnd},
          {"block touching 0xFFFF",
           {{0xFFF0, counting(16, 0xA0)}},
           ":10FFF000A0A1A2A3A4A5A6A7A8A9AAABACADAEAF89\r\n" + kEnd},
          {"last segment up to 0xFFFFE", {{0xFFFFE, {0x5A}}}, ":02000002F0000C\r\n:01FFFE005AA8\r\n" + kEnd},
          {"class of another kind is not written",
           {{0x20000, {1}, eAsmKlasseOhneAusgabe}, {0x100, {0xFF}}},
           ":01010000FFFF\r\n" + kEnd},
      },
      RecordFormat::IntelHex);
}

TEST(IntelHexOutput, BlocksBeyond20BitAddressesFailAfterTheRecordsBefore) {
  // The sum of start and size is compared: 0xFFFF0 + 16 = 0x100000 is refused. Blocks of classes
  // without output are checked too. A failure leaves no end record behind the earlier lines.
  asmlink::test::expectFailingImages(
      {
          {"block ending at 0xFFFFF",
           {{0x100, {0xFF}}, {0xFFFF0, counting(16)}},
           ":01010000FFFF\r\n",
           "MakeIntelHex: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFFF"},
          {"start above 0xFFFFF, class not written",
           {{0x100000, {}, eAsmKlasseOhneAusgabe}},
           "",
           "MakeIntelHex: BlockLauf->dwOrg > 0xFFFFF"},
          {"class not written still ends below 0xFFFFF",
           {{0x100, {0xFF}}, {0xFFFF0, counting(16), eAsmKlasseOhneAusgabe}},
           ":01010000FFFF\r\n",
           "MakeIntelHex: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFFF"},
          {"start far above", {{0xFFFFFFF0, counting(8)}}, "", "MakeIntelHex: BlockLauf->dwOrg > 0xFFFFF"},
      },
      RecordFormat::IntelHex);
}
