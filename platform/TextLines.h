#pragma once
// The lines of a text file as a user counts them: each ends with CR LF, LF or
// CR alone, and the last one may have no end at all.
#include <cstddef>
#include <string_view>
#include <vector>

namespace platform {

struct TextLine {
  std::string_view text;
  // The bytes that end it: "\r\n", "\n", "\r", or none for a last line without an end.
  std::string_view end;
  // From 1.
  std::size_t number = 0;
  bool endsWithCrAlone() const { return end == "\r"; }
};

inline std::vector<TextLine> linesOf(std::string_view text) {
  std::vector<TextLine> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) stop = text.size();
    TextLine line{text.substr(pos, stop - pos), {}, lines.size() + 1};
    // CR LF, LF or CR alone.
    pos = stop;
    if (pos < text.size() && text[pos] == '\r') ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
    line.end = text.substr(stop, pos - stop);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace platform
