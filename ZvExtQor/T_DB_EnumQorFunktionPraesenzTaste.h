#pragma once
// Stored enumerations of the presence key function.
#include <cstdint>

class T_DB_EnumQorFunktionPraesenzTaste {
 public:
  // 1 to 3 act inside the device only; 4 to 6 also send a telegram.
  enum TEnumFktDruckPraesenztaste : std::uint8_t {
    dpInternEin = 1,
    dpInternAus = 2,
    dpInternUm = 3,
    dpTelegrammEin = 4,
    dpTelegrammAus = 5,
    dpTelegrammUm = 6,
  };
};
