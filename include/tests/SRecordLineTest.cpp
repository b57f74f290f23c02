// The one S-record line writer that the assembler and the stand-in's firmware share, and the line reader
// that checks a record of any type.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Exception.h"
#include "SRecordFaultText.h"
#include "SRecordLine.h"

namespace {

// The count byte covers two address bytes, the data and the checksum, so one data byte gives 04.
// The checksum is the complement of the sum's low byte: 04 + 01 + 00 + FF = 0x104, low byte 04,
// complement FB.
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
    // Starts with text in it to show that writeLine() replaces the line and does not append.
    AnsiString line = "old";
    srecord::writeLine(line, c.type, c.address, c.data, c.count);
    EXPECT_EQ(line, c.line);
  }
}

// The longest record: count byte 0xFF, and the checksum wraps (0xFF + 0xFF + 0xFF + 252 x 1 = 0x3F9).
TEST(SRecordLine, LongestRecordFillsTheCountByte) {
  // A count byte holds at most 255; less two address bytes and the checksum, 252 data bytes
  // remain. The sum's low byte F9 gives the checksum 06.
  const std::vector<unsigned char> full(srecord::kMaxDataBytes, 0x01);
  AnsiString line;
  srecord::writeLine(line, "S1", 0xFFFF, full.data(), full.size());
  AnsiString expected = "S1FFFFFF";
  for (std::size_t i = 0; i < full.size(); ++i) expected += "01";
  EXPECT_EQ(line, expected + "06\r\n");
}

// 253 bytes would need a count of 256, which no longer fits one byte. A null pointer is refused
// when the count is not 0; the S9 record above passes null with 0. Both checks must come before
// the line is changed.
TEST(SRecordLine, TooManyBytesOrMissingDataThrowAndKeepTheLine) {
  const std::vector<unsigned char> tooMany(253, 0);
  AnsiString line = "kept";
  EXPECT_THROW(srecord::writeLine(line, "S1", 0, tooMany.data(), tooMany.size()), Exception);
  EXPECT_THROW(srecord::writeLine(line, "S1", 0, nullptr, 1), Exception);
  EXPECT_EQ(line, "kept");
}

// Each fault is told from the others, in the order count byte, length, digits, checksum.
TEST(SRecordLine, ReaderTellsTheRecordOrItsFault) {
  using srecord::Fault;
  // The type is the line's second character even when the line is no record, so "hello world"
  // reports 'e' and an empty line '\0'. Address width follows the type: S2 and S8 have three
  // bytes, S3 four. In S206008440010232 the count 6 is 3 address bytes, 2 data bytes and the
  // checksum.
  const struct {
    const char* line;
    Fault fault;
    char type;
    std::uint32_t address;
    std::size_t count;
  } cases[] = {
      {"S00600004844521B", Fault::kNone, '0', 0, 3},
      {"S1040100FFFB", Fault::kNone, '1', 0x100, 1},
      {"s1040100FFFB", Fault::kNotARecord, '1', 0, 0},
      {"S9030000FC", Fault::kNone, '9', 0, 0},
      {"S206008440010232", Fault::kNone, '2', 0x8440, 2},
      {"S30500000000FA", Fault::kNone, '3', 0, 0},
      {"S804000000FB", Fault::kNone, '8', 0, 0},
      {"S4030000FC", Fault::kNotARecord, '4', 0, 0},
      {"SX 1.0", Fault::kNotARecord, 'X', 0, 0},
      {"hello world", Fault::kNotARecord, 'e', 0, 0},
      {"", Fault::kNotARecord, '\0', 0, 0},
      {"S1", Fault::kLength, '1', 0, 0},
      {"S1G40100FFFB", Fault::kDigit, '1', 0, 0},
      {"S1040100FFF", Fault::kLength, '1', 0, 0},
      {"S1040100FFFB ", Fault::kLength, '1', 0, 0},
      {"S1020100FD", Fault::kLength, '1', 0, 0},
      {"S90300 0FC", Fault::kDigit, '9', 0, 0},
      {"S1040100FFFA", Fault::kChecksum, '1', 0x100, 1},
      {"S1040100fffb", Fault::kNone, '1', 0x100, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    srecord::Record record;
    EXPECT_EQ(srecord::readLine(c.line, record), c.fault);
    EXPECT_EQ(record.type, c.type);
    // Address and count are compared only where the reader got through the digits; a wrong
    // checksum is found last, when both are already filled in.
    if (c.fault != Fault::kNone && c.fault != Fault::kChecksum) continue;
    EXPECT_EQ(record.address, c.address);
    EXPECT_EQ(record.count, c.count);
  }
}

// What the writer writes the reader reads back, up to the longest record.
TEST(SRecordLine, ReaderReadsWhatTheWriterWrote) {
  std::vector<unsigned char> bytes(srecord::kMaxDataBytes);
  // 37 is odd, so its multiples differ modulo 256 for all 252 positions, and a shifted or swapped
  // byte shows up.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37);
  for (const std::size_t count : {std::size_t{1}, std::size_t{16}, srecord::kMaxDataBytes}) {
    AnsiString line;
    srecord::writeLine(line, "S1", 0xED70, bytes.data(), count);
    // Drops the CR LF, because the reader counts every character and reports extra ones as a
    // length fault.
    line.resize(line.size() - 2);
    srecord::Record record;
    ASSERT_EQ(srecord::readLine(line, record), srecord::Fault::kNone) << line;
    EXPECT_EQ(record.address, 0xED70u);
    // Stops here on a wrong count, since the comparison below reads that many bytes of the record.
    ASSERT_EQ(record.count, count);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count), record.data.begin()));
  }
}

// The words each refusal gets, after the line's place.
TEST(SRecordLine, EachFaultHasItsWords) {
  // The words start with a blank or a colon so that they can follow the place directly; a good
  // record gets none.
  const struct {
    const char* line;
    const char* words;
  } cases[] = {
      {"S1040100FFFB", ""},
      {"X1040100FFFB", " ist kein S-Record"},
      {"S1040100FF", ": die Länge des S-Records passt nicht zu seiner Byte-Anzahl"},
      {"S1040100FGFB", ": der S-Record enthält Zeichen, die keine Hex-Ziffern sind"},
      {"S1040100FFFC", ": die Prüfsumme des S-Records stimmt nicht"},
  };
  for (const auto& c : cases) {
    srecord::Record record;
    // faultText() yields code page 1252, so the umlauts are converted before comparing with the
    // UTF-8 literals.
    EXPECT_EQ(platform::cp1252ToUtf8(srecord::faultText(srecord::readLine(c.line, record))), c.words) << c.line;
  }
}

}  // namespace
