#pragma once
// One Motorola S-record line with a 16-bit address: type, count byte (data
// bytes + 3), address high byte first, data, ones' complement checksum, CR LF.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "AnsiString.h"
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

}  // namespace srecord
