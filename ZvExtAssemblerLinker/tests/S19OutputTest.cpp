/*
 * Pins down S-record text byte for byte: first single lines built by TAsmS19, then whole images
 * that TAssembler writes to a stream. Golden cases pair a list of blocks with the exact output;
 * failing cases pair it with the text already written and the error message. The longest data line
 * is also read back through srec_cat and srec_cmp, so its expectation does not rest on the writer
 * alone.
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
using asmlink::test::linkedImage;
using asmlink::test::RecordFormat;

namespace {

// The count 06 covers two address bytes, three data bytes and the checksum; 06+48+44+52 is E4,
// whose complement is 1B.
const std::string kS0 = "S00600004844521B\r\n";
const std::string kS9 = "S9030000FC\r\n";

}  // namespace

TEST(S19Lines, HeaderEndAndDataLines) {
  TAsmS19 writer;
  AnsiString line = "old";
  writer.MakeS0(line);
  EXPECT_EQ(line, kS0);
  writer.MakeS9(line);
  EXPECT_EQ(line, kS9);
  const unsigned char ff = 0xFF;
  // The checksum is the complement of the sum's low byte: 04+01+00+FF gives 104, and the
  // complement of 04 is FB.
  writer.MakeS1(line, 0x0100, &ff, 1);
  EXPECT_EQ(line, "S1040100FFFB\r\n");
  const std::vector<std::uint8_t> sixteen = counting(16);
  writer.MakeS1(line, 0x0100, sixteen.data(), 16);
  EXPECT_EQ(line, "S1130100000102030405060708090A0B0C0D0E0F73\r\n");
  // Null data is accepted while the count is 0; the line then holds just the address, and 03+00+03
  // gives F9.
  writer.MakeSx(line, "S5", 0x0003, nullptr, 0);
  EXPECT_EQ(line, "S5030003F9\r\n");
  EXPECT_EQ(writer.Hex(0x0A), "0A");
  EXPECT_EQ(writer.Hex(0xFF), "FF");
  EXPECT_EQ(writer.Hex(0x00), "00");
}

TEST(S19Lines, LongestLineHas252BytesAndLongerIsRefused) {
  TAsmS19 writer;
  const std::vector<std::uint8_t> bytes(253, 0xFF);
  AnsiString line;
  // 252 data bytes, two address bytes and the checksum make 255, the largest value the two-digit
  // count field can hold.
  writer.MakeS1(line, 0xFFFF, bytes.data(), 252);
  EXPECT_EQ(line, "S1FFFFFF" + std::string(504, 'F') + "FE\r\n");
  EXPECT_EQ(line.size(), 2 + 2 + 4 + 504 + 2 + 2u);

  const AnsiString kept = line;
  // The buffer has 253 bytes, so for 255 the refusal has to come before the data is read; the old
  // line must survive it.
  for (unsigned count : {253u, 255u}) {
    try {
      writer.MakeSx(line, "S1", 0x0100, bytes.data(), static_cast<unsigned char>(count));
      ADD_FAILURE() << "no throw for " << count;
    } catch (const Exception& e) {
      EXPECT_TRUE(asmlink::test::isReportText(e.Message, "TAsmS19::MakeSx()\ncount > 252", "AsmS19"));
    }
    EXPECT_EQ(line, kept);
  }
  try {
    writer.MakeS1(line, 0x0100, nullptr, 1);
    ADD_FAILURE() << "no throw for null data";
  } catch (const Exception& e) {
    EXPECT_TRUE(asmlink::test::isReportText(e.Message, "TAsmS19::MakeSx()\ndata == NULL", "AsmS19"));
  }
  EXPECT_EQ(line, kept);

  // The longest line as srec_cat reads it (address 0xFFFF takes one byte; keep it in range).
  writer.MakeS1(line, 0xFF00, bytes.data(), 252);
  // The extra parentheses keep the commas of the braced list inside one macro argument. The macro
  // may skip the rest of the test, so it comes last.
  EXPECT_SREC_AGREES(kS0 + line + kS9, RecordFormat::S19,
                     (std::vector<asmlink::test::ImagePiece>{{0xFF00, std::vector<std::uint8_t>(252, 0xFF)}}));
}

// A block is cut into lines of at most 16 data bytes: 20 bytes at 0x8000 give 16 there and 4 at
// 0x8010. 0xFFF0 + 15 is 0xFFFF, the highest end that still passes.
TEST(S19Output, ImagesAsGoldenText) {
  asmlink::test::expectGoldenImages(
      {
          {"no blocks", {}, kS0 + kS9},
          {"one byte", {{0x100, {0xFF}}}, kS0 + "S1040100FFFB\r\n" + kS9},
          {"20 bytes make two lines",
           {{0x8000, counting(20)}},
           kS0 + "S1138000000102030405060708090A0B0C0D0E0FF4\r\nS10780101011121322\r\n" + kS9},
          {"16 bytes make one full line",
           {{0x100, counting(16)}},
           kS0 + "S1130100000102030405060708090A0B0C0D0E0F73\r\n" + kS9},
          {"17 bytes leave one byte for the last line",
           {{0x100, counting(17)}},
           kS0 + "S1130100000102030405060708090A0B0C0D0E0F73\r\nS104011010DA\r\n" + kS9},
          {"block ending at 0xFFFE",
           {{0xFFF0, counting(15, 0xA0)}},
           kS0 + "S112FFF0A0A1A2A3A4A5A6A7A8A9AAABACADAE35\r\n" + kS9},
          {"adjacent blocks are not joined",
           {{0x100, {1, 2, 3}}, {0x104, {4, 5}}},
           kS0 + "S1060100010203F2\r\nS10501040405EC\r\n" + kS9},
          {"creation order, not address order",
           {{0x104, {4, 5}}, {0x100, {1, 2, 3}}},
           kS0 + "S10501040405EC\r\nS1060100010203F2\r\n" + kS9},
          {"class of another kind is not written",
           {{0x100, {1, 2, 3}, eAsmKlasseOhneAusgabe}, {0x104, {4, 5}}},
           kS0 + "S10501040405EC\r\n" + kS9},
          {"empty block gives no line", {{0x200, {}}, {0x100, {0xFF}}}, kS0 + "S1040100FFFB\r\n" + kS9},
      },
      RecordFormat::S19);
}

TEST(S19Output, AppendsAtTheStreamsPosition) {
  const auto assembler = linkedImage({{0x100, {0xFF}}});
  TMemoryStream out;
  // The 20 is 13 + 2 + 3 + 2 characters, without the terminating zero.
  out.WriteBuffer("<BcuSoftware>\r\nSX \r\n", 20);
  assembler->MakeS19(&out);
  EXPECT_EQ(out.str(), "<BcuSoftware>\r\nSX \r\n" + kS0 + "S1040100FFFB\r\n" + kS9);
}

TEST(S19Output, BlocksBeyond16BitAddressesFailAfterTheLinesBefore) {
  // The range checks go block by block, start before end, and cover classes that are not written
  // too. Lines of earlier blocks are in the stream by then, but no S9 follows. 0xFFF0 + 16 is
  // 0x10000 and fails.
  asmlink::test::expectFailingImages(
      {
          {"block touching 0xFFFF",
           {{0x100, {0xFF}}, {0xFFF0, counting(16)}},
           kS0 + "S1040100FFFB\r\n",
           "MakeS19: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFF"},
          {"one byte at 0xFFFF", {{0xFFFF, {0x01}}}, kS0, "MakeS19: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFF"},
          {"start above 0xFFFF, class not written",
           {{0x100, {0xFF}}, {0x10000, {}, eAsmKlasseOhneAusgabe}},
           kS0 + "S1040100FFFB\r\n",
           "MakeS19: BlockLauf->dwOrg > 0xFFFF"},
          {"class not written still ends below 0xFFFF",
           {{0x100, {0xFF}}, {0xFFF0, counting(16), eAsmKlasseOhneAusgabe}},
           kS0 + "S1040100FFFB\r\n",
           "MakeS19: BlockLauf->dwOrg + BlockLauf->dwSize > 0xFFFF"},
          {"start far above", {{0xFFFFFFF0, counting(8)}}, kS0, "MakeS19: BlockLauf->dwOrg > 0xFFFF"},
      },
      RecordFormat::S19);
}

TEST(S19Output, TwentyFourBitRecordsAreNotSupported) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  const auto assembler = linkedImage({{0x100, {0xFF}}});
  TMemoryStream out;
  try {
    assembler->MakeS29(&out);
    FAIL() << "no throw";
  } catch (const Exception& e) {
    EXPECT_TRUE(asmlink::test::isReportText(e.Message, "TAssembler::MakeS29()\nnicht unterst\xFCtzt", "Assembler"));
  }
  EXPECT_EQ(out.Size(), 0);
  EXPECT_EQ(prompt.count(), 0u);
}

TEST(S19Output, WritersRefuseAMissingStream) {
  const auto assembler = linkedImage({{0x100, {0xFF}}});
  try {
    assembler->MakeS19(nullptr);
    ADD_FAILURE() << "no throw";
  } catch (const Exception& e) {
    // These messages carry no file and line part, so they are compared whole instead of through
    // isReportText.
    EXPECT_EQ(e.Message, "MakeS19: stream == NULL");
  }
  try {
    assembler->MakeIntelHex(nullptr);
    ADD_FAILURE() << "no throw";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "MakeIntelHex: stream == NULL");
  }
}
