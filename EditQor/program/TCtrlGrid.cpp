/*
 * Sets a grid up as a single cell and passes colours and sizing through to it, with no state but
 * the grid pointer.
 */
#include "TCtrlGrid.h"

#include "TDrawGridSE.h"
#include "Trace.h"

TCtrlGrid::TCtrlGrid(TDrawGridSE* grid) : grid_(grid) { Init(); }

void TCtrlGrid::Init() {
  QOR_TRACE("TCtrlGrid::Init");
  grid_->SetColCount(1);
  grid_->SetRowCount(1);
  // The handlers capture the grid rather than this, so they do not depend on this object staying
  // alive.
  TDrawGridSE* grid = grid_;
  grid_->OnMouseWheelDown = [grid](bool& handled) {
    grid->LineDown();
    handled = true;
  };
  grid_->OnMouseWheelUp = [grid](bool& handled) {
    grid->LineUp();
    handled = true;
  };
}

void TCtrlGrid::LoadColor(int common, int cell, int title, int readOnly, int lineWidth) {
  QOR_TRACE("TCtrlGrid::LoadColor");
  grid_->Color = common;
  grid_->CellColor = cell;
  grid_->FixedColor = title;
  grid_->ReadOnlyCellColor = readOnly;
  grid_->GridLineWidth = lineWidth;
}

void TCtrlGrid::LoadSize(bool autoSize, int colDefSize) {
  QOR_TRACE("TCtrlGrid::LoadSize");
  // Compared before the next line overwrites AutoColWidth; afterwards the two would always be
  // equal.
  const bool unchanged = autoSize == grid_->AutoColWidth;
  grid_->AutoColWidth = autoSize;
  grid_->DefaultColWidth = autoSize ? 1 : colDefSize;
  if (unchanged) {
    grid_->ResizeAktivFeld();
  } else {
    grid_->SetActiveCell(0, 0);
  }
}
