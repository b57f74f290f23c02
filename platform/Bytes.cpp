/*
 * Folds, compares and trims byte strings with the header's constexpr helpers, changing ASCII
 * letters only.
 */
#include "Bytes.h"

namespace platform {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Bytes above 127 must match exactly: 0xC4 and 0xE4 differ here.
    if (asciiLower(static_cast<unsigned char>(a[i])) != asciiLower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
  return out;
}

std::string toUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(asciiUpper(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && (isBlank(static_cast<unsigned char>(text[begin])) || text[begin] == '\0')) ++begin;
  while (end > begin && (isBlank(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '\0')) --end;
  // Zero bytes were trimmed too, which isBlank alone would keep. The view points into the caller's
  // bytes, so those must outlive it; a text of blanks gives an empty view.
  return text.substr(begin, end - begin);
}

}  // namespace platform
