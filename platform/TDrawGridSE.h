#pragma once
// The property grid (the maker's mivogrid) as data: rows of cells, the tag of
// the grid, and the events that the shown model object binds. A view renders
// it, runs the in-place editors and raises the events; nothing here draws.
//
// Like the draw grid it stands in for, the grid always has at least one row:
// a cleared grid has one empty row, which the first row of an object fills.
#include <functional>
#include <vector>

#include "TCell.h"
#include "TObject.h"

class TDrawGridSE;

// Sender: the in-place editor (a TDrawGridSEComboBox, TZvSpinEdit, TDrawGridSEEdit ...).
using TGridCellEvent = std::function<void(TObject* sender, TCell& cell, int col, int row)>;
using TGridEditorEvent = std::function<void(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row)>;
using TGridSpinLimitEvent =
    std::function<void(TDrawGridSE* grid, TObject* editor, TCell& cell, int col, int row, double value)>;
using TGridGroupTitleEvent = std::function<void(TObject* sender, TCell& cell, int col, int row, int extra)>;

class TDrawGridSE : public TObject {
 public:
  TDrawGridSE() = default;
  AnsiString ClassName() const override { return "TDrawGridSE"; }

  // Removes every cell and leaves one empty row; column count and events stay.
  void Clear();
  int GetRowCount() const { return static_cast<int>(rows_.size()); }
  // Fewer than one row is taken as one; rows beyond the new count lose their cells.
  void SetRowCount(int count);
  int GetColCount() const { return colCount_; }
  void SetColCount(int count) { colCount_ = count < 1 ? 1 : count; }
  // Stores a copy of the cell. Throws Exception for a negative column or a
  // row outside the grid; a column beyond the column count is kept but not shown.
  void SetCell(int col, int row, const TCell& cell);
  // The cell stored there, null when none was.
  const TCell* GetCell(int col, int row) const;
  TCell* GetCell(int col, int row);

  int Tag = 0;
  bool Visible = true;

  TGridCellEvent OnGridEditChange;
  TGridCellEvent OnGridComboBoxChange;
  TGridCellEvent OnGridSpinEditChange;
  TGridCellEvent OnGridEllipseClick;
  TGridCellEvent OnGridEnterCheckBox;
  TGridCellEvent OnGridEnterCell;
  TGridEditorEvent OnGridExitCell;
  TGridEditorEvent OnGridExit;
  TGridSpinLimitEvent OnGridSpinEditOverflow;
  TGridSpinLimitEvent OnGridSpinEditUnderflow;
  TGridGroupTitleEvent OnGridGroupTitleClick;

 private:
  struct Slot {
    bool set = false;
    TCell cell;
  };
  std::vector<std::vector<Slot>> rows_ = std::vector<std::vector<Slot>>(1);
  int colCount_ = 2;
};
