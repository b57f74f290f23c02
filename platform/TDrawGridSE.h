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

  // Removes every cell and leaves one empty row with no active cell; column
  // count, properties and events stay.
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

  // The active cell and whether its in-place editor is up: SetActiveCell
  // activates a cell with its editor, DeleteZellenKomponente removes the
  // editor (harmless without one) and GetActiveCell answers the cell and
  // true only while the editor is up.
  bool GetActiveCell(int& col, int& row) const;
  void SetActiveCell(int col, int row);
  void DeleteZellenKomponente() { editorUp_ = false; }
  // Fits the active cell's editor to changed column widths: the cell stays,
  // pulled back into the grid when the grid shrank under it.
  void ResizeAktivFeld();

  // Repainting is held while at least one update bracket is open.
  void BeginUpdate() { ++updateDepth_; }
  void EndUpdate() { updateDepth_ = updateDepth_ > 0 ? updateDepth_ - 1 : 0; }
  int UpdateDepth() const { return updateDepth_; }

  // Scrolling by lines: the first row shown.
  int TopRow() const { return topRow_; }
  void LineDown() { topRow_ = topRow_ + 1 < GetRowCount() ? topRow_ + 1 : topRow_; }
  void LineUp() { topRow_ = topRow_ > 0 ? topRow_ - 1 : 0; }
  void SetTopRow(int row) { topRow_ = row < 0 ? 0 : (row >= GetRowCount() ? GetRowCount() - 1 : row); }

  int Tag = 0;
  bool Visible = true;
  bool Enabled = true;
  bool DoubleBuffered = false;
  // Colours as the settings store them (0x00BBGGRR, a set top bit a system colour).
  int Color = 0;
  int FixedColor = 0;
  int CellColor = 0;
  int ReadOnlyCellColor = 0;
  int GridLineWidth = 1;
  int DefaultColWidth = 64;
  // On: the view fits the columns to their contents and DefaultColWidth is not used.
  bool AutoColWidth = true;
  int FixedCols = 0;
  bool VertLines = false;
  bool HorzLines = false;
  bool Focused = false;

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
  // Drops the handlers of the cell editors (edit, combo box, spin edit,
  // ellipsis, check box, leaving a cell and the grid), so that a new content
  // binds only its own.
  void UnbindEditorEvents() {
    OnGridEditChange = nullptr;
    OnGridComboBoxChange = nullptr;
    OnGridSpinEditChange = nullptr;
    OnGridEllipseClick = nullptr;
    OnGridEnterCheckBox = nullptr;
    OnGridExitCell = nullptr;
    OnGridExit = nullptr;
  }
  // The mouse wheel, once per wheel event; handled true keeps the grid's own scrolling out.
  std::function<void(bool& handled)> OnMouseWheelDown;
  std::function<void(bool& handled)> OnMouseWheelUp;

 private:
  struct Slot {
    bool set = false;
    TCell cell;
  };
  std::vector<std::vector<Slot>> rows_ = std::vector<std::vector<Slot>>(1);
  int colCount_ = 2;
  int activeCol_ = -1;
  int activeRow_ = -1;
  bool editorUp_ = false;
  int updateDepth_ = 0;
  int topRow_ = 0;
};
