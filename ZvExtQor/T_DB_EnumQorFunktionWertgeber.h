#pragma once
// Stored enumerations of the value transmitter key function.
#include <cstdint>

class T_DB_EnumQorFunktionWertgeber {
 public:
  enum TEnumWerteVerstellungLang : std::uint8_t { wvGesperrt = 0, wvFreigegeben = 1 };
  enum TEnumZeitZwTelegrammen : std::uint8_t { zt0_5s = 0, zt1s = 1, zt1_5s = 2, zt2s = 3 };
  // No row edits it; 0 is the only value used.
  enum TEnumWertgeberTastenFunktion : std::uint8_t { wtStandard = 0 };
};
