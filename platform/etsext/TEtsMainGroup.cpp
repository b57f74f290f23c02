/*
 * Keeps the middle groups of one main group, owned and sorted by number, and looks up middle and
 * sub groups by id. First and Next share one cursor, so two walks over the same object disturb
 * each other.
 */
#include "TEtsMainGroup.h"

#include <algorithm>

TEtsMainGroup::TEtsMainGroup(std::int32_t id, std::int32_t number, AnsiString name)
    : lMainGroupId(id), lMainGroupNumber(number), szName(std::move(name)) {}

unsigned short TEtsMainGroup::GetGrpAddr(long) const {
  // Five bits of main number sit above eleven lower bits: main 3 gives 6144, and 32 wraps to 0.
  return static_cast<unsigned short>((lMainGroupNumber & 0x1F) << 11);
}

TEtsMiddleGroup* TEtsMainGroup::GetMiddleGroupFirst() {
  cursor_ = 0;
  return GetMiddleGroupNext();
}

TEtsMiddleGroup* TEtsMainGroup::GetMiddleGroupNext() {
  return cursor_ < middleGroups_.size() ? middleGroups_[cursor_++].get() : nullptr;
}

TEtsMiddleGroup* TEtsMainGroup::AddMiddleGroup(std::unique_ptr<TEtsMiddleGroup> middle) {
  // middle must not be null. On a known id the group passed in is destroyed on return, so callers
  // must go on with the returned pointer.
  if (TEtsMiddleGroup* existing = FindMiddleGroup(middle->lMiddleGroupId)) return existing;
  auto at = std::upper_bound(middleGroups_.begin(), middleGroups_.end(), middle->lMiddleGroupNumber,
                             [](std::int32_t number, const auto& m) { return number < m->lMiddleGroupNumber; });
  return middleGroups_.insert(at, std::move(middle))->get();
}

TEtsMiddleGroup* TEtsMainGroup::FindMiddleGroup(std::int32_t id) const {
  for (const auto& m : middleGroups_)
    if (m->lMiddleGroupId == id) return m.get();
  return nullptr;
}

TEtsSubGroup* TEtsMainGroup::FindSubGroup(std::int32_t id) const {
  for (const auto& m : middleGroups_)
    if (TEtsSubGroup* s = m->FindSubGroup(id)) return s;
  return nullptr;
}
