// The configuration window's group-address folder: the main groups load with
// the device, and each expansion adds the next level below the children of
// the expanded node, one level ahead of what the user sees.
#include <utility>
#include <vector>

#include "BusyCursor.h"
#include "EtsGroupAdapters.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "TDM.h"
#include "TDeviceInstanz.h"
#include "TEtsGruppenAdressen.h"
#include "TFormVerw.h"
#include "TMivoGrpAdrMain.h"
#include "TMivoGrpAdrMiddle.h"
#include "Trace.h"

namespace {

// TreeExpanded relies on the order of these numbers: it handles children from kTypGrpMain to
// kTypGrpLast, and those up to kTypGrpSub need groups_ to be set.
constexpr int kTypGrpAdrOrdner = 203;
constexpr int kTypGrpMain = 5001;
constexpr int kTypGrpMiddle = 5002;
constexpr int kTypGrpSub = 5003;
constexpr int kTypGrpLast = 5006;

// The ETS2 group behind a node: the group itself or the adapter the device instance wraps it in.
template <class Group, class Adapter, class Interface>
Group* etsGroupOf(Interface* group) {
  // Tries the group itself first, then the adapter. A null or otherwise typed group fails both
  // casts and gives nullptr, so callers must check. The pointer handed back stays owned elsewhere.
  if (auto* direct = dynamic_cast<Group*>(group)) return direct;
  if (auto* adapter = dynamic_cast<Adapter*>(group)) return &adapter->group;
  return nullptr;
}

}  // namespace

// Sets what the other methods depend on: CreateGroupAddressNodes refuses to work while
// grpAdrFolder_ is null, and TreeExpanded finds the lower groups through groups_. The tree gets
// just the main groups here.
void TFormVerw::InitGrpAdr(TDataBasis* folder, const std::map<int, TMivoGrpAdrBasis*>& mainGroups,
                           TDeviceInstanz* groups) {
  QOR_TRACE("TFormVerw::InitGrpAdr");
  grpAdrFolder_ = folder;
  mainGroups_ = mainGroups;
  groups_ = groups;
  ctrlTree_.MakeGrpAdrFolder(mainGroups_, folder);
  changed();
}

void TFormVerw::grpAdrFailure() {
  platform::messageBox("Group address map not found.\nAbort function", "TFormVerw::TreeExpanding");
}

bool TFormVerw::TreeExpanding(TTreeNode* node) {
  QOR_TRACE("TFormVerw::TreeExpanding");
  if (node == nullptr) return false;
  auto* object = static_cast<TDataBasis*>(node->Data);
  bool allow = true;
  // Only the group-address folder can refuse to open, when the host reports that its addresses did
  // not load. Other nodes, also those without data, are allowed.
  if (object != nullptr && object->GetTyp() == kTypGrpAdrOrdner) {
    allow = host_.loadGroupAddresses();
  }
  if (allow) node->Expanded = true;
  return allow;
}

