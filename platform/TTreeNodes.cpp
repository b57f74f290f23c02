/*
 * Implements tree navigation and the list that owns the nodes. Ownership is flat: nodes_ holds
 * every node in creation order, while top_ and each node's children_ hold plain pointers that give
 * the visible order. A node also points to the vector it sits in, so sibling and index lookups
 * search that vector. Whatever adds or removes nodes must keep these structures in step, and
 * removal is bracketed by OnRemoving and OnRemoved.
 */
#include "TTreeNodes.h"

#include <algorithm>
#include <unordered_set>

TTreeNode* TTreeNode::getNextSibling() const {
  if (!siblings_) return nullptr;
  // The position is searched for on each call, not stored, so it stays right after sorting or
  // deleting, at a cost that grows with the number of siblings.
  auto it = std::find(siblings_->begin(), siblings_->end(), this);
  if (it == siblings_->end() || ++it == siblings_->end()) return nullptr;
  return *it;
}

int TTreeNode::Index() const {
  if (!siblings_) return -1;
  auto it = std::find(siblings_->begin(), siblings_->end(), this);
  return it == siblings_->end() ? -1 : static_cast<int>(it - siblings_->begin());
}

int TTreeNode::Level() const {
  int level = 0;
  for (const TTreeNode* p = parent_; p != nullptr; p = p->parent_) ++level;
  return level;
}

bool TTreeNode::IsVisible() const {
  for (const TTreeNode* p = parent_; p != nullptr; p = p->parent_) {
    if (!p->Expanded) return false;
  }
  return true;
}

void TTreeNode::MakeVisible() {
  for (TTreeNode* p = parent_; p != nullptr; p = p->parent_) p->Expanded = true;
}

void TTreeNode::Expand(bool recursive) {
  Expanded = true;
  if (recursive) {
    for (TTreeNode* c : children_) c->Expand(true);
  }
}

void TTreeNode::Collapse(bool recursive) {
  Expanded = false;
  if (recursive) {
    for (TTreeNode* c : children_) c->Collapse(true);
  }
}

TTreeNode* TTreeNodes::AddObject(const AnsiString& text, void* data) { return AddChildObject(nullptr, text, data); }

TTreeNode* TTreeNodes::AddChildObject(TTreeNode* parent, const AnsiString& text, void* data) {
  nodes_.push_back(std::make_unique<TTreeNode>());
  TTreeNode* node = nodes_.back().get();
  node->Text = text;
  node->Data = data;
  node->parent_ = parent;
  std::vector<TTreeNode*>& list = parent ? parent->children_ : top_;
  list.push_back(node);
  // The address of the vector stays valid although nodes_ may reallocate, because each node has
  // its own heap allocation and the list cannot be copied.
  node->siblings_ = &list;
  return node;
}

void TTreeNodes::Delete(TTreeNode* node) {
  if (node == nullptr) return;
  // Compares addresses only, so a pointer this list does not own is never dereferenced and
  // triggers no callback.
  auto owned = std::find_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return n.get() == node; });
  if (owned == nodes_.end()) return;
  if (OnRemoving) OnRemoving();
  // Collects the whole subtree first, since nodes_ is flat and freeing a parent would not free its
  // children.
  std::unordered_set<const TTreeNode*> gone;
  std::vector<TTreeNode*> stack{node};
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    gone.insert(n);
    stack.insert(stack.end(), n->children_.begin(), n->children_.end());
  }
  // Unlinking must come before the erase below, which frees the node whose parent_ is read here.
  std::vector<TTreeNode*>& list = node->parent_ ? node->parent_->children_ : top_;
  list.erase(std::find(list.begin(), list.end(), node));
  std::erase_if(nodes_, [&](const auto& n) { return gone.count(n.get()) != 0; });
  if (OnRemoved) OnRemoved();
}

void TTreeNodes::Clear() {
  if (nodes_.empty()) return;
  if (OnRemoving) OnRemoving();
  top_.clear();
  nodes_.clear();
  if (OnRemoved) OnRemoved();
}

std::vector<TTreeNode*> TTreeNodes::InOrder() const {
  std::vector<TTreeNode*> out;
  out.reserve(nodes_.size());
  // Pushed in reverse so the first node is popped first. For A with children B and C, followed by
  // D, the result is A, B, C, D.
  std::vector<TTreeNode*> stack(top_.rbegin(), top_.rend());
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    stack.insert(stack.end(), n->children_.rbegin(), n->children_.rend());
  }
  return out;
}

void TTreeNodes::CustomSort(const Compare& compare) {
  if (!compare) return;
  auto less = [&](TTreeNode* a, TTreeNode* b) { return compare(a, b) < 0; };
  std::stable_sort(top_.begin(), top_.end(), less);
  // Only pointers move within each vector, so siblings_ and parent_ remain correct.
  for (const auto& n : nodes_) std::stable_sort(n->children_.begin(), n->children_.end(), less);
}

void TTreeNodes::Assign(const TTreeNodes& other) {
  // Without this test, Clear would destroy the nodes about to be copied.
  if (&other == this) return;
  Clear();
  std::vector<std::pair<const TTreeNode*, TTreeNode*>> stack;
  for (auto it = other.top_.rbegin(); it != other.top_.rend(); ++it) stack.emplace_back(*it, nullptr);
  while (!stack.empty()) {
    auto [from, parent] = stack.back();
    stack.pop_back();
    // Parents are created before their children, and the reversed pushes let this append keep
    // sibling order. Data is copied as a pointer, so both lists refer to the same objects.
    TTreeNode* copy = AddChildObject(parent, from->Text, from->Data);
    copy->ImageIndex = from->ImageIndex;
    copy->SelectedIndex = from->SelectedIndex;
    copy->StateIndex = from->StateIndex;
    copy->Expanded = from->Expanded;
    copy->childrenMark_ = from->childrenMark_;
    for (auto it = from->children_.rbegin(); it != from->children_.rend(); ++it) stack.emplace_back(*it, copy);
  }
}
