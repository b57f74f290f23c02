/*
 * Builds and maintains the nodes of a tree view from model objects, each node holding its object's
 * pointer in Data. InitTree finds the root and InitChildNode descends by parent handle, while
 * MakeNode creates the nodes and adds the members an object reports itself. Later changes look a
 * node up through its object, by a walk over the whole tree. Bulk changes switch the view's
 * sorting off first and on again at the end, when Compare decides the order.
 */
#include "TCtrlTree.h"

#include <cstdint>

#include "BusyCursor.h"
#include "Exception.h"
#include "ModelTree.h"
#include "Prompt.h"
#include "TDataBasis.h"
#include "TListView.h"
#include "TMivoGrpAdrBasis.h"
#include "Trace.h"

namespace {

// Both ends belong to the range: types 101 to 113 can be the root.
constexpr int kRootTypFirst = 101;
constexpr int kRootTypLast = 113;

void setIcon(TTreeNode* node, TDataBasis* object) {
  const int icon = object->GetIcon();
  node->ImageIndex = icon;
  node->SelectedIndex = icon;
  node->StateIndex = icon;
}

}  // namespace

TCtrlTree::TCtrlTree(TTreeView* view) : view_(view) {
  QOR_TRACE("TCtrlTree::TCtrlTree");
  view_->DoubleBuffered = true;
  // The handler captures this, so this object must stay in place for as long as the view may sort.
  view_->OnCompare = [this](TTreeNode* a, TTreeNode* b) { return Compare(a, b); };
}

TDataBasis* TCtrlTree::dataOf(const TTreeNode* node) {
  return node != nullptr ? static_cast<TDataBasis*>(node->Data) : nullptr;
}

void TCtrlTree::InitTree(const std::map<int, TDataBasis*>& objects) {
  QOR_TRACE("TCtrlTree::InitTree");
  if (objects.empty()) return;
  // Kept so that both ways out below can put it back; nodes are added with sorting off.
  const TTreeView::TSortType remembered = view_->GetSortType();
  view_->SetSortType(TTreeView::stNone);
  TDataBasis* root = nullptr;
  for (const auto& [handle, object] : objects) {
    if (object == nullptr) continue;
    // Only the low 16 bits count as the type: 0x10065 is read as 101 and qualifies as a root.
    const int typ = static_cast<std::int16_t>(object->GetTyp());
    if (typ >= kRootTypFirst && typ <= kRootTypLast) {
      root = object;
      break;
    }
  }
  if (root == nullptr) {
    view_->SetSortType(remembered);
    return;
  }
  TTreeNode* rootNode = MakeNode(nullptr, root);
  // Objects hang on the root by handle, whatever their place in the map. One whose chain of
  // parents does not lead to the root gets no node here, and an invisible one hides everything
  // below it, since the descent stops there.
  for (const auto& [handle, object] : objects) {
    if (object == nullptr || !object->IsVisible() || object->GetParentHandle() != root->GetHandle()) continue;
    TTreeNode* node = MakeNode(rootNode, object);
    InitChildNode(object->GetHandle(), objects, node);
  }
  view_->Selected = rootNode;
  rootNode->Expanded = true;
  view_->SetSortType(remembered);
}

// Scans the whole map once for each node made, so the time grows with nodes times objects. The
// parent handles must form a tree, as the recursion has no other end.
void TCtrlTree::InitChildNode(int parentHandle, const std::map<int, TDataBasis*>& objects, TTreeNode* parentNode) {
  if (parentNode == nullptr) return;
  for (const auto& [handle, object] : objects) {
    if (object == nullptr || !object->IsVisible() || object->GetParentHandle() != parentHandle) continue;
    TTreeNode* node = MakeNode(parentNode, object);
    InitChildNode(object->GetHandle(), objects, node);
  }
}

TTreeNode* TCtrlTree::MakeNode(TTreeNode* parent, TDataBasis* object) {
  if (object == nullptr) return nullptr;
  const AnsiString text = object->GetName(true);
  TTreeNode* node = nullptr;
  if (parent != nullptr) {
    node = view_->Items.AddChildObject(parent, text, object);
  } else {
    view_->Items.Clear();
    view_->Selected = nullptr;
    node = view_->Items.AddObject(text, object);
  }
  setIcon(node, object);
  // Members come from the object itself, not from the handle map. The first null member ends the
  // loop even when the count promised more.
  const int members = object->HasMember(true);
  for (int i = 0; i < members; ++i) {
    TDataBasis* member = object->GetMember(i, true);
    if (member == nullptr) break;
    MakeNode(node, member);
  }
  return node;
}

