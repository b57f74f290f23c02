/*
 * Computes a main group's first address word and looks for sub groups by putting the question to
 * each middle group in turn, stopping at the first hit.
 */
#include "TEtsMainGroup.h"

#include "GroupAddress.h"

TEtsMainGroup::TEtsMainGroup(std::int32_t id, std::int32_t number, AnsiString name)
    : lMainGroupId(id), lMainGroupNumber(number), szName(std::move(name)) {}

unsigned short TEtsMainGroup::GetGrpAddr(long) const {
  // Middle and sub are zero, so main group 1 gives 0x0800.
  return groupaddress::GroupAddress::threeLevel(lMainGroupNumber, 0, 0).word();
}

TEtsSubGroup* TEtsMainGroup::FindSubGroupByAddress(unsigned short address) const {
  for (const auto& m : middleGroups_.All())
    if (TEtsSubGroup* s = m->FindSubGroupByAddress(address)) return s;
  return nullptr;
}

TEtsSubGroup* TEtsMainGroup::FindSubGroup(std::int32_t id) const {
  for (const auto& m : middleGroups_.All())
    if (TEtsSubGroup* s = m->FindSubGroup(id)) return s;
  return nullptr;
}
