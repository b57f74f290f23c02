#pragma once
// Stored enumerations of the fan-stages key function.
#include <cstdint>

class T_DB_EnumQorFunktionLuefterstufen {
 public:
  enum TEnumFktDruckLuefterstufen : std::uint8_t { dlAutomatik = 0, dlManuell = 1 };
};
