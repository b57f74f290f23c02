/*
 * Builds an RTF document in two passes over the runs. The first collects their fonts and colours
 * into the header's tables; the second writes each run with text as its own group, which refers to
 * the tables by index.
 */
#include "RtfWriter.h"

#include <algorithm>

namespace platform {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void appendHexByte(std::string& out, unsigned char byte) {
  out += "\\'";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// Appends a missing value, so a lookup can grow the table; the second pass of writeRtf finds only
// values the first put in.
template <class T>
std::size_t indexOf(std::vector<T>& table, const T& value) {
  auto it = std::find(table.begin(), table.end(), value);
  if (it != table.end()) return static_cast<std::size_t>(it - table.begin());
  table.push_back(value);
  return table.size() - 1;
}

}  // namespace

std::string rtfEscape(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size() + 16);
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    const auto c = static_cast<unsigned char>(cp1252[i]);
    switch (c) {
      case '\\':
      case '{':
      case '}':
        out += '\\';
        out += static_cast<char>(c);
        break;
      case '\r':
        // Skips the LF of a CR LF pair, which would otherwise give a second break.
        if (i + 1 < cp1252.size() && cp1252[i + 1] == '\n') ++i;
        out += "\\par\n";
        break;
      case '\n':
        out += "\\par\n";
        break;
      case '\t':
        out += "\\tab ";
        break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          appendHexByte(out, c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

std::string writeRtf(const std::vector<RtfRun>& runs) {
  std::vector<std::string> fonts;
  // Colour index 0 of the table is the reader's default; the runs' colours follow from 1.
  std::vector<std::uint32_t> colors;
  for (const RtfRun& run : runs) {
    indexOf(fonts, run.font);
    indexOf(colors, run.color & 0x00FFFFFFu);
  }
  // \deff0 names font 0, so the table needs an entry even without runs.
  if (fonts.empty()) fonts.push_back("Courier New");

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + rtfEscape(fonts[i]) + ";}";
  }
  out += "}\n{\\colortbl ;";
  for (std::uint32_t c : colors) {
    // Red is the low byte: 0x00FF8000 gives \red0\green128\blue255.
    out += "\\red" + std::to_string(c & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string((c >> 16) & 0xFF) + ";";
  }
  out += "}\n";
  for (const RtfRun& run : runs) {
    if (run.text.empty()) continue;
    // \fs counts half points, so 10 pt is written as \fs20; the colour index is one up because
    // entry 0 is the default.
    out += "{\\f" + std::to_string(indexOf(fonts, run.font)) + "\\fs" + std::to_string(run.sizePt * 2) + "\\cf" +
           std::to_string(indexOf(colors, run.color & 0x00FFFFFFu) + 1);
    if (run.bold) out += "\\b";
    if (run.underline) out += "\\ul";
    // Ends the last control word; without the space a text starting with a digit would be read as
    // its parameter.
    out += ' ';
    out += rtfEscape(run.text);
    out += '}';
  }
  out += "\n}\n";
  return out;
}

}  // namespace platform
