#pragma once
// Stored enumerations of a key's lock behaviour.
#include <cstdint>

class T_DB_EnumQorSperrverhalten {
 public:
  // Polarity of the lock object.
  enum TEnumSperrenMit : std::uint8_t { smSperrenMit0 = 0, smSperrenMit1 = 1 };
  // Telegram on locking (key x) or releasing (key y).
  enum TEnumTelegramm : std::uint8_t { tgKeinTelegramm = 0, tgBeimDruecken = 1, tgBeimLoslassen = 2 };
  // Behaviour while locked (key z).
  enum TEnumVerhalten : std::uint8_t { vhKeinTelegramm = 0, vhWieTaste = 1 };
};
