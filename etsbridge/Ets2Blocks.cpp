/*
 * Lays out the text block that a request carries and takes texts and size checks from blocks,
 * keeping no state between calls.
 */
#include "Ets2Blocks.h"

#include <algorithm>
#include <cstring>

#include "Exception.h"
#include "LittleEndian.h"

namespace etsbridge {

namespace {
constexpr std::size_t kTextLengths = 24;
constexpr std::size_t kTextsStart = 48;
constexpr std::size_t kTextSlots = 6;
}  // namespace

std::vector<std::uint8_t> makeTextBlock(const char* text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  // The zero fill supplies every NUL. For "abc", n is 3 and the block has 48 + 6 + 3 = 57 bytes:
  // the text at 48 to 50, its NUL at 51, and the length field holds 4.
  std::vector<std::uint8_t> block(kTextsStart + kTextSlots + n, 0);
  if (text) {
    platform::le::putU32(block, kTextLengths, static_cast<std::uint32_t>(n + 1));
    platform::le::putBytes(block, kTextsStart, text, n);
  }
  return block;
}

AnsiString blockText(std::span<const std::uint8_t> block, std::size_t offset, std::size_t room) {
  // Also keeps the subtraction below from wrapping around when the offset lies past the end.
  if (offset >= block.size()) return {};
  const std::size_t available = std::min(room, block.size() - offset);
  const auto* start = reinterpret_cast<const char*>(block.data() + offset);
  const void* nul = std::memchr(start, 0, available);
  return AnsiString(start, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : available);
}

void requireSize(const std::vector<std::uint8_t>& reply, std::size_t size, const AnsiString& text) {
  if (reply.size() != size) throw Exception(text);
}

void requireAtLeast(const std::vector<std::uint8_t>& reply, std::uint64_t size, const AnsiString& text) {
  if (reply.size() < size) throw Exception(text);
}

}  // namespace etsbridge
