/*
 * Formats device data as text for display: a physical address as three padded numbers, and a text
 * with its line breaks turned into spaces.
 */
#include "SDeviceData.h"

#include <cstdio>

#include "Spredit.h"

namespace qoredit {

AnsiString physAddressText(std::uint16_t address, char separator) {
  if (address == 0) return Spredit::Text(Spredit::AdresseLeer);
  char buffer[32];
  // The top four bits, the next four and the low byte: 0x1203 with '.' gives "01.02.003".
  std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%03d", (address >> 12) & 0x0F, separator, (address >> 8) & 0x0F,
                separator, address & 0xFF);
  return buffer;
}

AnsiString replaceCrLf(const AnsiString& text) {
  AnsiString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the pair becomes a space; a lone '\r' or '\n' is copied unchanged.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace qoredit
