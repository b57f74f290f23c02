/*
 * Keeps a tree of ETS2 group addresses in memory, main groups over middle groups over sub groups,
 * and looks up, reads or creates addresses in it. It is filled in bulk by LoadAllMainGroups
 * followed by LoadMidSubGroups, or one branch at a time by ReadSubGroup when a sub group asked for
 * is not held yet. The group pointers handed out belong to the tree and end when LoadAllMainGroups
 * clears it.
 */
#include "TEtsGruppenAdressen.h"

#include "DalWalk.h"
#include "GroupAddress.h"
#include "TEts2Cdi.h"

namespace {

// Composes from three levels whatever DreiStufig says. In the usual KNX layout 1/2/3 becomes
// 0x0A03: 1 shifted by 11, 2 shifted by 8, plus 3.
unsigned short addressWord(std::int32_t main, std::int32_t middle, std::int32_t sub) {
  return groupaddress::GroupAddress::threeLevel(main, middle, sub).word();
}

}  // namespace

TEtsGruppenAdressen::TEtsGruppenAdressen(TEts2Cdi* cdi, long deviceId) : cdi_(cdi), deviceId_(deviceId) {}

TEtsGruppenAdressen::~TEtsGruppenAdressen() = default;

// True means success. The device id is stored and the old tree dropped before anything is read, so
// a failure leaves the tree empty or partly filled, and CreateGroupAddress uses the new id either
// way.
bool TEtsGruppenAdressen::LoadAllMainGroups(long deviceId) {
  deviceId_ = deviceId;
  mainGroups_.Clear();
  if (!cdi_) return false;
  // The device record is read only for its project id, which goes to the main group read as a
  // selector.
  auto device = etsext::emptyRecord<DAL_DEVICE>();
  if (cdi_->DalGetDeviceData(DAL_BYID, static_cast<std::int32_t>(deviceId), -1, -1, -1, -1, &device) != DAL_OK)
    return false;
  return etsext::walkRecords<DAL_MAINGROUP>(
      [&](int mode, DAL_MAINGROUP* r) { return cdi_->DalGetMaingroupData(mode, -1, device.lProjectId, r); },
      [&](const DAL_MAINGROUP& r) {
        mainGroups_.Add(std::make_unique<TEtsMainGroup>(etsext::mainGroupId(r), std::int32_t{r.lMainGroupNumber},
                                                        etsext::groupName(r)));
      });
}

// Fills in below the main groups already held; with none held it reads nothing and answers true.
// On a failed read the groups added so far stay.
bool TEtsGruppenAdressen::LoadMidSubGroups() {
  if (!cdi_) return false;
  for (const auto& main : mainGroups_.All()) {
    const bool middlesRead = etsext::walkRecords<DAL_MIDDLEGROUP>(
        [&](int mode, DAL_MIDDLEGROUP* r) { return cdi_->DalGetMiddlegroupData(mode, -1, main->lMainGroupId, r); },
        [&](const DAL_MIDDLEGROUP& r) {
          // The middle group gets its main group's id and number as well, so that MakeSubGroup can
          // compose an address from the middle group alone.
          main->AddMiddleGroup(
              std::make_unique<TEtsMiddleGroup>(etsext::middleGroupId(r), main->lMainGroupId, main->lMainGroupNumber,
                                                std::int32_t{r.lMiddleGroupNumber}, etsext::groupName(r)));
        });
    if (!middlesRead) return false;
    // This walk uses the same First and Next as the public GetMiddleGroupFirst and
    // GetMiddleGroupNext, so a caller's own walk over this main group has to start again
    // afterwards.
    for (TEtsMiddleGroup* middle = main->GetMiddleGroupFirst(); middle; middle = main->GetMiddleGroupNext()) {
      const bool subsRead = etsext::walkRecords<DAL_SUBGROUP>(
          [&](int mode, DAL_SUBGROUP* r) { return cdi_->DalGetSubgroupData(mode, -1, middle->lMiddleGroupId, r); },
          [&](const DAL_SUBGROUP& r) { middle->AddSubGroup(MakeSubGroup(r, *middle)); });
      if (!subsRead) return false;
    }
  }
  return true;
}

std::unique_ptr<TEtsSubGroup> TEtsGruppenAdressen::MakeSubGroup(const DAL_SUBGROUP& r,
                                                                const TEtsMiddleGroup& middle) const {
  // DreiStufig decides whether the sub group is given its middle group's id or its main group's id
  // as the third argument. The choice is made here, when the sub group is built.
  return std::make_unique<TEtsSubGroup>(
      etsext::subGroupId(r), middle.lMiddleGroupId, DreiStufig ? middle.lMiddleGroupId : middle.lMainGroupId,
      std::int32_t{r.lSubGroupNumber},
      addressWord(middle.lMainGroupNumber, middle.lMiddleGroupNumber, r.lSubGroupNumber), etsext::subGroupType(r),
      etsext::groupName(r));
}

TEtsMainGroup* TEtsGruppenAdressen::GetMainGroupFirst() { return mainGroups_.First(); }

TEtsMainGroup* TEtsGruppenAdressen::GetMainGroupNext() { return mainGroups_.Next(); }

// Null in gives null out, so the result of a main group walk can be passed on unchecked; the three
// accessors below do the same.
TEtsMiddleGroup* TEtsGruppenAdressen::GetMiddleGroupFirst(TEtsMainGroup* main) {
  return main ? main->GetMiddleGroupFirst() : nullptr;
}

