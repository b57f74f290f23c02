#pragma once
// Stored enumerations of the communication objects.
#include <cstdint>

class T_DB_EnumObjektBasis {
 public:
  // Follows from the read and write flags.
  enum TEnumIOTyp : std::uint8_t { eioNurSchreiben = 0, eioNurLesen = 1, eioLesenSchreiben = 2, eioKeins = 3 };
};

// The size of a communication object; its ETS2 object type code is one less
// (none for "unsichtbar").
enum TEnumObjectType : std::int8_t {
  eotUnsichtbar = 0,
  eot1Bit = 1,
  eot2Bit = 2,
  eot3Bit = 3,
  eot4Bit = 4,
  eot5Bit = 5,
  eot6Bit = 6,
  eot7Bit = 7,
  eot1Byte = 8,
  eot2Byte = 9,
  eot3Byte = 10,
  eot4Byte = 11,
  eot6Byte = 12,
  eot8Byte = 13,
  eot10Byte = 14,
  eot14Byte = 15,
  eotVarData = 16,
};
