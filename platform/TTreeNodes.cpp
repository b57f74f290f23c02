#include "TTreeNodes.h"

#include <algorithm>

TTreeNode* TTreeNode::getNextSibling() const {
  if (!siblings_) return nullptr;
  auto it = std::find(siblings_->begin(), siblings_->end(), this);
  if (it == siblings_->end() || ++it == siblings_->end()) return nullptr;
  return *it;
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
  node->siblings_ = &list;
  return node;
}

void TTreeNodes::Clear() {
  top_.clear();
  nodes_.clear();
}
