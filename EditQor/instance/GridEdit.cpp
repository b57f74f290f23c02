/*
 * Makes a choice in one of an object's combo boxes by way of a grid that exists just for the call.
 * The object fills the grid, the row is found by its caption's tag, and the change goes through
 * the grid's own handler.
 */
#include "GridEdit.h"

#include "TCell.h"
#include "TDataBasis.h"
#include "TDrawGridSEComboBox.h"
#include "Trace.h"

namespace qoredit {

bool chooseInGrid(TDataBasis& object, int tag, int value) {
  QOR_TRACE("qoredit::chooseInGrid");
  TDrawGridSE grid;
  object.BuildInfoWindow(&grid, nullptr, false, -1, -1);
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    const TCell* caption = grid.GetCell(0, row);
    TCell* cell = grid.GetCell(1, row);
    if (caption == nullptr || cell == nullptr || caption->Kind == TCell::ctGroupTitle || caption->Tag != tag ||
        cell->Kind != TCell::ctComboBox) {
      continue;
    }
    TDrawGridSEComboBox combo(*cell);
    // Cleared so that a value missing from the list shows below as -1.
    combo.ItemIndex = -1;
    for (std::size_t i = 0; i < combo.Items.size(); ++i) {
      const auto& item = combo.Items[i];
      // An item with an object matches by its value, one without by its position: there, value 2
      // picks the third item.
      if (item.HasObject ? item.Object.Value == value : static_cast<int>(i) == value) {
        combo.ItemIndex = static_cast<int>(i);
        break;
      }
    }
    if (combo.ItemIndex < 0) return false;
    grid.OnGridComboBoxChange(&combo, *cell, 1, row);
    return true;
  }
  return false;
}

}  // namespace qoredit
