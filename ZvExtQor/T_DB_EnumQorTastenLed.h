#pragma once
// Stored enumerations of the key LED.
#include <cstdint>

class T_DB_EnumQorTastenLed {
 public:
  // Polarity of the LED's status object.
  enum TEnumTypStatusObjekt : std::uint8_t { tsInvertiert = 0, tsNichtInvertiert = 1 };
};
