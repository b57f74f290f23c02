/*
 * Turns the current selection into the number its entry carries, leaving the output untouched on
 * failure.
 */
#include "TDrawGridSEComboBox.h"

bool TDrawGridSEComboBox::ItemValue(int& value) const {
  if (ItemIndex < 0 || static_cast<std::size_t>(ItemIndex) >= Items.size()) return false;
  const TCell::TItem& item = Items[static_cast<std::size_t>(ItemIndex)];
  if (!item.HasObject) return false;
  value = item.Object.Value;
  return true;
}
