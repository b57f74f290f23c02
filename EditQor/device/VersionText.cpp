/*
 * Writes and reads the version text of device data and compares program versions. parseVersion
 * moves one index through the text: each helper advances it past what it took, and the first that
 * fails ends the reading. Program versions go through a stricter reader, which must use up the
 * whole text.
 */
#include "VersionText.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace qoredit {
namespace {

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void skipSpace(const AnsiString& t, std::size_t& i) {
  while (i < t.size() && isSpace(static_cast<unsigned char>(t[i]))) ++i;
}

// A blank in the pattern matches any run of white space, even none, so " Typ:" also fits "4Typ:".
bool literal(const AnsiString& t, std::size_t& i, const char* text) {
  for (; *text != '\0'; ++text) {
    if (*text == ' ') {
      skipSpace(t, i);
      continue;
    }
    if (i >= t.size() || t[i] != *text) return false;
    ++i;
  }
  return true;
}

// %2d: blanks skipped, then a sign and digits within two characters.
bool number(const AnsiString& t, std::size_t& i, int& out) {
  skipSpace(t, i);
  std::size_t width = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
    negative = t[i] == '-';
    // The sign uses up one of the two characters: "-12" gives -1 and leaves the "2" unread.
    ++i, ++width;
  }
  int value = 0;
  std::size_t digits = 0;
  while (width < 2 && i < t.size() && t[i] >= '0' && t[i] <= '9') {
    value = value * 10 + (t[i] - '0');
    ++i, ++width, ++digits;
  }
  if (digits == 0) return false;
  out = negative ? -value : value;
  return true;
}

// "1.1.0.0": up to four decimal numbers of up to five digits, parted by dots.
std::optional<std::vector<long>> programVersionNumbers(const AnsiString& text) {
  std::vector<long> numbers(1, 0);
  std::size_t digits = 0;
  for (const char c : text) {
    if (c >= '0' && c <= '9' && digits < 5) {
      numbers.back() = numbers.back() * 10 + (c - '0');
      ++digits;
    } else if (c == '.' && digits > 0 && numbers.size() < 4) {
      numbers.push_back(0);
      digits = 0;
    } else {
      return std::nullopt;
    }
  }
  // Refuses an empty text and one that ends in a dot, such as "1.".
  if (digits == 0) return std::nullopt;
  numbers.resize(4, 0);
  return numbers;
}

}  // namespace

bool programVersionAtMost(const AnsiString& version, const AnsiString& running) {
  const auto a = programVersionNumbers(version), b = programVersionNumbers(running);
  return a && b && *a <= *b;
}

bool programVersionReads(const AnsiString& version) { return programVersionNumbers(version).has_value(); }

AnsiString formatVersion(int major, int minor, const AnsiString& type) {
  char numbers[40];
  // Two places are only a minimum width: a number outside -9 to 99 is written whole, and
  // parseVersion then refuses the text.
  std::snprintf(numbers, sizeof numbers, "SX Version:%2d.%2d Typ:", major, minor);
  return numbers + type;
}

std::optional<DataVersion> parseVersion(const AnsiString& text) {
  DataVersion v;
  std::size_t i = 0;
  if (!literal(text, i, "SX Version:") || !number(text, i, v.major) || !literal(text, i, ".") ||
      !number(text, i, v.minor) || !literal(text, i, " Typ:")) {
    return std::nullopt;
  }
  skipSpace(text, i);
  const std::size_t start = i;
  while (i < text.size() && !isSpace(static_cast<unsigned char>(text[i])) && i - start < 258) ++i;
  if (i == start) return std::nullopt;
  v.type = text.substr(start, i - start);
  return v;
}

}  // namespace qoredit
