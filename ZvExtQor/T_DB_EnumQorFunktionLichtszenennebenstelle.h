#pragma once
// Stored enumerations of the light-scene extension key function.
#include <cstdint>

class T_DB_EnumQorFunktionLichtszenennebenstelle {
 public:
  enum TEnumLzNebenStTastenFunktion : std::uint8_t { lzOhneSpeicherfunktion = 0, lzMitSpeicherfunktion = 1 };
};
