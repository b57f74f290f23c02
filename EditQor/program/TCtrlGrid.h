#pragma once
// Prepares a property grid for a window's right side and applies the user's
// grid colours, line width and column sizing. The grid belongs to its window.
class TDrawGridSE;

class TCtrlGrid {
 public:
  // Keeps the grid and prepares it (Init).
  explicit TCtrlGrid(TDrawGridSE* grid);

  // One column, one row; every wheel event scrolls by exactly one line.
  void Init();
  void LoadColor(int common, int cell, int title, int readOnly, int lineWidth);
  // A changed switch moves the active cell to (0, 0); an unchanged one only refits the cell editor.
  void LoadSize(bool autoSize, int colDefSize);

  TDrawGridSE* Grid() const { return grid_; }

 private:
  TDrawGridSE* grid_;
};