TEtsMiddleGroup* TEtsGruppenAdressen::GetMiddleGroupNext(TEtsMainGroup* main) {
  return main ? main->GetMiddleGroupNext() : nullptr;
}

TEtsSubGroup* TEtsGruppenAdressen::GetSubGroupFirst(TEtsMiddleGroup* middle) {
  return middle ? middle->GetSubGroupFirst() : nullptr;
}

TEtsSubGroup* TEtsGruppenAdressen::GetSubGroupNext(TEtsMiddleGroup* middle) {
  return middle ? middle->GetSubGroupNext() : nullptr;
}

// Searches only what is held. Null means that the sub group is not in the tree, not that ETS2
// lacks it.
TEtsSubGroup* TEtsGruppenAdressen::FindSubGroup(long subGroupId) const {
  for (const auto& main : mainGroups_.All())
    if (TEtsSubGroup* s = main->FindSubGroup(static_cast<std::int32_t>(subGroupId))) return s;
  return nullptr;
}

TEtsSubGroup* TEtsGruppenAdressen::FindSubGroupByAddress(unsigned short address) const {
  for (const auto& main : mainGroups_.All())
    if (TEtsSubGroup* s = main->FindSubGroupByAddress(address)) return s;
  return nullptr;
}

// Needs a non-null cdi_, which ReadSubGroup has checked. Both records are read before anything is
// added, so a failure leaves the tree unchanged. Add answers the main group that is kept, so the
// middle group goes under one already loaded and not under a duplicate.
TEtsMiddleGroup* TEtsGruppenAdressen::ReadMiddleGroup(std::int32_t middleGroupId) {
  auto middle = etsext::emptyRecord<DAL_MIDDLEGROUP>();
  if (cdi_->DalGetMiddlegroupData(DAL_BYID, middleGroupId, -1, &middle) != DAL_OK) return nullptr;
  auto main = etsext::emptyRecord<DAL_MAINGROUP>();
  if (cdi_->DalGetMaingroupData(DAL_BYID, middle.lMainGroupId, -1, &main) != DAL_OK) return nullptr;
  TEtsMainGroup* m = mainGroups_.Add(std::make_unique<TEtsMainGroup>(
      std::int32_t{middle.lMainGroupId}, std::int32_t{main.lMainGroupNumber}, etsext::groupName(main)));
  return m->AddMiddleGroup(std::make_unique<TEtsMiddleGroup>(middleGroupId, m->lMainGroupId, m->lMainGroupNumber,
                                                             std::int32_t{middle.lMiddleGroupNumber},
                                                             etsext::groupName(middle)));
}

// Reads upwards from the sub group, then adds downwards, because each group needs its owner in the
// tree first.
TEtsSubGroup* TEtsGruppenAdressen::ReadSubGroup(std::int32_t subGroupId) {
  if (!cdi_) return nullptr;
  auto sub = etsext::emptyRecord<DAL_SUBGROUP>();
  if (cdi_->DalGetSubgroupData(DAL_BYID, subGroupId, -1, &sub) != DAL_OK) return nullptr;
  TEtsMiddleGroup* middle = ReadMiddleGroup(sub.lMiddleGroupId);
  if (!middle) return nullptr;
  // ETS2 names the sub group by the id asked for, whatever the record carries.
  etsext::setSubGroupId(sub, subGroupId);
  return middle->AddSubGroup(MakeSubGroup(sub, *middle));
}

bool TEtsGruppenAdressen::CreateGroupAddress(TEtsSubGroup*& created, short mainGroup, short middleGroup, short subGroup,
                                             AnsiString name) {
  created = nullptr;
  if (!cdi_) return false;
  // An address already in the tree is returned as it is, and the name passed in is then not used.
  // If compose gives no word, the search is skipped and ETS2 decides about the numbers.
  if (const auto word = groupaddress::GroupAddress::compose(mainGroup, middleGroup, subGroup)) {
    if (TEtsSubGroup* existing = FindSubGroupByAddress(word->word())) {
      created = existing;
      return true;
    }
  }
  const int id = cdi_->CoCreateGroupAddress(static_cast<std::int32_t>(deviceId_), mainGroup, middleGroup, subGroup,
                                            name, false, false);
  if (id <= 0) return false;
  // ETS2 answers only an id, so the new group is read back to enter the tree. If that fails the
  // result is false, although ETS2 has already given out the id.
  created = ReadSubGroup(id);
  return created != nullptr;
}

// A sub group read here stays in the tree, so the next call for it is answered from memory. 0xFFFF
// stands for one that could not be read.
unsigned short TEtsGruppenAdressen::GetGrpAddr(long subGroupId) {
  TEtsSubGroup* s = FindSubGroup(subGroupId);
  if (!s) s = ReadSubGroup(static_cast<std::int32_t>(subGroupId));
  return s ? s->GetGrpAddr() : 0xFFFF;
}

AnsiString TEtsGruppenAdressen::GrpAddrString(long subGroupId) {
  TEtsSubGroup* s = FindSubGroup(subGroupId);
  if (!s) s = ReadSubGroup(static_cast<std::int32_t>(subGroupId));
  if (!s) return "";
  using groupaddress::Notation;
  // The word is the same in both notations and only the text differs: in KNX notation 0x0A03 is
  // 1/2/3 with three levels and 1/515 with two, since 2 * 256 + 3 = 515.
  return groupaddress::GroupAddress(s->GetGrpAddr()).text(DreiStufig ? Notation::ThreeLevel : Notation::TwoLevel);
}
