#include "VersionText.h"

#include <cstdio>

namespace qoredit {
namespace {

bool isSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

void skipSpace(const AnsiString& t, std::size_t& i) {
  while (i < t.size() && isSpace(static_cast<unsigned char>(t[i]))) ++i;
}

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

}  // namespace

AnsiString formatVersion(int major, int minor, const AnsiString& type) {
  char numbers[40];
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
