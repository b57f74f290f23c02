// The device's group addresses: the ETS2 tree, the model's nodes, new
// addresses, the next free one and their texts.
#include <algorithm>
#include <memory>
#include <set>

#include "BusyCursor.h"
#include "Ets2Codes.h"
#include "EtsGroupAdapters.h"
#include "EtsRecordConventions.h"
#include "GroupAddress.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TEtsGruppenAdressen.h"
#include "TGrpAdrOrdner.h"
#include "TMivoGrpAdrMain.h"
#include "TMivoGrpAdrMiddle.h"
#include "TMivoGrpAdrSub.h"
#include "Trace.h"

namespace {

// The model's node of an ETS2 group, made once per id: the map keeps it with
// the adapter it reads the group through; finish sets what the kind adds.
template <class Node, class Adapter, class Map, class Group, class Owner, class Finish>
TMivoGrpAdrBasis* groupNode(Map& map, typename Map::key_type id, Group& group, Owner* owner, Finish finish) {
  // A known id returns its existing node unchanged; the group passed in is not looked at again.
  // That makes repeated calls for the same group harmless.
  if (auto it = map.find(id); it != map.end()) return it->second.node.get();
  typename Map::mapped_type entry;
  // The node keeps a plain pointer to the adapter. The adapter sits on the heap, so its address
  // stays valid when its unique_ptr moves into the entry and the entry into the map.
  auto adapter = std::make_unique<Adapter>(group);
  auto node = std::make_unique<Node>(owner, 0, 0, "", 1, adapter.get());
  finish(*node);
  entry.node = std::move(node);
  entry.group = std::move(adapter);
  return map.emplace(id, std::move(entry)).first->second.node.get();
}

}  // namespace

// Main groups have a map of their own, so their ids cannot clash with those of middle and sub
// groups.
TMivoGrpAdrBasis* TDeviceInstanz::AddMainNode(TEtsMainGroup& group) {
  return groupNode<TMivoGrpAdrMain, qoredit::EtsMainGroupAdapter>(
      GrpAdrMainMap, group.lMainGroupId, group, this, [](TMivoGrpAdrMain& node) { node.SetPosId(node.GetGrpAddr()); });
}

// Middle and sub nodes share GrpAdrMap, so their ids must differ across both kinds: an id already
// present returns that node, whatever its kind. Code that reads the map therefore checks the type
// first.
TMivoGrpAdrBasis* TDeviceInstanz::AddMiddleNode(TEtsMiddleGroup& group) {
  return groupNode<TMivoGrpAdrMiddle, qoredit::EtsMiddleGroupAdapter>(
      GrpAdrMap, group.lMiddleGroupId, group, this, [](TMivoGrpAdrMiddle& node) { node.SetPosId(node.GetGrpAddr()); });
}

TMivoGrpAdrBasis* TDeviceInstanz::AddSubNode(TEtsSubGroup& group) {
  return groupNode<TMivoGrpAdrSub, qoredit::EtsSubGroupAdapter>(
      GrpAdrMap, group.lSubGroupId, group, this, [&](TMivoGrpAdrSub& node) {
        const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
        // With two levels the sub number spans the low 11 bits, middle part included: 0x0A05 gives
        // position 0x205, which is 517.
        node.SetPosId(three ? node.GetGrpAddr() : (node.GetKomplettGrpAdr(0) & 0x7FF));
        node.SetSubAdrTyp(group.snObjectType);
      });
}

// Destroys the nodes and their adapters. Pointers handed out by GetGrpAdrMainMap and GetGrpAdrMap
// dangle afterwards, so whatever shows the nodes must have let go of them before.
void TDeviceInstanz::ClearGroupNodes() {
  GrpAdrMainMap.clear();
  GrpAdrMap.clear();
}

// The returned map is a copy, but its pointers are borrowed: the nodes still belong to the device
// and live until ClearGroupNodes.
std::map<int, TMivoGrpAdrBasis*> TDeviceInstanz::GetGrpAdrMainMap() const {
  std::map<int, TMivoGrpAdrBasis*> out;
  for (const auto& [id, entry] : GrpAdrMainMap) out.emplace(id, entry.node.get());
  return out;
}

