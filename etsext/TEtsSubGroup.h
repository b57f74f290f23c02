#pragma once
// A sub group of the ETS2 project: one group address.
#include <cstdint>

#include "AnsiString.h"
#include "IEtsGroup.h"

class TEtsSubGroup : public mivoets::IEtsSubGroup {
 public:
  TEtsSubGroup(std::int32_t id, std::int32_t middleGroupId, std::int32_t parentId, std::int32_t number,
               std::uint16_t address, std::int16_t objectType, AnsiString name);

  // What a sub-group node of the ETS object model reads: the address word, in both level forms.
  AnsiString name() const override { return szName; }
  int etsId() const override { return lSubGroupId; }
  std::uint16_t storedAddress() const override { return GetGrpAddr(); }
  std::uint16_t completeAddress(int) const override { return GetGrpAddr(); }

  // The address word main x 2048 + middle x 256 + sub; it does not depend on the level form.
  unsigned short GetGrpAddr() const { return static_cast<unsigned short>(lGrpAddr); }
  unsigned short GetGrpAddr(long levels) const;
  const AnsiString& GetName() const { return szName; }
  std::int32_t Id() const { return lSubGroupId; }
  std::int32_t Number() const { return lSubGroupNumber; }

  std::int32_t lSubGroupId;
  std::int32_t lMiddleGroupId;
  // The group one level up as the tree shows it: the middle group with
  // three levels, the main group with two.
  std::int32_t lParentId;
  std::int32_t lSubGroupNumber;
  std::int32_t lGrpAddr;
  // The data type of the group address: an object type code, -1 free.
  std::int16_t snObjectType;
  AnsiString szName;
};