void TCtrlTree::UpdateNamesAndIcon() {
  QOR_TRACE("TCtrlTree::UpdateNamesAndIcon");
  try {
    // With sorting off, a new text does not move its node while the walk is under way.
    view_->SetSortType(TTreeView::stNone);
    for (TTreeNode* node : view_->Items.InOrder()) {
      TDataBasis* object = dataOf(node);
      if (object == nullptr) continue;
      node->Text = object->GetName(true);
      setIcon(node, object);
    }
  } catch (const std::exception&) {
    // A failing object leaves the rest of the names as they were; the tree still sorts.
  }
  view_->SetSortType(TTreeView::stBoth);
}

void TCtrlTree::UpdateNodeIcon(TTreeNode* node, TDataBasis* object) {
  if (node == nullptr || object == nullptr) return;
  setIcon(node, object);
}

// Climbs from the selected node to the top. Meeting the node on the way means the selection is
// that node or lies below it, so it is cleared before the deletion frees it.
void TCtrlTree::deleteNode(TTreeNode* node) {
  for (TTreeNode* s = view_->Selected; s != nullptr; s = s->Parent()) {
    if (s == node) {
      view_->Selected = nullptr;
      break;
    }
  }
  view_->Items.Delete(node);
}

void TCtrlTree::DeleteNode(int, TDataBasis* object) {
  QOR_TRACE("TCtrlTree::DeleteNode");
  if (TTreeNode* node = GetNodeFromData(object)) deleteNode(node);
}

TTreeNode* TCtrlTree::AddChildNode2Data(TDataBasis* parent, TDataBasis* child) {
  QOR_TRACE("TCtrlTree::AddChildNode2Data");
  if (parent == nullptr) return nullptr;
  TTreeNode* parentNode = GetNodeFromData(parent);
  if (parentNode == nullptr) return nullptr;
  TTreeNode* node = MakeNode(parentNode, child);
  // MakeNode does not look for the sorted place, so the tree is sorted again once the child and
  // its members are in.
  view_->Resort();
  return node;
}

TTreeNode* TCtrlTree::GetNodeFromData(TDataBasis* object) const {
  if (object == nullptr) return nullptr;
  for (TTreeNode* node : view_->Items.InOrder()) {
    if (node->Data == object) return node;
  }
  return nullptr;
}

TDataBasis* TCtrlTree::GetSelData() const { return dataOf(view_->Selected); }

void TCtrlTree::CollapseAll() {
  for (TTreeNode* node : view_->Items.InOrder()) node->Expanded = false;
}

void TCtrlTree::ExpandAll() {
  for (TTreeNode* node : view_->Items.InOrder()) node->Expanded = true;
}

void TCtrlTree::Expand() {
  if (view_->Selected != nullptr) view_->Selected->Expand(true);
}

bool TCtrlTree::TrenneZahlenUndString(const AnsiString& text, AnsiString& front, int& number) {
  return qoredit::splitTrailingNumber(text, front, number);
}

// Compares the texts shown in the nodes, not the objects' current names, so a renamed object keeps
// its old place until its node's text is refreshed. The subtraction gives 1 when only node1 lacks
// an object, -1 when only node2 does and 0 when both do.
int TCtrlTree::Compare(TTreeNode* node1, TTreeNode* node2) const {
  TDataBasis* a = dataOf(node1);
  TDataBasis* b = dataOf(node2);
  // Nodes without an object keep their order behind those with one.
  if (a == nullptr || b == nullptr) return (a == nullptr) - (b == nullptr);
  return qoredit::compareTreeNodes(a->GetPosId(), node1->Text, b->GetPosId(), node2->Text);
}

TTreeNode* TCtrlTree::MakeGrpAdrFolder(const std::map<int, TMivoGrpAdrBasis*>& mainGroups, TDataBasis* folder) {
  QOR_TRACE("TCtrlTree::MakeGrpAdrFolder");
  if (folder == nullptr) return nullptr;
  // Added directly because MakeNode without a parent would clear the tree first.
  TTreeNode* node = view_->Items.AddObject(folder->GetName(true), folder);
  setIcon(node, folder);
  // Set even when no main group follows, so the folder counts as having children while it is still
  // empty.
  node->SetHasChildren(true);
  for (const auto& [id, group] : mainGroups) {
    if (group != nullptr) MakeNode(node, group);
  }
  return node;
}

