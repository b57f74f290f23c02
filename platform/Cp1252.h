#pragma once
// Conversion between the system's Windows-1252 texts and UTF-8. It happens
// once when a string table loads (UTF-8 sources to 1252) and at the edges
// where a person reads text (1252 to UTF-8).
#include <string>
#include <string_view>

namespace platform {

// Characters that Windows-1252 cannot hold become '?'. Malformed UTF-8 bytes
// are taken as Windows-1252 bytes as they stand.
std::string utf8ToCp1252(std::string_view utf8);
// Lossless: the five bytes that Windows-1252 leaves undefined map to the C1
// control characters of the same code, as Windows does.
std::string cp1252ToUtf8(std::string_view cp1252);
// Appends one code point as UTF-8; surrogates and values beyond U+10FFFF
// become U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

}  // namespace platform
