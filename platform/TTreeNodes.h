#pragma once
// The node list of a tree view: owns every node and keeps the top-level
// nodes in order.
#include <memory>
#include <vector>

#include "TTreeNode.h"

class TTreeNodes {
 public:
  TTreeNodes() = default;
  TTreeNodes(const TTreeNodes&) = delete;
  TTreeNodes& operator=(const TTreeNodes&) = delete;

  // All nodes, at every level.
  int Count() const { return static_cast<int>(nodes_.size()); }
  TTreeNode* GetFirstNode() const { return top_.empty() ? nullptr : top_.front(); }
  // A new top-level node after the last one.
  TTreeNode* AddObject(const AnsiString& text, void* data);
  // A new last child of the parent (a top-level node when the parent is null).
  TTreeNode* AddChildObject(TTreeNode* parent, const AnsiString& text, void* data);
  void Clear();

 private:
  std::vector<std::unique_ptr<TTreeNode>> nodes_;
  std::vector<TTreeNode*> top_;
};
