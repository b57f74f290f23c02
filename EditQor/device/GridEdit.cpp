#include "GridEdit.h"

#include "GridController.h"
#include "TCell.h"
#include "TDataBasis.h"
#include "Trace.h"

namespace qoredit {

namespace {

// Whether the combo of the row shows the entry with that value (the entry at
// that index in a combo of plain texts).
bool showsValue(const TCell& cell, int value) {
  if (cell.ItemIndex < 0 || cell.ItemIndex >= cell.ItemCount()) return false;
  const auto& item = cell.Items[static_cast<std::size_t>(cell.ItemIndex)];
  return item.HasObject ? item.Object.Value == value : cell.ItemIndex == value;
}

}  // namespace

bool chooseInGrid(TDataBasis& object, int tag, int value) {
  QOR_TRACE("qoredit::chooseInGrid");
  platform::GridController grid([&](TDrawGridSE& g) { object.BuildInfoWindow(&g, nullptr, false, -1, -1); });
  if (!grid.choose(tag, value)) return false;
  // An object that refuses the choice keeps its value: the grid it fills anew shows the old entry.
  grid.refresh();
  const TCell* cell = grid.editor(tag);
  return cell == nullptr || cell->Kind != TCell::ctComboBox || showsValue(*cell, value);
}

}  // namespace qoredit
