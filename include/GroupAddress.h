#pragma once
// Group addresses and physical addresses as numbers and texts.
//
// A group address is one 16-bit word. Bit 15 set marks an internal group
// address (numbered by the model, bits 14-0). For an ETS2 group address bits
// 14-11 hold the main group; the three-level form is main/middle/sub from
// bits 14-11, 10-8, 7-0, the two-level form main/sub from bits 14-11, 10-0.
#include <cstdint>
#include <cstdio>

#include "AnsiString.h"

namespace groupaddress {

inline constexpr std::uint16_t kInternBit = 0x8000;
// The level setting that selects the two-level form; any other shows three levels.
inline constexpr int kTwoLevels = 2;
inline constexpr int kThreeLevels = 3;

constexpr bool isIntern(std::uint16_t word) { return (word & kInternBit) != 0; }
constexpr int mainGroup(std::uint16_t word) { return (word >> 11) & 15; }
constexpr int middleGroup(std::uint16_t word) { return (word >> 8) & 7; }
constexpr int subGroupThreeLevel(std::uint16_t word) { return word & 255; }
constexpr int subGroupTwoLevel(std::uint16_t word) { return word & 2047; }
// The number of an internal group address.
constexpr int internNumber(std::uint16_t word) { return word & 0x7FFF; }

// Whether the parts make an ETS2 group address: main 0..15, middle 0..7, sub
// 0..255; with two levels also middle 0 and sub 0..2047.
constexpr bool validParts(int main, int middle, int sub, int levels) {
  if (main < 0 || main > 15 || middle < 0 || sub < 0) return false;
  if (levels == kTwoLevels && middle == 0 && sub <= 2047) return true;
  return middle <= 7 && sub <= 255;
}

// The address word of valid parts: main x 2048 + middle x 256 + sub.
constexpr std::uint16_t compose(int main, int middle, int sub) {
  return static_cast<std::uint16_t>(main * 2048 + middle * 256 + sub);
}

// "int/" and the number of an internal group address.
inline AnsiString internText(std::uint16_t word) { return "int/" + IntToStr(internNumber(word)); }

// The address as the user reads it: "1/2/5" or "1/517" by the level setting,
// "int/5" for an internal one.
inline AnsiString text(std::uint16_t word, int levels) {
  if (isIntern(word)) return internText(word);
  if (levels == kTwoLevels) return IntToStr(mainGroup(word)) + "/" + IntToStr(subGroupTwoLevel(word));
  return IntToStr(mainGroup(word)) + "/" + IntToStr(middleGroup(word)) + "/" + IntToStr(subGroupThreeLevel(word));
}

// A physical address as area, line and device: "01.02.003" (at least two,
// two and three digits, filled with leading zeros).
inline AnsiString physAdrText(int area, int line, int device) {
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, "%02d.%02d.%03d", area, line, device);
  return n > 0 ? AnsiString(buffer, static_cast<std::size_t>(n)) : AnsiString();
}

}  // namespace groupaddress
