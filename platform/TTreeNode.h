#pragma once
// One node of a tree view's node list: a text, an untyped data pointer (the
// model object it shows) and its children in order. Nodes belong to their
// TTreeNodes.
#include <vector>

#include "AnsiString.h"

class TTreeNode {
 public:
  AnsiString Text;
  void* Data = nullptr;

  TTreeNode* Parent() const { return parent_; }
  bool HasChildren() const { return !children_.empty(); }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  TTreeNode* getFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  // The next node under the same parent; null for the last.
  TTreeNode* getNextSibling() const;

 private:
  friend class TTreeNodes;
  TTreeNode* parent_ = nullptr;
  const std::vector<TTreeNode*>* siblings_ = nullptr;
  std::vector<TTreeNode*> children_;
};
