#pragma once
// The texts of ETS2's EIB result codes.
#include <cstdint>

#include "AnsiString.h"

class __attribute__((visibility("default"))) TEibResult {
 public:
  // The code's text; a code without one as "EibResult-0x%04X" of its 32-bit value.
  AnsiString Text(std::int32_t code) const;
};
