#pragma once
// Stored enumerations of the device root. The compiler and the
// reconstruction read and write the same values.
#include <cstdint>

class T_DB_EnumQorSystem {
 public:
  // When the LCD is lit; 4 and 5 need the switching object.
  enum TEnumLcdIllumination : std::uint8_t {
    liImmerAus = 0,
    liImmerEin = 1,
    liBeiTastendruck = 2,
    liBeiNachtabsenkung = 3,
    liBeiSchaltobjekt = 4,
    liBeiTastendruckOderSchaltobjekt = 5,
    liBeiNachtabsenkungOderTastendruck = 6,
  };
  // What a display of an operating level shows; the external value only on
  // operating level 1 of the 7704 variant, on one display at most.
  enum TEnumAnzeigeBedienebene : std::uint8_t {
    abUhrzeit = 0,
    abIstTemperatur = 1,
    abSollTemperatur = 2,
    abDatum = 3,
    abExternerWert = 4,
  };
  enum TEnumFormatExternerWert : std::uint8_t { fe1Byte = 0, fe2Byte = 1 };
};
