#pragma once
// Byte classification for stored text. `char` is signed here, so every test
// takes the byte as unsigned char; nothing depends on the C locale.
#include <string>
#include <string_view>

namespace platform {

// Codes 1 to 32: the blanks and control characters that record and ini parsing skip.
constexpr bool isBlank(unsigned char c) { return c >= 1 && c <= 32; }
constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isHexDigit(unsigned char c) {
  return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
constexpr int hexValue(unsigned char c) {
  return isDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}
// ASCII-only case folding; bytes above 127 stay as they are.
constexpr unsigned char asciiLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
constexpr unsigned char asciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
// Removes bytes 1..32 at both ends (as Win32 ini and VCL Trim do with blanks).
std::string_view trimBlanks(std::string_view text);

}  // namespace platform
