#pragma once
// The grid's in-place combo box: the entries of its cell and the selection
// the user made.
#include <vector>

#include "TCell.h"
#include "TObject.h"

class TDrawGridSEComboBox : public TObject {
 public:
  TDrawGridSEComboBox() = default;
  explicit TDrawGridSEComboBox(const TCell& cell) : Items(cell.Items), ItemIndex(cell.ItemIndex) {}

  AnsiString ClassName() const override { return "TDrawGridSEComboBox"; }

  // The value of the selected entry; false (value unchanged) when nothing is
  // selected or the entry carries no value.
  bool ItemValue(int& value) const;

  std::vector<TCell::TItem> Items;
  int ItemIndex = -1;
};
