#pragma once
// The ETS2 groups of the device's group-address tree (etsext) as the
// group-address nodes of the model read them. An adapter borrows its group;
// the device instance keeps it as long as the node that uses it.
#include "IEtsGroup.h"
#include "TEtsMainGroup.h"
#include "TEtsMiddleGroup.h"
#include "TEtsSubGroup.h"

namespace qoredit {

class EtsMainGroupAdapter : public mivoets::IEtsMainGroup {
 public:
  explicit EtsMainGroupAdapter(TEtsMainGroup& g) : group(g) {}
  AnsiString name() const override { return group.szName; }
  int etsId() const override { return group.lMainGroupId; }
  std::uint16_t storedAddress() const override { return static_cast<std::uint16_t>(group.lMainGroupNumber); }
  std::uint16_t completeAddress(int levels) const override { return group.GetGrpAddr(levels); }
  TEtsMainGroup& group;
};

class EtsMiddleGroupAdapter : public mivoets::IEtsMiddleGroup {
 public:
  explicit EtsMiddleGroupAdapter(TEtsMiddleGroup& g) : group(g) {}
  AnsiString name() const override { return group.szName; }
  int etsId() const override { return group.lMiddleGroupId; }
  std::uint16_t storedAddress() const override { return static_cast<std::uint16_t>(group.lMiddleGroupNumber); }
  std::uint16_t completeAddress(int levels) const override { return group.GetGrpAddr(levels); }
  TEtsMiddleGroup& group;
};

class EtsSubGroupAdapter : public mivoets::IEtsSubGroup {
 public:
  explicit EtsSubGroupAdapter(TEtsSubGroup& g) : group(g) {}
  AnsiString name() const override { return group.szName; }
  int etsId() const override { return group.lSubGroupId; }
  std::uint16_t storedAddress() const override { return group.GetGrpAddr(); }
  std::uint16_t completeAddress(int) const override { return group.GetGrpAddr(); }
  TEtsSubGroup& group;
};

}  // namespace qoredit
