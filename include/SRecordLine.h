#pragma once
// One Motorola S-record line with a 16-bit address: type, count byte (data
// bytes + 3), address high byte first, data, ones' complement checksum, CR LF.
// The reader takes a line of any record type, without its line end.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AnsiString.h"
#include "Bytes.h"
#include "Exception.h"
#include "HexDigits.h"

namespace srecord {

// More would wrap the count byte.
inline constexpr std::size_t kMaxDataBytes = 252;

// The checksum byte of a record whose count, address and data bytes add up to sum.
constexpr std::uint8_t checksumOf(unsigned sum) { return static_cast<std::uint8_t>(0xFF - (sum & 0xFF)); }

// The sum of the count byte and the two address bytes, where a record's checksum starts.
constexpr unsigned headerSum(std::uint16_t address, std::size_t count) {
  return static_cast<unsigned>(count + 3) + (address >> 8) + (address & 0xFFu);
}

// Replaces line with the record. A count over kMaxDataBytes, or data missing
// for a nonzero count, throws and leaves line as it was.
inline void writeLine(AnsiString& line, std::string_view type, std::uint16_t address, const unsigned char* data,
                      std::size_t count) {
  if (count > kMaxDataBytes) throw Exception("S-record: more than 252 data bytes");
  if (count > 0 && !data) throw Exception("S-record: no data");
  line.resize(type.size() + 2 * (4 + count) + 2);
  char* out = line.data();
  for (char c : type) *out++ = c;
  out = hexdigits::putHex(out, static_cast<unsigned char>(count + 3));
  out = hexdigits::putHex(out, static_cast<unsigned char>(address >> 8));
  out = hexdigits::putHex(out, static_cast<unsigned char>(address));
  unsigned sum = headerSum(address, count);
  out = hexdigits::putHexRun(out, data, static_cast<unsigned>(count), sum);
  out = hexdigits::putHex(out, checksumOf(sum));
  out[0] = '\r';
  out[1] = '\n';
}

// What a line read as a record was found to be.
enum class Fault {
  kNone,
  kNotARecord,  // no 'S' and type digit in front
  kLength,      // the line's length does not match its count byte
  kDigit,       // a field is not a pair of hexadecimal digits
  kChecksum,
};

struct Record {
  char type = 0;  // the digit behind the 'S'
  std::uint32_t address = 0;
  std::size_t count = 0;  // data bytes
  std::array<unsigned char, kMaxDataBytes> data{};
};

// The address bytes of a record type: S0, S1, S5 and S9 two, S2, S6 and S8
// three, S3 and S7 four; 0 for a character that is no record type.
constexpr std::size_t addressBytesOf(char type) {
  switch (type) {
    case '0':
    case '1':
    case '5':
    case '9':
      return 2;
    case '2':
    case '6':
    case '8':
      return 3;
    case '3':
    case '7':
      return 4;
    default:
      return 0;
  }
}

// The fields behind the two type characters, whose address has addressBytes
// bytes: the count byte's digits first, then the line's length against the
// count, then every further pair of digits, last the checksum. What was read
// before a fault stays in record (all fields before a checksum fault).
inline Fault readFields(std::string_view line, std::size_t addressBytes, Record& record) {
  auto byteAt = [&](std::size_t pos, unsigned& value) {
    if (pos + 2 > line.size()) return false;
    const int high = platform::hexValue(static_cast<unsigned char>(line[pos]));
    const int low = platform::hexValue(static_cast<unsigned char>(line[pos + 1]));
    if (high < 0 || low < 0) return false;
    value = static_cast<unsigned>(high * 16 + low);
    return true;
  };
  unsigned countByte = 0;
  if (!byteAt(2, countByte)) return line.size() < 4 ? Fault::kLength : Fault::kDigit;
  if (countByte < addressBytes + 1 || line.size() != 4 + 2 * std::size_t{countByte}) return Fault::kLength;
  record.count = countByte - addressBytes - 1;
  unsigned sum = countByte;
  record.address = 0;
  for (std::size_t i = 0; i < addressBytes; ++i) {
    unsigned b = 0;
    if (!byteAt(4 + 2 * i, b)) return Fault::kDigit;
    record.address = record.address << 8 | b;
    sum += b;
  }
  const std::size_t dataAt = 4 + 2 * addressBytes;
  for (std::size_t i = 0; i < record.count; ++i) {
    unsigned b = 0;
    if (!byteAt(dataAt + 2 * i, b)) return Fault::kDigit;
    record.data[i] = static_cast<unsigned char>(b);
    sum += b;
  }
  unsigned checksum = 0;
  if (!byteAt(dataAt + 2 * record.count, checksum)) return Fault::kDigit;
  return checksum == checksumOf(sum) ? Fault::kNone : Fault::kChecksum;
}

// One whole line: 'S', the type digit, the fields of that type.
inline Fault readLine(std::string_view line, Record& record) {
  record.type = line.size() > 1 ? line[1] : '\0';
  const std::size_t addressBytes = addressBytesOf(record.type);
  if (line.empty() || line[0] != 'S' || addressBytes == 0) return Fault::kNotARecord;
  return readFields(line, addressBytes, record);
}

}  // namespace srecord
