#pragma once
// Builds Motorola S-record lines with 16-bit addresses: type, count byte
// (data bytes + 3), address high byte first, data, ones' complement checksum,
// CR LF. It holds no state.
#include <cstdint>

#include "AnsiString.h"

class TAsmS19 {
 public:
  TAsmS19() = default;
  ~TAsmS19() = default;

  AnsiString Hex(unsigned char value);
  // Replaces line with one record. More than 252 data bytes are refused (the
  // count byte would wrap), as is a null data pointer with a nonzero count.
  void MakeSx(AnsiString& line, const AnsiString& type, std::uint16_t address, const unsigned char* data,
              unsigned char count);
  // "S00600004844521B" CR LF: the header record holding "HDR".
  void MakeS0(AnsiString& line);
  void MakeS1(AnsiString& line, std::uint16_t address, const unsigned char* data, unsigned char count);
  // "S9030000FC" CR LF.
  void MakeS9(AnsiString& line);
};