// Fills the level below each child of the node. The ETS data says which groups belong under a
// child, and the device instance's map supplies the object for each id. A group known to ETS but
// missing from the map gets no node.
void TFormVerw::TreeExpanded(TTreeNode* node) {
  QOR_TRACE("TFormVerw::TreeExpanded");
  if (node == nullptr) return;
  platform::BusyCursor busy;
  tree_.Items.BeginUpdate();
  // The children are copied first, so the loop walks a fixed list while nodes are added to the
  // tree.
  std::vector<TTreeNode*> children;
  for (int i = 0; i < node->Count(); ++i) children.push_back(node->Item(i));
  const bool threeLevels = dm_.GetGrpAdrLevel() == 3;
  bool sortingOff = false;
  bool failed = false;
  // Without a device instance the map stays empty and ets stays null; the loop below then reports
  // the failure at the first main, middle or sub group it meets.
  std::map<int, TMivoGrpAdrBasis*> all;
  TEtsGruppenAdressen* ets = nullptr;
  if (groups_ != nullptr) {
    all = groups_->GetGrpAdrMap();
    ets = groups_->GetEtsGruppenAdressen();
  }
  // Copies the entry for an id into the map of nodes to make. An unknown id is passed over, and an
  // id already there keeps its entry.
  auto lookUp = [&](int id, std::map<int, TMivoGrpAdrBasis*>& into) {
    auto it = all.find(id);
    if (it != all.end()) into.insert(*it);
  };
  for (TTreeNode* child : children) {
    auto* object = static_cast<TDataBasis*>(child->Data);
    if (object == nullptr) continue;
    std::map<int, TMivoGrpAdrBasis*> local;
    const int typ = object->GetTyp();
    // This check comes before the sorting is touched, so expanding a node with no group children
    // leaves the tree's sort type alone.
    if (typ < kTypGrpMain || typ > kTypGrpLast) continue;
    tree_.SetSortType(TTreeView::stNone);
    sortingOff = true;
    // Leaves the loop instead of the method, because the sort type and the update bracket must
    // still be restored below. The message thus comes once, however many children there are.
    if (typ <= kTypGrpSub && groups_ == nullptr) {
      failed = true;
      break;
    }
    if (typ == kTypGrpMain && ets != nullptr) {
      auto* main = dynamic_cast<TMivoGrpAdrMain*>(object);
      TEtsMainGroup* group =
          main != nullptr ? etsGroupOf<TEtsMainGroup, qoredit::EtsMainGroupAdapter>(main->GetGroup()) : nullptr;
      if (group == nullptr) continue;
      // The middle groups are collected before any sub groups are read. The Next calls take the
      // parent and not the current group, so the position is kept outside this loop; this way the
      // two walks never run inside each other.
      std::vector<TEtsMiddleGroup*> middles;
      for (TEtsMiddleGroup* m = ets->GetMiddleGroupFirst(group); m != nullptr; m = ets->GetMiddleGroupNext(group)) {
        middles.push_back(m);
      }
      for (TEtsMiddleGroup* m : middles) {
        // With two levels this also leaves out the sub groups of a middle group that the map
        // lacks.
        if (all.find(m->lMiddleGroupId) == all.end()) continue;
        // Take a main group with middle groups 10 and 11, where 10 holds sub groups 100 and 101
        // and 11 holds 102. With three levels local becomes {10, 11}; otherwise the middle level
        // is skipped and local becomes {100, 101, 102}, directly below the main group.
        if (threeLevels) {
          lookUp(m->lMiddleGroupId, local);
        } else {
          for (TEtsSubGroup* s = ets->GetSubGroupFirst(m); s != nullptr; s = ets->GetSubGroupNext(m)) {
            lookUp(s->lSubGroupId, local);
          }
        }
      }
      ctrlTree_.MakeGrpAdrNode(local, child);
    } else if (typ == kTypGrpMiddle && ets != nullptr) {
      auto* middle = dynamic_cast<TMivoGrpAdrMiddle*>(object);
      TEtsMiddleGroup* group =
          middle != nullptr ? etsGroupOf<TEtsMiddleGroup, qoredit::EtsMiddleGroupAdapter>(middle->GetGroup()) : nullptr;
      if (group == nullptr) continue;
      for (TEtsSubGroup* s = ets->GetSubGroupFirst(group); s != nullptr; s = ets->GetSubGroupNext(group)) {
        lookUp(s->lSubGroupId, local);
      }
      ctrlTree_.MakeGrpAdrNode(local, child);
    }
  }
  if (failed) grpAdrFailure();
  // Sorting by data comes back only after the last insertion, and only if the loop switched it
  // off.
  if (sortingOff) tree_.SetSortType(TTreeView::stData);
  tree_.Items.EndUpdate();
  changed();
}

