/*
 * Stores the grid's cells row by row, together with the active cell and the scroll position. A row
 * is only as long as the highest column stored in it, and a flag in each slot tells a stored cell
 * from a gap.
 */
#include "TDrawGridSE.h"

#include "Exception.h"

void TDrawGridSE::Clear() {
  rows_.clear();
  rows_.resize(1);
  activeCol_ = activeRow_ = -1;
  editorUp_ = false;
  topRow_ = 0;
}

void TDrawGridSE::SetRowCount(int count) {
  rows_.resize(static_cast<std::size_t>(count < 1 ? 1 : count));
  // Only the scroll position follows here; the active cell stays until ResizeAktivFeld pulls it
  // back.
  if (topRow_ >= GetRowCount()) topRow_ = GetRowCount() - 1;
}

bool TDrawGridSE::GetActiveCell(int& col, int& row) const {
  // Both are written even when the result is false; after Clear they are -1.
  col = activeCol_;
  row = activeRow_;
  return editorUp_ && activeCol_ >= 0 && activeRow_ >= 0;
}

void TDrawGridSE::SetActiveCell(int col, int row) {
  activeCol_ = col < 0 ? 0 : col;
  activeRow_ = row < 0 ? 0 : row;
  editorUp_ = true;
  ResizeAktivFeld();
}

void TDrawGridSE::ResizeAktivFeld() {
  if (activeCol_ < 0 || activeRow_ < 0) return;
  // With two columns, an active column 5 becomes 1.
  if (activeCol_ >= colCount_) activeCol_ = colCount_ - 1;
  if (activeRow_ >= GetRowCount()) activeRow_ = GetRowCount() - 1;
}

void TDrawGridSE::SetCell(int col, int row, const TCell& cell) {
  if (col < 0 || row < 0 || row >= GetRowCount()) {
    throw Exception("TDrawGridSE::SetCell: cell (" + IntToStr(col) + ", " + IntToStr(row) + ") is outside the grid");
  }
  auto& cells = rows_[static_cast<std::size_t>(row)];
  // Growing the row can move its cells, so pointers from an earlier GetCell into this row must not
  // be kept.
  if (static_cast<std::size_t>(col) >= cells.size()) cells.resize(static_cast<std::size_t>(col) + 1);
  cells[static_cast<std::size_t>(col)] = Slot{true, cell};
}

const TCell* TDrawGridSE::GetCell(int col, int row) const {
  if (col < 0 || row < 0 || row >= GetRowCount()) return nullptr;
  const auto& cells = rows_[static_cast<std::size_t>(row)];
  if (static_cast<std::size_t>(col) >= cells.size() || !cells[static_cast<std::size_t>(col)].set) return nullptr;
  return &cells[static_cast<std::size_t>(col)].cell;
}

TCell* TDrawGridSE::GetCell(int col, int row) {
  return const_cast<TCell*>(static_cast<const TDrawGridSE*>(this)->GetCell(col, row));
}
