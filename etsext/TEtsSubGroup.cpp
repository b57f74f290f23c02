/*
 * Stores a sub group's fields as given: the address word arrives complete and is not computed from
 * the numbers, so the level argument has no effect.
 */
#include "TEtsSubGroup.h"

TEtsSubGroup::TEtsSubGroup(std::int32_t id, std::int32_t middleGroupId, std::int32_t parentId, std::int32_t number,
                           std::uint16_t address, std::int16_t objectType, AnsiString name)
    : lSubGroupId(id),
      lMiddleGroupId(middleGroupId),
      lParentId(parentId),
      lSubGroupNumber(number),
      lGrpAddr(address),
      snObjectType(objectType),
      szName(std::move(name)) {}

unsigned short TEtsSubGroup::GetGrpAddr(long) const { return GetGrpAddr(); }
