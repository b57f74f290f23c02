/*
 * Appends items and looks them up behind a bounds check.
 */
#include "TListItems.h"

#include "Exception.h"

TListItem& TListItems::Add() { return items_.emplace_back(); }

const TListItem& TListItems::Item(int index) const {
  if (index < 0 || index >= Count()) throw Exception("List index out of bounds (" + IntToStr(index) + ")");
  return items_[static_cast<std::size_t>(index)];
}

TListItem& TListItems::Item(int index) {
  // The const overload checks the index; casting const away is allowed because this object is
  // non-const.
  return const_cast<TListItem&>(static_cast<const TListItems*>(this)->Item(index));
}
