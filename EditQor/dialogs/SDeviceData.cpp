/*
 * Formats a packed 16-bit device address as text.
 */
#include "SDeviceData.h"

#include <cstdio>

#include "Spredit.h"

namespace qoredit {

AnsiString physAddressText(std::uint16_t address, char separator) {
  if (address == 0) return Spredit::Text(Spredit::AdresseLeer);
  char buffer[32];
  // Zero padding keeps addresses equally wide: 0x1203 with '.' gives "01.02.003".
  std::snprintf(buffer, sizeof buffer, "%02d%c%02d%c%03d", (address >> 12) & 0x0F, separator, (address >> 8) & 0x0F,
                separator, address & 0xFF);
  return buffer;
}

}  // namespace qoredit