std::map<int, TMivoGrpAdrBasis*> TDeviceInstanz::GetGrpAdrMap() const {
  std::map<int, TMivoGrpAdrBasis*> out;
  for (const auto& [id, entry] : GrpAdrMap) out.emplace(id, entry.node.get());
  return out;
}

// Loads the main groups only and builds their nodes; middle and sub groups follow in
// LoadGrpAdrAll. The tree object is created once and reused by later reloads.
void TDeviceInstanz::GetGrpAdrFromServer() {
  QOR_TRACE("DeviceInstanz::GetGrpAdrFromServer");
  EnsureRegistry();
  if (!EtsGruppenAdressen) EtsGruppenAdressen = std::make_unique<TEtsGruppenAdressen>(Cdi, DeviceId);
  // Set before each load, so the tree follows the project's current number of levels even when it
  // was created under another.
  EtsGruppenAdressen->DreiStufig = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  // The nodes borrow the tree's groups, which the new load replaces: they go
  // first, and whatever shows them lets go of them before.
  qoredit::ObjectSet going;
  for (const auto& [id, entry] : GrpAdrMainMap) going.insert(entry.node.get());
  for (const auto& [id, entry] : GrpAdrMap) going.insert(entry.node.get());
  FormMain.objectsGone(going);
  ClearGroupNodes();
  EtsGruppenAdressen->LoadAllMainGroups(DeviceId);
  QOR_TRACE("DeviceInstanz::GetGrpAdrFromServer--GA geladen");
  // The tree itself remembers the position between First and Next, so the loop body must not start
  // another walk over the main groups.
  for (TEtsMainGroup* main = EtsGruppenAdressen->GetMainGroupFirst(); main != nullptr;
       main = EtsGruppenAdressen->GetMainGroupNext()) {
    AddMainNode(*main);
  }
  // The folder survives a reload; only the group nodes are rebuilt.
  if (!GrpAdrOrdner) {
    GrpAdrOrdner = std::make_unique<TGrpAdrOrdner>(this, 0, 0, Spredit::Text(Spredit::GruppenadressenTitel), 1);
    GrpAdrOrdner->SetPosId(100);
  }
  // A reload empties the middle and sub nodes, so the next full load must build them again.
  MidSubLoaded = false;
  GrpAdrAllLoaded = false;
  QOR_TRACE("DeviceInstanz::GetGrpAdrFromServer - interne Objekte erstellt");
}

TEtsGruppenAdressen* TDeviceInstanz::LoadGrpAdrAll() {
  QOR_TRACE("DeviceInstanz::LoadGrpAdrAll");
  FormMain.setStatusText(Spredit::Text(Spredit::LadeGruppenadressen) + " " + Spredit::Text(Spredit::BitteWarten));
  // Pending messages are handled here so that the status text can appear before the load blocks
  // the thread.
  platform::MessageQueue::current().processMessages();
  if (!MidSubLoaded) {
    // GetGrpAdrFromServer clears MidSubLoaded, which is why the flag is set only after the whole
    // sequence below.
    if (!EtsGruppenAdressen) GetGrpAdrFromServer();
    EtsGruppenAdressen->LoadMidSubGroups();
    InitNewGrpAdr();
    MidSubLoaded = true;
  }
  FormMain.setStatusText("");
  return EtsGruppenAdressen.get();
}

