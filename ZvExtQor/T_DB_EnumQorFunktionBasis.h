#pragma once
// Stored enumerations shared by the key functions.
#include <cstdint>

class T_DB_EnumQorFunktionBasis {
 public:
  // How the key's status LED behaves; 6 and 7 belong to the fan stages only.
  enum TEnumFktStatusLed : std::uint8_t {
    slImmerAus = 0,
    slImmerEin = 1,
    slStatusanzeige = 2,
    slInvertierteStatusanzeige = 3,
    slBetaetigungsanzeige = 4,
    slLedStatusobjekt = 5,  // the key gets a key LED object of its own
    slEinWennAutomatik = 6,
    slEinWennManuell = 7,
  };
};
