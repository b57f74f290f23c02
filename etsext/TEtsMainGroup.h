#pragma once
// A main group of the ETS2 project with its middle groups, which it owns, in
// the order of their numbers.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "EtsGroupList.h"
#include "IEtsGroup.h"
#include "TEtsMiddleGroup.h"

class TEtsMainGroup : public mivoets::IEtsMainGroup {
 public:
  TEtsMainGroup(std::int32_t id, std::int32_t number, AnsiString name);

  // What a main-group node of the ETS object model reads: the stored value is the main group number.
  AnsiString name() const override { return szName; }
  int etsId() const override { return lMainGroupId; }
  std::uint16_t storedAddress() const override { return static_cast<std::uint16_t>(lMainGroupNumber); }
  std::uint16_t completeAddress(int levels) const override { return GetGrpAddr(levels); }

  // The first address word of the main group: main x 2048.
  unsigned short GetGrpAddr(long levels) const;
  const AnsiString& GetName() const { return szName; }

  // Walk the middle groups; null after the last.
  TEtsMiddleGroup* GetMiddleGroupFirst() { return middleGroups_.First(); }
  TEtsMiddleGroup* GetMiddleGroupNext() { return middleGroups_.Next(); }

  // Takes the middle group in; answers the one kept (an existing one of the same id stays).
  TEtsMiddleGroup* AddMiddleGroup(std::unique_ptr<TEtsMiddleGroup> middle) {
    return middleGroups_.Add(std::move(middle));
  }
  TEtsMiddleGroup* FindMiddleGroup(std::int32_t id) const { return middleGroups_.Find(id); }
  // A sub group of any of its middle groups; the walk positions stay as they are.
  TEtsSubGroup* FindSubGroup(std::int32_t id) const;
  // The sub group with that address word in any of its middle groups; null when none.
  TEtsSubGroup* FindSubGroupByAddress(unsigned short address) const;

  std::int32_t Id() const { return lMainGroupId; }
  std::int32_t Number() const { return lMainGroupNumber; }

  std::int32_t lMainGroupId;
  std::int32_t lMainGroupNumber;
  AnsiString szName;

 private:
  etsext::EtsGroupList<TEtsMiddleGroup> middleGroups_;
};
