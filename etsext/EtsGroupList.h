#pragma once
// The groups one level down of an ETS2 group (or the main groups of the
// tree): owned, kept in the order of their numbers, one per id, walked with a
// cursor of their own.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace etsext {

// Group: has Id() and Number().
template <class Group>
class EtsGroupList {
 public:
  // Takes the group in; answers the one kept (an existing one of the same id stays).
  Group* Add(std::unique_ptr<Group> group) {
    if (Group* existing = Find(group->Id())) return existing;
    auto at = std::upper_bound(groups_.begin(), groups_.end(), group->Number(),
                               [](std::int32_t number, const auto& g) { return number < g->Number(); });
    return groups_.insert(at, std::move(group))->get();
  }
  Group* Find(std::int32_t id) const {
    for (const auto& g : groups_)
      if (g->Id() == id) return g.get();
    return nullptr;
  }
  Group* First() {
    cursor_ = 0;
    return Next();
  }
  Group* Next() { return cursor_ < groups_.size() ? groups_[cursor_++].get() : nullptr; }
  const std::vector<std::unique_ptr<Group>>& All() const { return groups_; }
  void Clear() {
    groups_.clear();
    cursor_ = 0;
  }

 private:
  std::vector<std::unique_ptr<Group>> groups_;
  std::size_t cursor_ = 0;
};

}  // namespace etsext
