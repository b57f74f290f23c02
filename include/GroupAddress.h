#pragma once
// Group addresses and physical addresses as numbers and texts.
//
// A group address is one 16-bit word. Bit 15 set marks an internal group
// address (numbered by the model, bits 14-0). For an ETS2 group address bits
// 14-11 hold the main group; the three-level form is main/middle/sub from
// bits 14-11, 10-8, 7-0, the two-level form main/sub from bits 14-11, 10-0.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "AnsiString.h"

namespace groupaddress {

inline constexpr std::uint16_t kInternBit = 0x8000;
// The level setting that selects the two-level form; any other shows three levels.
inline constexpr int kTwoLevels = 2;
inline constexpr int kThreeLevels = 3;

// How an address is written: "1/2/5" or "1/517". Internal addresses read "int/5" in both.
enum class Notation { ThreeLevel, TwoLevel };

// The notation of a level setting as ETS2's ini file and the model give it.
constexpr Notation notationOf(int levels) { return levels == kTwoLevels ? Notation::TwoLevel : Notation::ThreeLevel; }

class GroupAddress {
 public:
  static constexpr int kMainLast = 15;
  static constexpr int kMiddleLast = 7;
  static constexpr int kSubLastThreeLevel = 255;
  static constexpr int kSubLastTwoLevel = 2047;
  static constexpr int kInternLast = 0x7FFF;

  constexpr GroupAddress() = default;
  constexpr explicit GroupAddress(std::uint16_t word) : word_(word) {}

  // Each field is cut to its width, so a group address never turns internal.
  static constexpr GroupAddress threeLevel(int main, int middle, int sub) {
    return GroupAddress(static_cast<std::uint16_t>((main & kMainLast) << 11 | (middle & kMiddleLast) << 8 |
                                                   (sub & kSubLastThreeLevel)));
  }
  static constexpr GroupAddress twoLevel(int main, int sub) {
    return GroupAddress(static_cast<std::uint16_t>((main & kMainLast) << 11 | (sub & kSubLastTwoLevel)));
  }
  static constexpr GroupAddress internal(int number) {
    return GroupAddress(static_cast<std::uint16_t>(kInternBit | (number & kInternLast)));
  }

  // The address of these fields, or nothing when one lies outside its range.
  static constexpr std::optional<GroupAddress> compose(int main, int middle, int sub) {
    if (main < 0 || main > kMainLast || middle < 0 || middle > kMiddleLast || sub < 0 || sub > kSubLastThreeLevel)
      return std::nullopt;
    return threeLevel(main, middle, sub);
  }

  // Reads "main/middle/sub" or "main/sub" as the notation says, or "int/n";
  // nothing for any other text (signs, blanks, a missing or extra part, a
  // number beyond its field).
  static std::optional<GroupAddress> parse(std::string_view text, Notation notation) {
    constexpr std::string_view kIntern = "int/";
    if (text.substr(0, kIntern.size()) == kIntern) {
      const auto n = number(text.substr(kIntern.size()), kInternLast);
      if (!n) return std::nullopt;
      return internal(*n);
    }
    const std::size_t first = text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    const auto main = number(text.substr(0, first), kMainLast);
    if (!main) return std::nullopt;
    const std::string_view rest = text.substr(first + 1);
    if (notation == Notation::TwoLevel) {
      const auto sub = number(rest, kSubLastTwoLevel);
      if (!sub) return std::nullopt;
      return twoLevel(*main, *sub);
    }
    const std::size_t second = rest.find('/');
    if (second == std::string_view::npos) return std::nullopt;
    const auto middle = number(rest.substr(0, second), kMiddleLast);
    const auto sub = number(rest.substr(second + 1), kSubLastThreeLevel);
    if (!middle || !sub) return std::nullopt;
    return threeLevel(*main, *middle, *sub);
  }

  // The characters a typed address may have between its numbers.
  static constexpr std::string_view kTypedSeparators = "/ .,-";
  static constexpr bool isTypedSeparator(unsigned char c) {
    return kTypedSeparators.find(static_cast<char>(c)) != std::string_view::npos;
  }

  // A typed text without its leading and trailing blanks and control characters.
  static constexpr std::string_view trimTyped(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
  }