void TCtrlTree::MakeGrpAdrNode(std::map<int, TMivoGrpAdrBasis*>& groups, TTreeNode* node) {
  QOR_TRACE("TCtrlTree::MakeGrpAdrNode");
  if (node == nullptr) return;
  // Looks at direct children only, and needs the map keyed by GetEtsId. With groups 1, 2 and 3 and
  // a child for 2, the map loses 2, and 1 and 3 get nodes; those two stay in the caller's map.
  for (int i = 0; i < node->Count(); ++i) {
    if (auto* shown = dynamic_cast<TMivoGrpAdrBasis*>(dataOf(node->Item(i)))) groups.erase(shown->GetEtsId());
  }
  for (const auto& [id, group] : groups) {
    if (group != nullptr) MakeNode(node, group);
  }
}

// The source's class name decides which cast is valid; any other kind of source yields null, which
// both callers treat as a refusal.
TDataBasis* TCtrlTree::draggedObject(TObject* sender, TObject* source) const {
  if (sender == nullptr || source == nullptr || sender->ClassName() != "TTreeView") return nullptr;
  if (source->ClassName() == "TTreeView") return dataOf(static_cast<TTreeView*>(source)->Selected);
  if (source->ClassName() == "TListView") {
    const TListItem* item = static_cast<TListView*>(source)->Selected;
    return item != nullptr ? item->Data : nullptr;
  }
  return nullptr;
}

bool TCtrlTree::DragOver(TObject* sender, TObject* source, TTreeNode* target) {
  try {
    TDataBasis* dragged = draggedObject(sender, source);
    TDataBasis* targetObject = dataOf(target);
    if (dragged == nullptr || targetObject == nullptr) return false;
    return targetObject->AllowDrop(dragged);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "TCtrlTree::DragOver");
    return false;
  }
}

void TCtrlTree::DragDrop(TObject* sender, TObject* source, TTreeNode* target) {
  QOR_TRACE("TCtrlTree::DragDrop");
  try {
    TDataBasis* dragged = draggedObject(sender, source);
    TDataBasis* targetObject = dataOf(target);
    if (dragged == nullptr || targetObject == nullptr) return;
    platform::BusyCursor busy;
    targetObject->Drop(dragged);
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "TCtrlTree::DragDrop");
  }
}

void TCtrlTree::Abgleich(TTreeView* other, bool fromOther) {
  QOR_TRACE("TCtrlTree::Abgleich");
  if (other == nullptr) return;
  view_->SetSortType(TTreeView::stNone);
  other->SetSortType(TTreeView::stNone);
  view_->Items.BeginUpdate();
  TTreeView* reference = fromOther ? other : view_;
  TDataBasis* selected = dataOf(reference->Selected);
  // Taken before Assign, since the reference may be this very tree, whose nodes are about to be
  // replaced. Objects are the keys because they outlast the nodes; of several nodes for one
  // object, the first decides.
  std::map<TDataBasis*, bool> shown;
  for (TTreeNode* node : reference->Items.InOrder()) {
    if (TDataBasis* object = dataOf(node)) shown.emplace(object, node->IsVisible());
  }
  // When both are the same view there is nothing to copy, and only expansion and selection are
  // redone.
  if (other != view_) {
    view_->Selected = nullptr;
    view_->Items.Assign(other->Items);
  }
  TTreeNode* noted = nullptr;
  const auto nodes = view_->Items.InOrder();
  // Everything is closed first, then MakeVisible opens the parents of each node that was visible.
  // A node that stood open below a closed parent therefore comes back closed.
  for (TTreeNode* node : nodes) node->Expanded = false;
  for (TTreeNode* node : nodes) {
    TDataBasis* object = dataOf(node);
    if (object == nullptr) continue;
    auto it = shown.find(object);
    if (it != shown.end() && it->second) node->MakeVisible();
    if (selected != nullptr && object == selected) noted = node;
  }
  view_->Items.EndUpdate();
  // If several nodes hold the selected object, the last one is taken; without a match the first
  // node of the tree is selected.
  view_->Selected = noted != nullptr ? noted : view_->Items.GetFirstNode();
  view_->SetSortType(TTreeView::stBoth);
  other->SetSortType(TTreeView::stBoth);
}
