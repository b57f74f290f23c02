/*
 * Finds rows by tag and calls the grid's event handlers for them. Column 0 holds the caption with
 * the tag and column 1 the editor cell, which editor() looks up for the actions on cells. An
 * action refills the grid before the lookup, so the cell it passes on belongs to the present rows.
 * It then checks the cell's kind, sets up an editor object on the cell where the event takes one,
 * and raises the event.
 */
#include "GridController.h"

#include <utility>

#include "TDrawGridSEComboBox.h"
#include "TDrawGridSEEdit.h"
#include "TZvSpinEdit.h"

namespace platform {

GridController::GridController(Fill fill) : fill_(std::move(fill)) { refresh(); }

void GridController::refresh() {
  grid.Clear();
  if (fill_) fill_(grid);
}

std::vector<int> GridController::rowTags() const {
  std::vector<int> tags;
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    if (const TCell* c = grid.GetCell(0, row)) tags.push_back(c->Tag);
  }
  return tags;
}

TCell* GridController::editor(int tag, int* rowOut) {
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    const TCell* caption = grid.GetCell(0, row);
    TCell* cell = grid.GetCell(1, row);
    // Group titles are passed over, so a title with the same tag does not hide the row. The first
    // match wins.
    if (caption == nullptr || cell == nullptr || caption->Kind == TCell::ctGroupTitle || caption->Tag != tag) continue;
    if (rowOut != nullptr) *rowOut = row;
    return cell;
  }
  return nullptr;
}

bool GridController::choose(int tag, int value) {
  refresh();
  int row = 0;
  TCell* cell = editor(tag, &row);
  if (cell == nullptr || (cell->Kind != TCell::ctComboBox && cell->Kind != TCell::ctComboBoxImage)) return false;
  TDrawGridSEComboBox combo(*cell);
  combo.ItemIndex = -1;
  for (std::size_t i = 0; i < combo.Items.size(); ++i) {
    const auto& item = combo.Items[i];
    // With value 2, an entry that has an object matches when that object's value is 2, wherever it
    // stands; a plain text matches at index 2, the third entry.
    if (item.HasObject ? item.Object.Value == value : static_cast<int>(i) == value) {
      combo.ItemIndex = static_cast<int>(i);
      break;
    }
  }
  if (combo.ItemIndex < 0) return false;
  if (grid.OnGridComboBoxChange) grid.OnGridComboBoxChange(&combo, *cell, 1, row);
  // True says that the entry was found, even when no handler is set.
  return true;
}

bool GridController::leave(int tag, double value) {
  refresh();
  int row = 0;
  TCell* cell = editor(tag, &row);
  if (cell == nullptr || cell->Kind != TCell::ctSpinEdit) return false;
  TZvSpinEdit spin(*cell);
  spin.RemoveUpDown();
  // The position takes the whole part alone: 2.75 gives 2, while FloatValue carries 2.75 to the
  // handler.
  spin.SetPosition(static_cast<short>(value));
  spin.FloatValue = value;
  if (grid.OnGridExitCell) grid.OnGridExitCell(&grid, &spin, *cell, 1, row);
  return true;
}

bool GridController::type(int tag, const AnsiString& text) {
  refresh();
  int row = 0;
  TCell* cell = editor(tag, &row);
  if (cell == nullptr || cell->Kind != TCell::ctEdit) return false;
  TDrawGridSEEdit edit(*cell);
  edit.Text = text;
  if (grid.OnGridExitCell) grid.OnGridExitCell(&grid, &edit, *cell, 1, row);
  return true;
}

bool GridController::clickEllipsis(int tag) {
  refresh();
  int row = 0;
  TCell* cell = editor(tag, &row);
  if (cell == nullptr || cell->Kind != TCell::ctEllipse) return false;
  if (grid.OnGridEllipseClick) grid.OnGridEllipseClick(&grid, *cell, 1, row);
  return true;
}

bool GridController::clickTitle(int tag) {
  refresh();
  for (int row = 0; row < grid.GetRowCount(); ++row) {
    TCell* cell = grid.GetCell(0, row);
    if (cell != nullptr && cell->Kind == TCell::ctGroupTitle && cell->Tag == tag) {
      if (grid.OnGridGroupTitleClick) {
        grid.OnGridGroupTitleClick(nullptr, *cell, 0, row, 0);
        grid.OnGridGroupTitleClick(nullptr, *cell, 0, row, 0);
      }
      return true;
    }
  }
  return false;
}

}  // namespace platform
