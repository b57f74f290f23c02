#pragma once
// Stores the lowest width bytes of a value in a block's byte order: high
// byte first for a block with the swap flag, low byte first otherwise.
#include <cstdint>

namespace asmlink {

inline void storeInOrder(std::uint8_t* at, std::uint32_t value, unsigned width, bool highFirst) {
  for (unsigned i = 0; i < width; ++i) {
    const unsigned shift = 8 * (highFirst ? width - 1 - i : i);
    at[i] = static_cast<std::uint8_t>(value >> shift);
  }
}

}  // namespace asmlink
