/*
 * Builds a device's address table and association table in memory and hands them out as lists of
 * words. Read takes the objects in use from the TEtsDeviceParam, turns each link's sub group into
 * an address word, and fills the association entries only once every link is resolved. The two
 * getters test the flag that Read sets last, so Read has to come first, and after a failed one
 * they refuse until another succeeds.
 */
#include "TEtsDeviceGrpAddrInfo.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "DalWalk.h"
#include "GroupAddress.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"

// Both pointers are kept without being owned, so what they point to must outlive this object. The
// map may be null; a null deviceParam makes Read fail.
TEtsDeviceGrpAddrInfo::TEtsDeviceGrpAddrInfo(TEtsDeviceParam* deviceParam, std::map<long, unsigned short>* associations)
    : deviceParam_(deviceParam), associations_(associations) {}

TEtsDeviceGrpAddrInfo::~TEtsDeviceGrpAddrInfo() = default;

// The map wins, even where ETS2 holds another address. Otherwise three reads by id climb from the
// sub group to its main group, and one failure among them yields no address. Read has checked both
// pointers used here.
std::optional<unsigned short> TEtsDeviceGrpAddrInfo::AddressOf(long subGroupId) const {
  if (associations_) {
    auto it = associations_->find(subGroupId);
    if (it != associations_->end()) return it->second;
  }
  TEts2Cdi* cdi = deviceParam_->GetEts2Cdi();
  auto sub = etsext::emptyRecord<DAL_SUBGROUP>();
  auto middle = etsext::emptyRecord<DAL_MIDDLEGROUP>();
  auto main = etsext::emptyRecord<DAL_MAINGROUP>();
  if (cdi->DalGetSubgroupData(DAL_BYID, static_cast<std::int32_t>(subGroupId), -1, &sub) != DAL_OK ||
      cdi->DalGetMiddlegroupData(DAL_BYID, sub.lMiddleGroupId, -1, &middle) != DAL_OK ||
      cdi->DalGetMaingroupData(DAL_BYID, middle.lMainGroupId, -1, &main) != DAL_OK)
    return std::nullopt;
  return groupaddress::GroupAddress::threeLevel(main.lMainGroupNumber, middle.lMiddleGroupNumber, sub.lSubGroupNumber)
      .word();
}

bool TEtsDeviceGrpAddrInfo::Read() {
  read_ = false;
  addresses_.clear();
  entries_.clear();
  // True means failure here, the reverse of what ReadDeviceObjects and walkRecords answer.
  if (!deviceParam_ || !deviceParam_->GetEts2Cdi()) return true;
  TEts2Cdi* cdi = deviceParam_->GetEts2Cdi();

  std::vector<DAL_DEVICE_OBJECT> objects;
  if (!deviceParam_->ReadDeviceObjects(objects)) return true;
  // (object number, not sending, address) for every link of an object in use.
  std::vector<std::tuple<int, bool, unsigned short>> links;
  std::set<unsigned short> addresses;
  for (const auto& o : objects) {
    if (o.snInUse <= 0) continue;
    // The callback cannot stop walkRecords, so an unresolved sub group is noted here and fails the
    // whole Read after the walk.
    bool known = true;
    const bool read = etsext::walkRecords<DAL_SUB_TO_OBJECT>(
        [&](int mode, DAL_SUB_TO_OBJECT* r) {
          return cdi->DalGetSubgroupToObjectData(mode, -1, -1, o.lDeviceObjectId, r);
        },
        [&](const DAL_SUB_TO_OBJECT& r) {
          const auto address = AddressOf(r.lSubGroupId);
          if (!address) {
            known = false;
            return;
          }
          links.emplace_back(int{o.snObjectNumber}, r.snSendFlag <= 0, *address);
          addresses.insert(*address);
        });
    if (!read || !known) return true;
  }
  addresses_.assign(addresses.begin(), addresses.end());
  // Tuples sort by object number, then false before true, which puts the sending link ahead of the
  // others.
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end(),
                          [](const auto& a, const auto& b) {
                            return std::get<0>(a) == std::get<0>(b) && std::get<2>(a) == std::get<2>(b);
                          }),
              links.end());
  for (const auto& [number, notSending, address] : links) {
    // With addresses 0x0901, 0x0A02 and 0x1103, a link of object 5 to 0x0A02 has position 2 and
    // gives the entry 0x0205. The binary search relies on the ascending order that the set gave
    // addresses_.
    const auto index = std::lower_bound(addresses_.begin(), addresses_.end(), address) - addresses_.begin() + 1;
    entries_.push_back(static_cast<unsigned short>((index & 0xFF) << 8 | (number & 0xFF)));
  }
  read_ = true;
  return false;
}

bool TEtsDeviceGrpAddrInfo::GetDataForGrpAddrTabelle(std::list<unsigned short>& addresses) const {
  if (!read_) return true;
  addresses.insert(addresses.end(), addresses_.begin(), addresses_.end());
  return false;
}

bool TEtsDeviceGrpAddrInfo::GetDataForVerbindungsTabelle(std::list<unsigned short>& associations) const {
  if (!read_) return true;
  associations.insert(associations.end(), entries_.begin(), entries_.end());
  return false;
}
