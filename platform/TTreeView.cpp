/*
 * Sorts through OnCompare; while that is unset, the order stays as it is.
 */
#include "TTreeView.h"

void TTreeView::SetSortType(TSortType type) {
  const bool changed = type != sortType_;
  sortType_ = type;
  if (changed) Resort();
}

void TTreeView::Resort() {
  if (sortType_ != stNone) Items.CustomSort(OnCompare);
}
