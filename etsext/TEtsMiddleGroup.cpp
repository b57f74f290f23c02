/*
 * Builds a middle group and derives its first address word from its own number and the main group
 * number it holds.
 */
#include "TEtsMiddleGroup.h"

#include "GroupAddress.h"

TEtsMiddleGroup::TEtsMiddleGroup(std::int32_t id, std::int32_t mainGroupId, std::int32_t mainNumber,
                                 std::int32_t number, AnsiString name)
    : lMiddleGroupId(id),
      lMainGroupId(mainGroupId),
      lMainGroupNumber(mainNumber),
      lMiddleGroupNumber(number),
      szName(std::move(name)) {}

unsigned short TEtsMiddleGroup::GetGrpAddr(long) const {
  // Main 3, middle 2 gives 6144 + 512 = 6656.
  return groupaddress::GroupAddress::threeLevel(lMainGroupNumber, lMiddleGroupNumber, 0).word();
}
