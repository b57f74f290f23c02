#pragma once
// Stored enumerations of the object base.
#include <cstdint>

class T_DB_EnumDataBasis {
 public:
  // A stored yes/no, on/off or enabled/locked value.
  enum TEnumBool : std::uint8_t { ebFalse = 0, ebTrue = 1 };
};
