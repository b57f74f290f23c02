// The one S-record line writer that the assembler and the stand-in's firmware share.
#include <gtest/gtest.h>

#include <vector>

#include "Exception.h"
#include "SRecordLine.h"

namespace {

TEST(SRecordLine, LinesCarryCountAddressDataAndChecksum) {
  const unsigned char hdr[] = {'H', 'D', 'R'};
  const unsigned char ff = 0xFF;
  const struct {
    const char* type;
    std::uint16_t address;
    const unsigned char* data;
    std::size_t count;
    const char* line;
  } cases[] = {
      {.type = "S0", .address = 0, .data = hdr, .count = 3, .line = "S00600004844521B\r\n"},
      {.type = "S1", .address = 0x0100, .data = &ff, .count = 1, .line = "S1040100FFFB\r\n"},
      {.type = "S9", .address = 0, .data = nullptr, .count = 0, .line = "S9030000FC\r\n"},
  };
  for (const auto& c : cases) {
    AnsiString line = "old";
    srecord::writeLine(line, c.type, c.address, c.data, c.count);
    EXPECT_EQ(line, c.line);
  }
}

// The longest record: count byte 0xFF, and the checksum wraps (0xFF + 0xFF + 0xFF + 252 x 1 = 0x3F9).
TEST(SRecordLine, LongestRecordFillsTheCountByte) {
  const std::vector<unsigned char> full(srecord::kMaxDataBytes, 0x01);
  AnsiString line;
  srecord::writeLine(line, "S1", 0xFFFF, full.data(), full.size());
  AnsiString expected = "S1FFFFFF";
  for (std::size_t i = 0; i < full.size(); ++i) expected += "01";
  EXPECT_EQ(line, expected + "06\r\n");
}

TEST(SRecordLine, TooManyBytesOrMissingDataThrowAndKeepTheLine) {
  const std::vector<unsigned char> tooMany(253, 0);
  AnsiString line = "kept";
  EXPECT_THROW(srecord::writeLine(line, "S1", 0, tooMany.data(), tooMany.size()), Exception);
  EXPECT_THROW(srecord::writeLine(line, "S1", 0, nullptr, 1), Exception);
  EXPECT_EQ(line, "kept");
}

}  // namespace