  // Reads an address as the user types it: the numbers are runs of digits,
  // each pair split by one of the separators "/ .,-" (so "1.2.3" and "1-2-3"
  // read as 1/2/3, while "1//2/3" or "1 / 2 / 3" hold an empty number). The
  // last separator splits off the last number, so "1/2/3/4" is no address.
  // Two levels: main and a number 0..2047; nothing for any other text.
  static constexpr std::optional<GroupAddress> parseTyped(std::string_view text, Notation notation) {
    std::string_view s = trimTyped(text);
    const auto splitLast = [&s]() -> std::optional<std::string_view> {
      std::size_t p = s.size();
      while (p > 0 && !isTypedSeparator(static_cast<unsigned char>(s[p - 1]))) --p;
      if (p == 0) return std::nullopt;
      const std::string_view tail = s.substr(p);
      s = s.substr(0, p - 1);
      return tail;
    };
    const auto last = splitLast();
    if (!last) return std::nullopt;
    if (notation == Notation::TwoLevel) {
      const auto main = number(s, kMainLast);
      const auto sub = number(*last, kSubLastTwoLevel);
      if (!main || !sub) return std::nullopt;
      return twoLevel(*main, *sub);
    }
    const auto middleText = splitLast();
    if (!middleText) return std::nullopt;
    const auto main = number(s, kMainLast);
    const auto middle = number(*middleText, kMiddleLast);
    const auto sub = number(*last, kSubLastThreeLevel);
    if (!main || !middle || !sub) return std::nullopt;
    return threeLevel(*main, *middle, *sub);
  }

  // A typed text in the form it is searched by: its parts as typed (leading
  // zeros kept), joined by the separator. Missing parts stay empty, so with
  // three levels "2/3" gives "/2/3".
  static AnsiString searchText(std::string_view text, char separator, Notation notation) {
    std::string_view s = trimTyped(text);
    if (s.empty()) return AnsiString();
    const auto splitLast = [&s]() {
      std::size_t p = s.size();
      while (p > 0 && !isTypedSeparator(static_cast<unsigned char>(s[p - 1]))) --p;
      const std::string_view tail = s.substr(p);
      s = p == 0 ? std::string_view() : s.substr(0, p - 1);
      return tail;
    };
    const std::string_view last = splitLast();
    AnsiString out;
    if (notation == Notation::ThreeLevel) {
      const std::string_view middle = splitLast();
      out.append(s).append(1, separator).append(middle);
    } else {
      out.append(s);
    }
    return out.append(1, separator).append(last);
  }

  constexpr std::uint16_t word() const { return word_; }
  constexpr bool isIntern() const { return (word_ & kInternBit) != 0; }
  constexpr int mainGroup() const { return (word_ >> 11) & kMainLast; }
  constexpr int middleGroup() const { return (word_ >> 8) & kMiddleLast; }
  constexpr int subGroup(Notation notation) const {
    return notation == Notation::TwoLevel ? word_ & kSubLastTwoLevel : word_ & kSubLastThreeLevel;
  }
  // The number of an internal group address.
  constexpr int internNumber() const { return word_ & kInternLast; }

  // The address as the user reads it: "1/2/5" or "1/517", "int/5" for an internal one.
  AnsiString text(Notation notation) const {
    if (isIntern()) return "int/" + IntToStr(internNumber());
    if (notation == Notation::TwoLevel) return IntToStr(mainGroup()) + "/" + IntToStr(subGroup(notation));
    return IntToStr(mainGroup()) + "/" + IntToStr(middleGroup()) + "/" + IntToStr(subGroup(notation));
  }

  friend constexpr bool operator==(GroupAddress, GroupAddress) = default;

 private:
  // Decimal digits only, at most `last`.
  static constexpr std::optional<int> number(std::string_view digits, int last) {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    for (unsigned char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
      if (value > last) return std::nullopt;
    }
    return value;
  }

  std::uint16_t word_ = 0;
};

constexpr bool isIntern(std::uint16_t word) { return GroupAddress(word).isIntern(); }
constexpr int mainGroup(std::uint16_t word) { return GroupAddress(word).mainGroup(); }
constexpr int middleGroup(std::uint16_t word) { return GroupAddress(word).middleGroup(); }
constexpr int subGroupThreeLevel(std::uint16_t word) { return GroupAddress(word).subGroup(Notation::ThreeLevel); }
constexpr int subGroupTwoLevel(std::uint16_t word) { return GroupAddress(word).subGroup(Notation::TwoLevel); }
// The number of an internal group address.
constexpr int internNumber(std::uint16_t word) { return GroupAddress(word).internNumber(); }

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
inline AnsiString internText(std::uint16_t word) { return GroupAddress::internal(internNumber(word)).text({}); }

// The address as the user reads it by the level setting (2 or 3).
inline AnsiString text(std::uint16_t word, int levels) { return GroupAddress(word).text(notationOf(levels)); }

// A physical address as area, line and device: "01.02.003" (at least two,
// two and three digits, filled with leading zeros).
inline AnsiString physAdrText(int area, int line, int device) {
  char buffer[48];
  const int n = std::snprintf(buffer, sizeof buffer, "%02d.%02d.%03d", area, line, device);
  return n > 0 ? AnsiString(buffer, static_cast<std::size_t>(n)) : AnsiString();
}

}  // namespace groupaddress
