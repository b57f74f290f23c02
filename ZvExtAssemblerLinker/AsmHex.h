#pragma once
// Two upper-case hexadecimal digits per byte, as the record formats want them.
#include "AnsiString.h"

namespace asmlink {

inline void appendHex(AnsiString& text, unsigned char value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text.push_back(kDigits[value >> 4]);
  text.push_back(kDigits[value & 0x0F]);
}

inline AnsiString hexByte(unsigned char value) {
  AnsiString text;
  appendHex(text, value);
  return text;
}

}  // namespace asmlink
