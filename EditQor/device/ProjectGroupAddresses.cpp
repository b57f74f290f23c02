/*
 * Turns the group nodes of an open device into plain rows and looks addresses up in such rows.
 * Each listing has the device provide its ETS groups first, then walks one of its maps and picks
 * the wanted nodes by dynamic_cast, because middle and sub groups share a map. A sub group leads
 * only to its middle group, so its main group is found through the middle rows. Creating an
 * address goes through the device and reads the result back from the same listing.
 */
#include "ProjectGroupAddresses.h"

#include "EtsGroupAdapters.h"
#include "GroupAddress.h"
#include "TDeviceInstanz.h"
#include "TMivoGrpAdrMain.h"
#include "TMivoGrpAdrMiddle.h"
#include "TMivoGrpAdrSub.h"

namespace qoredit {
namespace {

// Leaves mainId at 0 for the caller to fill; middleId stays 0 too when the node's group is no
// EtsSubGroupAdapter.
ProjectGroupAddress rowOf(TMivoGrpAdrSub& node, int levels) {
  ProjectGroupAddress row;
  row.etsId = node.GetEtsId();
  if (auto* adapter = dynamic_cast<EtsSubGroupAdapter*>(node.GetGroup())) row.middleId = adapter->group.lMiddleGroupId;
  row.word = node.GetKomplettGrpAdr(0);
  row.name = node.GetName(false);
  row.treeText = node.GetName(true);
  row.text = groupaddress::text(row.word, levels);
  row.dataType = node.GetSubAdrTyp();
  row.typeText = node.GetSubAdrTypString();
  return row;
}

}  // namespace

std::vector<ProjectGroup> DeviceGroupAddresses::mainGroups() {
  device_.GetEtsGruppenAdressen();
  std::vector<ProjectGroup> out;
  for (const auto& [id, node] : device_.GetGrpAdrMainMap()) {
    if (dynamic_cast<TMivoGrpAdrMain*>(node) == nullptr) continue;
    out.push_back({node->GetEtsId(), 0, node->GetGrpAddr(), node->GetName(true)});
  }
  return out;
}

std::vector<ProjectGroup> DeviceGroupAddresses::middleGroups() {
  device_.GetEtsGruppenAdressen();
  std::vector<ProjectGroup> out;
  for (const auto& [id, node] : device_.GetGrpAdrMap()) {
    auto* middle = dynamic_cast<TMivoGrpAdrMiddle*>(node);
    if (middle == nullptr) continue;
    auto* adapter = dynamic_cast<EtsMiddleGroupAdapter*>(middle->GetGroup());
    out.push_back({node->GetEtsId(), adapter != nullptr ? adapter->group.lMainGroupId : 0, node->GetGrpAddr(),
                   node->GetName(true)});
  }
  return out;
}

std::vector<ProjectGroupAddress> DeviceGroupAddresses::groupAddresses() {
  device_.GetEtsGruppenAdressen();
  const auto middles = middleGroups();
  std::vector<ProjectGroupAddress> out;
  for (const auto& [id, node] : device_.GetGrpAdrMap()) {
    auto* sub = dynamic_cast<TMivoGrpAdrSub*>(node);
    if (sub == nullptr) continue;
    ProjectGroupAddress row = rowOf(*sub, device_.GetMainWindow().grpAdrLevel());
    for (const auto& m : middles) {
      if (m.etsId == row.middleId) row.mainId = m.mainId;
    }
    out.push_back(std::move(row));
  }
  return out;
}

std::optional<ProjectGroupAddress> DeviceGroupAddresses::create(int main, int middle, int sub, const AnsiString& name) {
  TMivoGrpAdrSub* node =
      device_.CreateGrpAddr(static_cast<short>(main), static_cast<short>(middle), static_cast<short>(sub), name);
  if (node == nullptr) return std::nullopt;
  // Read back through the listing because only that fills mainId; the fallback row below lacks it.
  for (auto& row : groupAddresses()) {
    if (row.etsId == node->GetEtsId()) return row;
  }
  return rowOf(*node, device_.GetMainWindow().grpAdrLevel());
}

}  // namespace qoredit

namespace qoredit {

// etsId is written only on a word match, so Missing leaves the caller's value. For object code 5,
// rows of the same word with data types 4 and 6 give WrongType and the second row's id.
AddressMatch findGroupAddress(const std::vector<ProjectGroupAddress>& addresses, std::uint16_t word, int objectTypeCode,
                              int& etsId) {
  AddressMatch result = AddressMatch::Missing;
  for (const auto& a : addresses) {
    if (a.word != word) continue;
    etsId = a.etsId;
    if (!dataTypeFits(a.dataType, objectTypeCode)) return AddressMatch::WrongType;
    result = AddressMatch::Found;
  }
  return result;
}

}  // namespace qoredit
