#pragma once
// The node list of a tree view: owns every node and keeps the top-level
// nodes in order.
#include <functional>
#include <memory>
#include <vector>

#include "TTreeNode.h"

class TTreeNodes {
 public:
  // Negative: the first node goes first.
  using Compare = std::function<int(TTreeNode*, TTreeNode*)>;

  TTreeNodes() = default;
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  // All nodes, at every level.
  int Count() const { return static_cast<int>(nodes_.size()); }
  TTreeNode* GetFirstNode() const { return top_.empty() ? nullptr : top_.front(); }
  int TopCount() const { return static_cast<int>(top_.size()); }
  TTreeNode* Top(int index) const { return top_.at(static_cast<std::size_t>(index)); }
  // A new top-level node after the last one.
  TTreeNode* AddObject(const AnsiString& text, void* data);
  // A new last child of the parent (a top-level node when the parent is null).
  TTreeNode* AddChildObject(TTreeNode* parent, const AnsiString& text, void* data);
  // Removes the node with its subtree; a node of another list is left alone.
  void Delete(TTreeNode* node);
  void Clear();
  // Every node in index order: each node before its children, children in order.
  std::vector<TTreeNode*> InOrder() const;
  // Sorts the children of every node and the top level; nodes that compare
  // equal keep their order.
  void CustomSort(const Compare& compare);
  // Makes this list a copy of the other: texts, data, images and expansion.
  void Assign(const TTreeNodes& other);

  // Repainting is held while at least one update bracket is open.
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate() { updateDepth_ = updateDepth_ > 0 ? updateDepth_ - 1 : 0; }
  int UpdateDepth() const { return updateDepth_; }

  // Called before nodes go (Delete, Clear, Assign) and once they have gone:
  // a view that holds nodes lets go of them before they are freed.
  std::function<void()> OnRemoving;
  std::function<void()> OnRemoved;

 private:
  std::vector<std::unique_ptr<TTreeNode>> nodes_;
  std::vector<TTreeNode*> top_;
  int updateDepth_ = 0;
};
