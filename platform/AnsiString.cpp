/*
 * Converts between integers and text and folds case byte by byte by fixed Windows-1252 rules.
 * StrToInt and StrToIntDef share parseWholeInt and differ only in how they answer a failure.
 * AnsiLowerCase and AnsiCompareText share lowerCp1252, so texts compare equal exactly when their
 * lowered forms match.
 */
#include "AnsiString.h"

#include <charconv>

#include "Bytes.h"
#include "Exception.h"

AnsiString IntToStr(std::int64_t value) { return std::to_string(value); }

namespace {

bool parseWholeInt(const AnsiString& text, int& out) {
  std::string_view t = platform::trimBlanks(text);
  // from_chars takes a minus sign but no plus.
  if (!t.empty() && t.front() == '+') t.remove_prefix(1);
  if (t.empty()) return false;
  const char* end = t.data() + t.size();
  auto [ptr, ec] = std::from_chars(t.data(), end, out);
  // The end test refuses "12a"; ec refuses what int cannot hold, such as 2147483648.
  return ec == std::errc() && ptr == end;
}

}  // namespace

int StrToInt(const AnsiString& text) {
  int value = 0;
  if (!parseWholeInt(text, value)) throw EConvertError("'" + text + "' is not a valid integer value");
  return value;
}

int StrToIntDef(const AnsiString& text, int defaultValue) {
  int value = 0;
  return parseWholeInt(text, value) ? value : defaultValue;
}

namespace {

unsigned char lowerCp1252(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  // 0xD7 is the multiplication sign, which has no lower case.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
    default:
      return c;
  }
}

}  // namespace

AnsiString AnsiLowerCase(const AnsiString& text) {
  AnsiString out(text);
  for (char& c : out) c = static_cast<char>(lowerCp1252(static_cast<unsigned char>(c)));
  return out;
}

int AnsiCompareText(const AnsiString& a, const AnsiString& b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const int x = lowerCp1252(static_cast<unsigned char>(a[i]));
    const int y = lowerCp1252(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  // With the common part equal, the shorter text comes first: "ab" before "ABC".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
