#pragma once
// The profile's default entry of one communication object: four bytes in the order of the text.
#include <array>
#include <cstdint>

struct TObjektDaten {
  std::array<std::uint8_t, 4> Daten{};
};
