#pragma once
// A middle group of the ETS2 project with its sub groups, which it owns, in
// the order of their numbers.
#include <cstdint>
#include <memory>
#include <vector>

#include "AnsiString.h"
#include "TEtsSubGroup.h"

class TEtsMiddleGroup {
 public:
  TEtsMiddleGroup(std::int32_t id, std::int32_t mainGroupId, std::int32_t mainNumber, std::int32_t number,
                  AnsiString name);

  // The first address word of the middle group: main x 2048 + middle x 256.
  unsigned short GetGrpAddr(long levels) const;
  const AnsiString& GetName() const { return szName; }

  // Walk the sub groups; null after the last.
  TEtsSubGroup* GetSubGroupFirst();
  TEtsSubGroup* GetSubGroupNext();

  // Takes the sub group in; answers the one kept (an existing one of the same id stays).
  TEtsSubGroup* AddSubGroup(std::unique_ptr<TEtsSubGroup> sub);
  TEtsSubGroup* FindSubGroup(std::int32_t id) const;
  void ClearSubGroups() { subGroups_.clear(); }

  std::int32_t lMiddleGroupId;
  std::int32_t lMainGroupId;
  std::int32_t lMainGroupNumber;
  std::int32_t lMiddleGroupNumber;
  AnsiString szName;

 private:
  std::vector<std::unique_ptr<TEtsSubGroup>> subGroups_;
  std::size_t cursor_ = 0;
};
