#pragma once
// Stored enumerations of the blinds key function (value = combo position).
#include <cstdint>

class T_DB_EnumQorFunktionJalousie {
 public:
  enum TEnumBedienKonzept : std::uint8_t { bkStepMoveStep = 0, bkMoveStep = 1, bkStepMove = 2, bkMoveStepOderStep = 3 };
  enum TEnumJalousieTastenFunktion : std::uint8_t { jtAuf = 0, jtAb = 1, jtUm = 2 };
  enum TEnumLamellenverstellzeitBasis : std::uint8_t { lb8ms = 0, lb130ms = 1, lb2_1s = 2, lb33s = 3 };
  enum TEnumStepMoveZeitBasis : std::uint8_t { sm8ms = 0, sm130ms = 1, sm2_1s = 2, sm33s = 3 };
};
