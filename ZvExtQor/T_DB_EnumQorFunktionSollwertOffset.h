#pragma once
// Stored enumerations of the set-point shift key function.
#include <cstdint>

class T_DB_EnumQorFunktionSollwertOffset {
 public:
  enum TEnumSollwertRichtung : std::uint8_t { srNachUnten = 0, srNachOben = 1, srToggeln = 2 };
  enum TEnumSollwertSchrittweite : std::uint8_t { ss0_5K = 0, ss1K = 1, ss1_5K = 2, ss2K = 3 };
  enum TEnumOffsetLoeschen : std::uint8_t { olAusTelegramm = 0, olEinTelegramm = 1, olEinUndAusTelegramm = 2 };
};
