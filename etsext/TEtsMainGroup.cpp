#include "TEtsMainGroup.h"

TEtsMainGroup::TEtsMainGroup(std::int32_t id, std::int32_t number, AnsiString name)
    : lMainGroupId(id), lMainGroupNumber(number), szName(std::move(name)) {}

unsigned short TEtsMainGroup::GetGrpAddr(long) const {
  return static_cast<unsigned short>((lMainGroupNumber & 0x1F) << 11);
}

TEtsSubGroup* TEtsMainGroup::FindSubGroup(std::int32_t id) const {
  for (const auto& m : middleGroups_.All())
    if (TEtsSubGroup* s = m->FindSubGroup(id)) return s;
  return nullptr;
}
