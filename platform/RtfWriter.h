#pragma once
// Rich text (RTF 1.x) from runs of Windows-1252 text, each with its font,
// size, bold and underline, and colour. The text is written as it stands:
// "\", "{" and "}" are escaped, bytes outside printable ASCII become \'hh,
// a line break (CR LF, LF or CR) becomes \par. Fonts and colours are
// collected into the document's tables in the order the runs first use them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct RtfRun {
  std::string text;  // Windows-1252
  std::string font = "Courier New";
  int sizePt = 10;
  bool bold = false;
  bool underline = false;
  std::uint32_t color = 0;  // 0x00BBGGRR
};

// The text of one run, escaped for RTF.
std::string rtfEscape(std::string_view cp1252);

// The whole document: header, font table, colour table, the runs.
std::string writeRtf(const std::vector<RtfRun>& runs);

}  // namespace platform
