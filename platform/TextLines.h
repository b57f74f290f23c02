#pragma once
// The lines of a text file as a user counts them: each ends with CR LF, LF or
// CR alone, and the last one may have no end at all. A file's text may begin
// with a UTF-8 byte-order mark, which is no part of its first line.
#include <cstddef>
#include <string>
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

inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// The lines of a file's text, read past a byte-order mark before the first.
inline std::vector<TextLine> fileLinesOf(std::string_view text) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark) text.remove_prefix(kUtf8ByteOrderMark.size());
  return linesOf(text);
}

// The file's lines, as fileLinesOf reads them, each ended with CR LF: the
// form a reader that splits lines at LF alone reads the same way.
inline std::string withCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (const TextLine& line : fileLinesOf(text)) {
    out.append(line.text);
    out += "\r\n";
  }
  return out;
}

}  // namespace platform
