/*
 * Writes and reads integers byte by byte, lowest byte first, so the result depends neither on the
 * machine's byte order nor on alignment. The accessors pass through checkRange() before they touch
 * the block, the signed readers by way of the unsigned ones. A refused write therefore leaves the
 * block as it was.
 */
#pragma once
// Little-endian values at an offset of a byte block, as the wire formats lay
// them out. An access that does not fit inside the block throws Exception,
// so no offset arithmetic can reach past the bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Exception.h"

namespace platform::le {

inline void checkRange(std::size_t blockSize, std::size_t offset, std::size_t width) {
  // Testing the offset first keeps the subtraction from wrapping, as offset + width could. In a
  // block of 48 bytes, width 4 fits at offset 44 (4 left) and throws at 45 (3 left).
  if (offset > blockSize || width > blockSize - offset) throw Exception("byte access outside the block");
}

inline void putU8(std::span<std::uint8_t> b, std::size_t offset, std::uint8_t value) {
  checkRange(b.size(), offset, 1);
  b[offset] = value;
}
inline void putU16(std::span<std::uint8_t> b, std::size_t offset, std::uint16_t value) {
  checkRange(b.size(), offset, 2);
  b[offset] = static_cast<std::uint8_t>(value);
  // 0x1234 is stored as 0x34, then 0x12.
  b[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void putU32(std::span<std::uint8_t> b, std::size_t offset, std::uint32_t value) {
  checkRange(b.size(), offset, 4);
  for (int i = 0; i < 4; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void putU64(std::span<std::uint8_t> b, std::size_t offset, std::uint64_t value) {
  checkRange(b.size(), offset, 8);
  for (int i = 0; i < 8; ++i) b[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
inline void putBytes(std::span<std::uint8_t> b, std::size_t offset, const void* data, std::size_t count) {
  checkRange(b.size(), offset, count);
  const auto* p = static_cast<const std::uint8_t*>(data);
  // With a count of 0 the data pointer is not read, so an empty container's null pointer does no
  // harm.
  for (std::size_t i = 0; i < count; ++i) b[offset + i] = p[i];
}

inline std::uint8_t getU8(std::span<const std::uint8_t> b, std::size_t offset) {
  checkRange(b.size(), offset, 1);
  return b[offset];
}
inline std::uint16_t getU16(std::span<const std::uint8_t> b, std::size_t offset) {
  checkRange(b.size(), offset, 2);
  return static_cast<std::uint16_t>(b[offset] | (b[offset + 1] << 8));
}
inline std::int16_t getI16(std::span<const std::uint8_t> b, std::size_t offset) {
  return static_cast<std::int16_t>(getU16(b, offset));
}
inline std::uint32_t getU32(std::span<const std::uint8_t> b, std::size_t offset) {
  checkRange(b.size(), offset, 4);
  std::uint32_t v = 0;
  // Starts at the highest byte, so each shift moves the earlier ones up: 78 56 34 12 in hex
  // becomes 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[offset + i];
  return v;
}
inline std::int32_t getI32(std::span<const std::uint8_t> b, std::size_t offset) {
  return static_cast<std::int32_t>(getU32(b, offset));
}
inline std::uint64_t getU64(std::span<const std::uint8_t> b, std::size_t offset) {
  checkRange(b.size(), offset, 8);
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[offset + i];
  return v;
}

}  // namespace platform::le