// Remembers the data objects and not the nodes, so the result can be matched against nodes made
// later for the same objects. The pointers are only compared, never followed, when expandAgain
// uses them.
std::set<const TDataBasis*> TFormVerw::expandedObjects() {
  std::set<const TDataBasis*> objects;
  for (TTreeNode* node : tree_.Items.InOrder()) {
    if (node->Expanded && node->Data != nullptr) objects.insert(static_cast<const TDataBasis*>(node->Data));
  }
  return objects;
}

void TFormVerw::expandAgain(const std::set<const TDataBasis*>& objects) {
  expandAgain([&](const TTreeNode& node) { return objects.count(static_cast<const TDataBasis*>(node.Data)) != 0; });
}

void TFormVerw::expandAgain(const std::function<bool(const TTreeNode&)>& expanded) {
  // Nodes without data never reach the caller's predicate, and the same check protects the GetTyp
  // call further down.
  auto wasExpanded = [&](const TTreeNode* node) { return node->Data != nullptr && expanded(*node); };
  // First the nodes whose children are already in the tree. The group-address nodes need more,
  // since their grandchildren have to be loaded too.
  for (TTreeNode* node : tree_.Items.InOrder()) {
    if (wasExpanded(node) && node->Count() > 0) node->Expanded = true;
  }
  // Level by level from the folder down: each expansion brings the level
  // below its children, so the next level's nodes are there to expand.
  for (const int typ : {kTypGrpAdrOrdner, kTypGrpMain, kTypGrpMiddle}) {
    // The nodes are listed anew for each type, so this pass sees those that the pass before it
    // added.
    for (TTreeNode* node : tree_.Items.InOrder()) {
      if (!wasExpanded(node) || static_cast<TDataBasis*>(node->Data)->GetTyp() != typ) continue;
      TreeExpanded(node);
      // A node that still has no children after loading is not marked expanded.
      if (node->Count() > 0) node->Expanded = true;
    }
  }
}

// Adds the missing nodes from the top down, since each needs its parent in the tree; a node
// already there is kept. With any level count other than 3, middle is ignored and the address goes
// directly below main.
void TFormVerw::CreateGroupAddressNodes(TDataBasis* main, TDataBasis* middle, TDataBasis* groupAddress,
                                        bool makeVisible) {
  QOR_TRACE("TFormVerw::CreateGroupAddressNodes");
  if (grpAdrFolder_ == nullptr) {
    platform::messageBox("Can't find Groupaddress folder.", "error (TDeviceInstanz::InsertGrpAdr)");
    return;
  }
  // The groups above the address, from the folder down, as they were expanded before.
  std::vector<std::pair<TDataBasis*, bool>> above;
  // Must run for a group before its own node is added, because adding with makeVisible can change
  // the expanded state. A group with no node yet counts as collapsed.
  auto noteAbove = [&](TDataBasis* group) {
    const TTreeNode* node = GetNodeFromData(group);
    above.emplace_back(group, node != nullptr && node->Expanded);
  };
  noteAbove(grpAdrFolder_);
  noteAbove(main);
  if (GetNodeFromData(main) == nullptr) AddChildNode2Data(grpAdrFolder_, main, makeVisible);
  TDataBasis* parent = main;
  if (dm_.GetGrpAdrLevel() == 3) {
    noteAbove(middle);
    if (GetNodeFromData(middle) == nullptr) AddChildNode2Data(main, middle, makeVisible);
    parent = middle;
  }
  if (GetNodeFromData(groupAddress) == nullptr) AddChildNode2Data(parent, groupAddress, makeVisible);
  // Making the address visible expanded the groups above it: each gets the
  // level ahead that an expansion by the user loads, so the siblings of the
  // new address and the other groups show too.
  for (const auto& [group, wasExpanded] : above) {
    // The node is looked up again because it may have been created above. Groups that were already
    // expanded, or are still collapsed, are left alone.
    TTreeNode* node = GetNodeFromData(group);
    if (node != nullptr && node->Expanded && !wasExpanded) TreeExpanded(node);
  }
}
