/*
 * Builds the map by adding fixed byte offsets to the start of the variant's controller window,
 * leaving out the groups that the given mode uses.
 */
#include "RecoReadBack.h"

#include "QorMemoryMap.h"

namespace qorreco {

std::map<std::uint32_t, const char*> bytesNotReadBack(bool v7704, int mode) {
  const std::uint32_t c = (v7704 ? qormemory::kWindows7704 : qormemory::kWindows7700).reglerParameter.first;
  std::map<std::uint32_t, const char*> bytes;
  for (std::uint32_t b : {24u, 25u, 26u})
    bytes[c + b] = "PWM cycle and its limits: read only for a switching PI (PWM) stage, the limits from firmware 2.01";
  // Modes 6 to 15 decode as heating.
  if (mode > 5) mode = 1;
  // Mode 3 counts as heating and cooling; mode 0 is neither, so both groups of set points are
  // listed.
  const bool heizen = mode == 1 || mode == 3 || mode == 4;
  const bool kuehlen = mode == 2 || mode == 3 || mode == 5;
  if (!heizen)
    for (std::uint32_t b : {9u, 11u, 13u}) bytes[c + b] = "heating set points: read only in modes that heat";
  if (!kuehlen)
    for (std::uint32_t b : {10u, 12u, 14u}) bytes[c + b] = "cooling set points: read only in modes that cool";
  if (mode != 3) bytes[c + 15] = "dead zone: read only for heating and cooling";
  if (mode != 4 && mode != 5) bytes[c + 16] = "stage distance: read only for two stages";
  return bytes;
}

}  // namespace qorreco