// Builds nodes from the top down: middle nodes from the main groups, then sub nodes from the
// middle groups. The main nodes must exist already, and groups that have a node keep it.
bool TDeviceInstanz::InitNewGrpAdr() {
  QOR_TRACE("DeviceInstanz::InitNewGrpAdr");
  for (auto& [id, entry] : GrpAdrMainMap) {
    if (!EtsGruppenAdressen) break;
    auto* main = dynamic_cast<TMivoGrpAdrMain*>(entry.node.get());
    if (main == nullptr) continue;
    auto& group = static_cast<qoredit::EtsMainGroupAdapter&>(*entry.group).group;
    for (TEtsMiddleGroup* m = EtsGruppenAdressen->GetMiddleGroupFirst(&group); m != nullptr;
         m = EtsGruppenAdressen->GetMiddleGroupNext(&group)) {
      AddMiddleNode(*m);
    }
  }
  // AddSubNode inserts into GrpAdrMap, so the middle groups are gathered first instead of walking
  // a map that grows under the loop.
  std::vector<TEtsMiddleGroup*> middles;
  for (auto& [id, entry] : GrpAdrMap) {
    // The type test is what makes the cast to the middle adapter valid, as sub nodes lie in the
    // same map.
    if (entry.node->GetTyp() == recordtype::kGrpAdrMiddle) {
      middles.push_back(&static_cast<qoredit::EtsMiddleGroupAdapter&>(*entry.group).group);
    }
  }
  for (TEtsMiddleGroup* m : middles) {
    for (TEtsSubGroup* s = EtsGruppenAdressen->GetSubGroupFirst(m); s != nullptr;
         s = EtsGruppenAdressen->GetSubGroupNext(m)) {
      AddSubNode(*s);
    }
  }
  return true;
}

// Returns the tree with all levels loaded. The first call does the work; later ones return at once
// until a reload clears GrpAdrAllLoaded.
TEtsGruppenAdressen* TDeviceInstanz::GetEtsGruppenAdressen() {
  QOR_TRACE("DeviceInstanz::GetEtsGruppenAdressen");
  platform::BusyCursor busy;
  if (!EtsGruppenAdressen) GetGrpAdrFromServer();
  if (!GrpAdrAllLoaded) {
    LoadGrpAdrAll();
    GrpAdrAllLoaded = true;
  }
  return EtsGruppenAdressen.get();
}

// Creates the missing nodes for one address and passes them to the form. Groups given as null are
// searched in the tree by the address, each level inside the one above, so an unknown main group
// leaves the middle group unsearched. A level that is not found is passed on as null.
bool TDeviceInstanz::InsertGrpAddr(std::uint16_t address, TEtsMainGroup* main, TEtsMiddleGroup* middle,
                                   TEtsSubGroup* sub) {
  QOR_TRACE("DeviceInstanz::InsertGrpAddr");
  // Bits 11 to 14 hold the main group and bits 8 to 10 the middle group: 0x0A05 gives main 1 and
  // middle 2, with 5 left as sub.
  const int mainNumber = (address & 0x7800) >> 11;
  const int middleNumber = (address & 0x0700) >> 8;
  if (EtsGruppenAdressen) {
    if (main == nullptr) {
      for (TEtsMainGroup* g = EtsGruppenAdressen->GetMainGroupFirst(); g != nullptr;
           g = EtsGruppenAdressen->GetMainGroupNext()) {
        if (g->lMainGroupNumber == mainNumber) {
          main = g;
          break;
        }
      }
    }
    if (middle == nullptr && main != nullptr) {
      for (TEtsMiddleGroup* g = EtsGruppenAdressen->GetMiddleGroupFirst(main); g != nullptr;
           g = EtsGruppenAdressen->GetMiddleGroupNext(main)) {
        if (g->lMiddleGroupNumber == middleNumber) {
          middle = g;
          break;
        }
      }
    }
    if (sub == nullptr && middle != nullptr) {
      for (TEtsSubGroup* g = EtsGruppenAdressen->GetSubGroupFirst(middle); g != nullptr;
           g = EtsGruppenAdressen->GetSubGroupNext(middle)) {
        if (g->GetGrpAddr() == address) {
          sub = g;
          break;
        }
      }
    }
  }
  TMivoGrpAdrBasis* mainNode = main != nullptr ? AddMainNode(*main) : nullptr;
  TMivoGrpAdrBasis* middleNode = nullptr;
  // With two levels the middle group serves only to find the sub group; the form gets no node for
  // it.
  if (FormMain.grpAdrLevel() == groupaddress::kThreeLevels && middle != nullptr) middleNode = AddMiddleNode(*middle);
  TMivoGrpAdrBasis* subNode = sub != nullptr ? AddSubNode(*sub) : nullptr;
  FormMain.createGroupAddressNodes(mainNode, middleNode, subNode);
  return true;
}

