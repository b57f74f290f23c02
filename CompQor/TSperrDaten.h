#pragma once
// One lock entry: for one key, or for all keys, whether and how it locks,
// which telegrams go out when the lock starts and ends, and whether the key
// acts like another key meanwhile. Key numbers are stored minus 1.
#include <cstdint>

struct TSperrDaten {
  std::uint8_t bSperrenFreigegeben = 0;
  std::uint8_t bSperrenMit1 = 0;
  std::uint8_t bVerhaltenWieTasteZ = 0;
  std::uint8_t ucTasteZ = 0;
  std::uint8_t bTelegrammBeimSperren = 0;
  std::uint8_t bSperrenDrueckTelegramm = 0;
  std::uint8_t ucTasteX = 0;
  std::uint8_t bTelegrammBeimFreigeben = 0;
  std::uint8_t bFreigebenDrueckTelegramm = 0;
  std::uint8_t ucTasteY = 0;
};
