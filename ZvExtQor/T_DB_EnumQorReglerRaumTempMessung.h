#pragma once
// Stored enumerations of the room temperature measurement.
#include <cstdint>

class T_DB_EnumQorReglerRaumTempMessung {
 public:
  // Drop rate that counts as a temperature drop.
  enum TEnumTempSturz : std::uint8_t { ts3KProMin = 0, ts4KProMin = 1, ts5KProMin = 2 };
  // Time after which the temperature-drop detection returns.
  enum TEnumReturnTempSturz : std::uint8_t { rt30Min = 0, rt60Min = 1, rt90Min = 2, rt120Min = 3 };
};
