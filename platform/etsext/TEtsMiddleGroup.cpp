/*
 * Keeps the sub groups of one middle group, owned and sorted by number, with a lookup by id and a
 * walk through one shared cursor.
 */
#include "TEtsMiddleGroup.h"

#include <algorithm>

TEtsMiddleGroup::TEtsMiddleGroup(std::int32_t id, std::int32_t mainGroupId, std::int32_t mainNumber,
                                 std::int32_t number, AnsiString name)
    : lMiddleGroupId(id),
      lMainGroupId(mainGroupId),
      lMainGroupNumber(mainNumber),
      lMiddleGroupNumber(number),
      szName(std::move(name)) {}

unsigned short TEtsMiddleGroup::GetGrpAddr(long) const {
  // Main 3 and middle 2 give 6144 + 512 = 6656; bits beyond five and three are cut off.
  return static_cast<unsigned short>((lMainGroupNumber & 0x1F) << 11 | (lMiddleGroupNumber & 7) << 8);
}

TEtsSubGroup* TEtsMiddleGroup::GetSubGroupFirst() {
  cursor_ = 0;
  return GetSubGroupNext();
}

TEtsSubGroup* TEtsMiddleGroup::GetSubGroupNext() {
  return cursor_ < subGroups_.size() ? subGroups_[cursor_++].get() : nullptr;
}

TEtsSubGroup* TEtsMiddleGroup::AddSubGroup(std::unique_ptr<TEtsSubGroup> sub) {
  if (TEtsSubGroup* existing = FindSubGroup(sub->lSubGroupId)) return existing;
  // upper_bound puts an equal number behind those already there. The order holds only while
  // lSubGroupNumber stays unchanged after adding, and an insert during a walk can shift entries
  // past the cursor.
  auto at = std::upper_bound(subGroups_.begin(), subGroups_.end(), sub->lSubGroupNumber,
                             [](std::int32_t number, const auto& s) { return number < s->lSubGroupNumber; });
  return subGroups_.insert(at, std::move(sub))->get();
}

TEtsSubGroup* TEtsMiddleGroup::FindSubGroup(std::int32_t id) const {
  for (const auto& s : subGroups_)
    if (s->lSubGroupId == id) return s.get();
  return nullptr;
}
