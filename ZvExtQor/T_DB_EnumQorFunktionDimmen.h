#pragma once
// Stored enumerations of the dimming key function (value = combo position).
#include <cstdint>

class T_DB_EnumQorFunktionDimmen {
 public:
  enum TEnumTelegrammWiederholung : std::uint8_t { twNein = 0, twJa = 1 };
  enum TEnumDimmenTastenFunktion : std::uint8_t { dtDunklerAus = 0, dtHellerEin = 1, dtHellerDunklerUm = 2 };
  enum TEnumHellerDimmen : std::uint8_t { hd1_5 = 0, hd3 = 1, hd6 = 2, hd12_5 = 3, hd25 = 4, hd50 = 5, hd100 = 6 };
  enum TEnumDunklerDimmen : std::uint8_t { dd1_5 = 0, dd3 = 1, dd6 = 2, dd12_5 = 3, dd25 = 4, dd50 = 5, dd100 = 6 };
  // The delay between switching and dimming counts in 130 ms.
  enum TEnumSchaltenDimmenBasis : std::uint8_t { sb130ms = 0 };
  enum TEnumZeitZwischenDimmtelegrammen : std::uint8_t {
    zd200ms = 0,
    zd300ms = 1,
    zd400ms = 2,
    zd500ms = 3,
    zd800ms = 4,
    zd1s = 5,
    zd1_5s = 6,
    zd2s = 7,
  };
};
