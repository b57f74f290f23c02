#pragma once
// One node of a tree view's node list: a text, an untyped data pointer (the
// model object it shows), its image indexes, whether it is expanded, and its
// children in order. Nodes belong to their TTreeNodes.
#include <vector>

#include "AnsiString.h"

class TTreeNode {
 public:
  AnsiString Text;
  void* Data = nullptr;
  int ImageIndex = -1;
  int SelectedIndex = -1;
  int StateIndex = -1;
  bool Expanded = false;

  TTreeNode* Parent() const { return parent_; }
  // True when the node has children or was marked as having them (an expand
  // button before its children are loaded).
  bool HasChildren() const { return childrenMark_ || !children_.empty(); }
  void SetHasChildren(bool mark) { childrenMark_ = mark; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const { return children_.at(static_cast<std::size_t>(index)); }
  TTreeNode* getFirstChild() const { return children_.empty() ? nullptr : children_.front(); }
  // The next node under the same parent; null for the last.
  TTreeNode* getNextSibling() const;
  // The node's position under its parent (among the top-level nodes without one).
  int Index() const;
  int Level() const;
  // Whether every ancestor is expanded.
  bool IsVisible() const;
  // Expands every ancestor.
  void MakeVisible();
  // Expands (collapses) the node, and with recursive every node below it.
  void Expand(bool recursive);
  void Collapse(bool recursive);

 private:
  friend class TTreeNodes;
  TTreeNode* parent_ = nullptr;
  const std::vector<TTreeNode*>* siblings_ = nullptr;
  std::vector<TTreeNode*> children_;
  bool childrenMark_ = false;
};
