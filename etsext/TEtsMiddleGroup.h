#pragma once
// A middle group of the ETS2 project with its sub groups, which it owns, in
// the order of their numbers.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "EtsGroupList.h"
#include "IEtsGroup.h"
#include "TEtsSubGroup.h"

class TEtsMiddleGroup : public mivoets::IEtsMiddleGroup {
 public:
  TEtsMiddleGroup(std::int32_t id, std::int32_t mainGroupId, std::int32_t mainNumber, std::int32_t number,
                  AnsiString name);

  // What a middle-group node of the ETS object model reads: the stored value is the middle group number.
  AnsiString name() const override { return szName; }
  int etsId() const override { return lMiddleGroupId; }
  std::uint16_t storedAddress() const override { return static_cast<std::uint16_t>(lMiddleGroupNumber); }
  std::uint16_t completeAddress(int levels) const override { return GetGrpAddr(levels); }

  // The first address word of the middle group: main x 2048 + middle x 256.
  unsigned short GetGrpAddr(long levels) const;
  const AnsiString& GetName() const { return szName; }

  // Walk the sub groups; null after the last.
  TEtsSubGroup* GetSubGroupFirst() { return subGroups_.First(); }
  TEtsSubGroup* GetSubGroupNext() { return subGroups_.Next(); }

  // Takes the sub group in; answers the one kept (an existing one of the same id stays).
  TEtsSubGroup* AddSubGroup(std::unique_ptr<TEtsSubGroup> sub) { return subGroups_.Add(std::move(sub)); }
  TEtsSubGroup* FindSubGroup(std::int32_t id) const { return subGroups_.Find(id); }
  // The sub group with that address word; null when none. The walk position stays as it is.
  TEtsSubGroup* FindSubGroupByAddress(unsigned short address) const {
    for (const auto& s : subGroups_.All())
      if (s->GetGrpAddr() == address) return s.get();
    return nullptr;
  }

  std::int32_t Id() const { return lMiddleGroupId; }
  std::int32_t Number() const { return lMiddleGroupNumber; }

  std::int32_t lMiddleGroupId;
  std::int32_t lMainGroupId;
  std::int32_t lMainGroupNumber;
  std::int32_t lMiddleGroupNumber;
  AnsiString szName;

 private:
  etsext::EtsGroupList<TEtsSubGroup> subGroups_;
};
