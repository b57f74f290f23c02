#pragma once
// What the group-address nodes of the ETS object model read from an ETS2
// group (main, middle or sub group) of the project's group-address tree. The
// ETS2 link's group classes implement it; the nodes only borrow the groups.
#include <cstdint>

#include "AnsiString.h"

namespace mivoets {

class IEtsGroup {
 public:
  virtual ~IEtsGroup() = default;
  // The group's name as ETS2 gives it.
  virtual AnsiString name() const = 0;
  // The group's id in the ETS2 project.
  virtual int etsId() const = 0;
  // The stored address value: the main group number of a main group, the
  // middle group number of a middle group, the whole address word of a sub group.
  virtual std::uint16_t storedAddress() const = 0;
  // The group's complete address value for that level form (2 or 3 levels).
  virtual std::uint16_t completeAddress(int levels) const = 0;
};

// One kind per tree level, so that a node is only ever bound to a group of its level.
class IEtsMainGroup : public IEtsGroup {};
class IEtsMiddleGroup : public IEtsGroup {};
class IEtsSubGroup : public IEtsGroup {};

}  // namespace mivoets
