#include "TDrawGridSE.h"

#include "Exception.h"

void TDrawGridSE::Clear() {
  rows_.clear();
  rows_.resize(1);
}

void TDrawGridSE::SetRowCount(int count) { rows_.resize(static_cast<std::size_t>(count < 1 ? 1 : count)); }

void TDrawGridSE::SetCell(int col, int row, const TCell& cell) {
  if (col < 0 || row < 0 || row >= GetRowCount()) {
    throw Exception("TDrawGridSE::SetCell: cell (" + IntToStr(col) + ", " + IntToStr(row) + ") is outside the grid");
  }
  auto& cells = rows_[static_cast<std::size_t>(row)];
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
