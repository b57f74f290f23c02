#pragma once
// Two upper-case hexadecimal digits per byte, as the record formats want them.
#include "AnsiString.h"

namespace hexdigits {

inline constexpr char kHexDigits[] = "0123456789ABCDEF";

// Writes the two digits of value at out and answers the position behind them.
inline char* putHex(char* out, unsigned char value) {
  out[0] = kHexDigits[value >> 4];
  out[1] = kHexDigits[value & 0x0F];
  return out + 2;
}

// Writes the digits of count bytes, adds the bytes to sum and answers the position behind them.
inline char* putHexRun(char* out, const unsigned char* data, unsigned count, unsigned& sum) {
  for (unsigned i = 0; i < count; ++i) {
    out = putHex(out, data[i]);
    sum += data[i];
  }
  return out;
}

inline AnsiString hexByte(unsigned char value) {
  char digits[2];
  putHex(digits, value);
  return AnsiString(digits, 2);
}

}  // namespace hexdigits
