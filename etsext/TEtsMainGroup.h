#pragma once
// A main group of the ETS2 project with its middle groups, which it owns, in
// the order of their numbers.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "EtsGroupList.h"
#include "TEtsMiddleGroup.h"

class TEtsMainGroup {
 public:
  TEtsMainGroup(std::int32_t id, std::int32_t number, AnsiString name);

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

  std::int32_t Id() const { return lMainGroupId; }
  std::int32_t Number() const { return lMainGroupNumber; }

  std::int32_t lMainGroupId;
  std::int32_t lMainGroupNumber;
  AnsiString szName;

 private:
  etsext::EtsGroupList<TEtsMiddleGroup> middleGroups_;
};