// Creates the group in ETS2's tree first and then its node in the model. Null means invalid parts,
// no tree, a refused creation or a missing node; only the last shows a box here.
TMivoGrpAdrSub* TDeviceInstanz::CreateGrpAddr(short main, short middle, short sub, const AnsiString& name) {
  QOR_TRACE("DeviceInstanz::CreateGrpAddr");
  // Checked before the split below, because the range of the sub number depends on the project's
  // levels.
  if (!groupaddress::validParts(main, middle, sub, FormMain.grpAdrLevel())) return nullptr;
  // Sub 517 becomes middle 2 and sub 5. A number up to 255 leaves the middle group as passed in.
  if (sub > 255) {
    // The two-level sub number carries the middle group in its upper three bits.
    middle = static_cast<short>(sub >> 8);
    sub = static_cast<short>(sub & 255);
  }
  if (!EtsGruppenAdressen) GetEtsGruppenAdressen();
  if (!EtsGruppenAdressen) return nullptr;
  TEtsSubGroup* created = nullptr;
  if (!EtsGruppenAdressen->CreateGroupAddress(created, main, middle, sub, name) || created == nullptr) return nullptr;
  // Only the sub group is at hand; InsertGrpAddr finds its main and middle group from the address
  // and puts the new node into GrpAdrMap, where the lookup below expects it.
  InsertGrpAddr(created->GetGrpAddr(), nullptr, nullptr, created);
  const auto it = GrpAdrMap.find(created->lSubGroupId);
  if (it != GrpAdrMap.end()) {
    if (auto* node = dynamic_cast<TMivoGrpAdrSub*>(it->second.node.get())) return node;
  }
  platform::messageBox("Gruppenadresse nicht erstellt, neu starten", "FEHLER: TDeviceInstanz::CreateGrpAddr");
  return nullptr;
}

// Proposes the address after the highest one used, or the lowest free one from 1 to 0xFFF once
// 0x7FFF is taken. With no addresses the proposal is 1; an empty string means that range is full.
// The level is set in each case.
AnsiString TDeviceInstanz::GetNextHighestAndFreeGrpAddr(int& level) {
  QOR_TRACE("DeviceInstanz::GetNextHighestAndFreeGrpAddr");
  // The sub nodes must be loaded first, or used addresses would be missing from the set.
  GetEtsGruppenAdressen();
  // Compared without bit 15: an internal address is never a proposal nor the highest.
  std::set<std::uint16_t> used;
  for (auto& [id, entry] : GrpAdrMap) {
    if (entry.node->GetTyp() != recordtype::kGrpAdrSub) continue;
    const std::uint16_t word = entry.node->GetGrpAddr();
    // Skipped before masking: 0xFFFF would turn into 0x7FFF and pass for the highest address.
    if (word == 0xFFFF) continue;
    used.insert(static_cast<std::uint16_t>(word & 0x7FFF));
  }
  level = FormMain.grpAdrLevel();
  const bool three = level == groupaddress::kThreeLevels;
  std::uint16_t proposal = 1;
  if (!used.empty()) {
    // The set is sorted, so its last element is the highest: 0x0A05 leads to the proposal 0x0A06.
    const std::uint16_t highest = *used.rbegin();
    if (highest < 0x7FFF) {
      proposal = static_cast<std::uint16_t>(highest + 1);
    } else {
      proposal = 0;
      for (std::uint16_t a = 1; a <= 0xFFF; ++a) {
        if (used.count(a) == 0) {
          proposal = a;
          break;
        }
      }
      if (proposal == 0) return AnsiString();
    }
  }
  return GetGroupAddressString(proposal, three);
}

// Bit 15 is dropped for display, so 0x8A05 and 0x0A05 give the same text.
AnsiString TDeviceInstanz::GetGroupAddressString(std::uint16_t address, bool threeLevels) {
  return groupaddress::text(static_cast<std::uint16_t>(address & 0x7FFF),
                            threeLevels ? groupaddress::kThreeLevels : groupaddress::kTwoLevels);
}

// Opens a cache of resolved addresses for the lifetime of this object. If one is already open, the
// nested pass shares it and owner_ stays false, so only the outermost pass opens and closes it.
TDeviceInstanz::GroupAddressPass::GroupAddressPass(TDeviceInstanz& device)
    : device_(device), owner_(!device.AddressPass) {
  if (owner_) device_.AddressPass.emplace();
}

