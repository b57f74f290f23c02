#pragma once
// Building and checking the blocks of the requests.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "AnsiString.h"

namespace etsbridge {

// The block of a request that carries a text: 24 bytes of the request's own
// fields, the lengths of six text slots at 24 to 47 (a text's bytes with its
// NUL; 0 for an absent text), then the texts with their NULs from byte 48.
// Only slot 1 is used; slots 2 to 6 are absent, and their one NUL each falls
// on the byte after text 1. The block is 54 + n bytes for a text of n
// characters. A null text is absent; a text ends at its first NUL.
std::vector<std::uint8_t> makeTextBlock(const char* text);

// A text from offset up to its NUL, or to the end of its room (or of the
// block) when the NUL is missing.
AnsiString blockText(std::span<const std::uint8_t> block, std::size_t offset, std::size_t room);

// Throw Exception with the check's text when the reply's size does not fit.
void requireSize(const std::vector<std::uint8_t>& reply, std::size_t size, const AnsiString& text);
void requireAtLeast(const std::vector<std::uint8_t>& reply, std::uint64_t size, const AnsiString& text);

// A flag as it travels: 0 or 1 in 16 bits.
inline std::uint16_t flagWord(bool flag) { return flag ? 1 : 0; }

}  // namespace etsbridge
