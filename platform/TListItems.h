#pragma once
// The items of a list view, in order.
#include <deque>

#include "TListItem.h"

class TListItems {
 public:
  // Appends an empty item; the reference stays valid until Clear.
  TListItem& Add();
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Throws Exception for an index outside the list.
  TListItem& Item(int index);
  const TListItem& Item(int index) const;

 private:
  std::deque<TListItem> items_;
};