TDeviceInstanz::GroupAddressPass::~GroupAddressPass() {
  // A nested pass must leave the cache alone, since the outer one still uses it.
  if (owner_) device_.AddressPass.reset();
}

// Resolves a sub group id by reading upward from sub to middle to main group. On failure info is
// left unchanged and the level that was not found is appended to errorText.
bool TDeviceInstanz::GetSubGroupAddressInfo(long subGroupId, RecGroupAddress& info, AnsiString& errorText) {
  QOR_TRACE("DeviceInstanz::GetSubGroupAddressInfo");
  // Within a pass a known id is answered without asking ETS2, so a change made to that group
  // meanwhile is not seen until the pass ends.
  if (AddressPass) {
    const auto known = AddressPass->find(subGroupId);
    if (known != AddressPass->end()) {
      info = known->second;
      return true;
    }
  }
  auto sub = etsext::emptyRecord<DAL_SUBGROUP>();
  if (Cdi->DalGetSubgroupData(DAL_BYID, static_cast<std::int32_t>(subGroupId), -1, &sub) != DAL_OK) {
    errorText += "\nEts2Cdi->DalGetSubgroupData()--> SubGroup not found!";
    return false;
  }
  auto middle = etsext::emptyRecord<DAL_MIDDLEGROUP>();
  if (Cdi->DalGetMiddlegroupData(DAL_BYID, sub.lMiddleGroupId, -1, &middle) != DAL_OK) {
    errorText += "\nEts2Cdi->DalGetMiddlegroupData()--> MiddleGroup not found!";
    return false;
  }
  auto main = etsext::emptyRecord<DAL_MAINGROUP>();
  if (Cdi->DalGetMaingroupData(DAL_BYID, middle.lMainGroupId, -1, &main) != DAL_OK) {
    errorText += "\nEts2Cdi->DalGetMaingroupData()--> MainGroup not found!";
    return false;
  }
  info.SubGroupId = static_cast<std::int32_t>(subGroupId);
  // The factors match the bit fields used elsewhere: main 1, middle 2, sub 5 gives 2048 + 512 + 5
  // = 2565, or 0x0A05.
  info.Address = main.lMainGroupNumber * 2048 + middle.lMiddleGroupNumber * 256 + sub.lSubGroupNumber;
  // Only complete results are kept, so a failed lookup is tried again next time.
  if (AddressPass) AddressPass->insert_or_assign(subGroupId, info);
  return true;
}

// The text pointer may be null if the caller only wants to know whether the address resolves. A
// failure shows the detail box and leaves the text as it was.
bool TDeviceInstanz::GetGrpAdrNr(long subGroupId, AnsiString* text) {
  QOR_TRACE("DeviceInstanz::GetGrpAdrNr");
  AnsiString error;
  RecGroupAddress info;
  if (GetSubGroupAddressInfo(subGroupId, info, error)) {
    if (text != nullptr) {
      *text = GetGroupAddressString(static_cast<std::uint16_t>(info.Address),
                                    FormMain.grpAdrLevel() == groupaddress::kThreeLevels);
    }
    return true;
  }
  ShowDetail(Spredit::Text(Spredit::FehlerLadenGruppenadressen), "Groupaddress not found\n" + error,
             "TDeviceInstanz::GetGrpAdrNr", __LINE__);
  return false;
}

// The numeric counterpart of GetGrpAdrNr: word receives the combined address, not the group's id,
// and may be null as well.
bool TDeviceInstanz::GetGrpAdrNrAsZahl(long subGroupId, int* word) {
  QOR_TRACE("DeviceInstanz::GetGrpAdrNrAsZahl");
  AnsiString error;
  RecGroupAddress info;
  if (GetSubGroupAddressInfo(subGroupId, info, error)) {
    if (word != nullptr) *word = info.Address;
    return true;
  }
  ShowDetail(Spredit::Text(Spredit::FehlerLadenGruppenadressen), "Groupaddress not found",
             "TDeviceInstanz::GetGrpAdrNrAsZahl", __LINE__);
  return false;
}
