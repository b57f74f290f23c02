#pragma once
// The lines of a text file as a user counts them: each ends with CR LF, LF or
// CR alone, and the last one may have no end at all.
#include <cstddef>
#include <string_view>
#include <vector>

namespace qortext {

struct Line {
  std::string_view text;
  // From 1.
  std::size_t number = 0;
  bool endsWithCrAlone = false;
};

inline std::vector<Line> linesOf(std::string_view text) {
  std::vector<Line> lines;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t stop = text.find_first_of("\r\n", pos);
    if (stop == std::string_view::npos) stop = text.size();
    Line line{text.substr(pos, stop - pos), lines.size() + 1, false};
    pos = stop;
    if (pos < text.size() && text[pos] == '\r') {
      ++pos;
      line.endsWithCrAlone = pos >= text.size() || text[pos] != '\n';
    }
    if (pos < text.size() && text[pos] == '\n' && !line.endsWithCrAlone) ++pos;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace qortext
