/*
 * Formats Intel-HEX lines for addresses up to 0xFFFFF. The segment, data and end builders go
 * through MakeRecord, which fills the line in place. Make16ByteOffset also stores the segment base
 * that MakeDataRecord subtracts, so it has to run before data outside the current 64 KiB segment.
 */
#include "TAsmIntelHex.h"

#include "AsmError.h"
#include "HexDigits.h"

namespace {
constexpr const char* kFile = "AsmIntelHex";
constexpr unsigned char kTypeData = 0x00;
constexpr unsigned char kTypeEnd = 0x01;
constexpr unsigned char kTypeSegment = 0x02;
}  // namespace

AnsiString TAsmIntelHex::Hex(unsigned char value) { return hexdigits::hexByte(value); }

void TAsmIntelHex::MakeRecord(AnsiString& line, unsigned char type, std::uint32_t address, const unsigned char* data,
                              unsigned char count) {
  if (count > 0 && !data) asmlink::throwErrorText("TAsmIntelHex::MakeRecord()\ndata == NULL", kFile, __LINE__);
  const auto addressHigh = static_cast<unsigned char>(address >> 8);
  const auto addressLow = static_cast<unsigned char>(address);
  unsigned sum = count + addressHigh + addressLow + type;
  // ":", count, address, type, data, checksum, CR LF
  line.resize(1 + 2 * (5 + std::size_t{count}) + 2);
  char* out = line.data();
  *out++ = ':';
  out = hexdigits::putHex(out, count);
  out = hexdigits::putHex(out, addressHigh);
  out = hexdigits::putHex(out, addressLow);
  out = hexdigits::putHex(out, type);
  out = hexdigits::putHexRun(out, data, count, sum);
  // Only the low byte is kept, and it brings the record's byte sum to 0 modulo 256: the end record
  // sums to 1 and gets FF.
  out = hexdigits::putHex(out, static_cast<unsigned char>(ucChkSumStart_ - sum));
  out[0] = '\r';
  out[1] = '\n';
}

void TAsmIntelHex::Make16ByteOffset(AnsiString& line, std::uint32_t address) {
  if (address > 0xFFFFF) {
    asmlink::throwErrorText("TAsmIntelHex::Make16ByteOffset()\ndwAddr > 0x000FFFFF", kFile, __LINE__);
  }
  // For 0x12345 the base is 0x10000 and the paragraph 0x1000, sent as 10 00. The 20-bit limit
  // keeps the paragraph within 16 bits.
  dwSegment_ = address & 0xFFFF0000u;
  const std::uint32_t paragraph = dwSegment_ / 16;
  const unsigned char bytes[2] = {static_cast<unsigned char>(paragraph >> 8), static_cast<unsigned char>(paragraph)};
  MakeRecord(line, kTypeSegment, 0, bytes, 2);
}

void TAsmIntelHex::MakeDataRecord(AnsiString& line, std::uint32_t address, const unsigned char* data,
                                  unsigned char count) {
  // An address below the base wraps to a huge offset, so the one test refuses both sides.
  const std::uint32_t offset = address - dwSegment_;
  if (offset > 0xFFFF) asmlink::throwErrorText("TAsmIntelHex::MakeDataRecord()\ndwMem > 0x000FFFFF", kFile, __LINE__);
  MakeRecord(line, kTypeData, offset, data, count);
}

void TAsmIntelHex::MakeEndRecord(AnsiString& line) { MakeRecord(line, kTypeEnd, 0, nullptr, 0); }
