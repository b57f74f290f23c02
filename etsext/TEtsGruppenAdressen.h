#pragma once
// The group-address tree of the ETS2 project as one device sees it: main
// groups, loaded first, and on demand their middle and sub groups, each level
// in the order of its numbers. The tree owns its groups; pointers to them stay
// valid until the next LoadAllMainGroups or the tree's end.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "DalRecords.h"
#include "EtsGroupList.h"
#include "TEtsMainGroup.h"

class TEts2Cdi;

class TEtsGruppenAdressen {
 public:
  TEtsGruppenAdressen(TEts2Cdi* cdi, long deviceId);
  ~TEtsGruppenAdressen();

  // Three-level addresses main/middle/sub (else two levels main/sub); set before the first load.
  bool DreiStufig = true;

  // Reads the main groups of the device's project; false when ETS2 cannot be read.
  bool LoadAllMainGroups(long deviceId);
  // Reads the middle and sub groups of every loaded main group.
  bool LoadMidSubGroups();

  TEtsMainGroup* GetMainGroupFirst();
  TEtsMainGroup* GetMainGroupNext();
  TEtsMiddleGroup* GetMiddleGroupFirst(TEtsMainGroup* main);
  TEtsMiddleGroup* GetMiddleGroupNext(TEtsMainGroup* main);
  TEtsSubGroup* GetSubGroupFirst(TEtsMiddleGroup* middle);
  TEtsSubGroup* GetSubGroupNext(TEtsMiddleGroup* middle);

  // Creates the group address (and its main and middle group when they are
  // new) in ETS2 and in the tree; false when ETS2 refuses or cannot be reached.
  // An address the loaded tree has already is not created again: its sub group
  // is the answer.
  bool CreateGroupAddress(TEtsSubGroup*& created, short mainGroup, short middleGroup, short subGroup, AnsiString name);

  // The address word of a sub group; 0xFFFF when it is not to be found.
  unsigned short GetGrpAddr(long subGroupId);
  // The address as text: "main/middle/sub" with three levels, "main/sub" with
  // two, decimal; empty when the sub group is not to be found.
  AnsiString GrpAddrString(long subGroupId);

  TEtsSubGroup* FindSubGroup(long subGroupId) const;
  // The loaded sub group with that address word; null when none.
  TEtsSubGroup* FindSubGroupByAddress(unsigned short address) const;

 private:
  // Reads a sub group with its middle and main group from ETS2 into the tree.
  TEtsSubGroup* ReadSubGroup(std::int32_t subGroupId);
  TEtsMiddleGroup* ReadMiddleGroup(std::int32_t middleGroupId);
  std::unique_ptr<TEtsSubGroup> MakeSubGroup(const DAL_SUBGROUP& record, const TEtsMiddleGroup& middle) const;

  TEts2Cdi* cdi_;
  long deviceId_;
  etsext::EtsGroupList<TEtsMainGroup> mainGroups_;
};
