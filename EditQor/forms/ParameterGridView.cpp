#include "ParameterGridView.h"

#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include "ParameterGridModel.h"
#include "TCell.h"

namespace qorforms {

ParameterGridView::ParameterGridView(QWidget* parent) : QTableView(parent) {
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void ParameterGridView::showFromRow(int row) { verticalScrollBar()->setValue(row); }

void ParameterGridView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0 || !onWheel) {
    QTableView::wheelEvent(event);
    return;
  }
  onWheel(delta < 0);
  if (topRow) showFromRow(topRow());
  event->accept();
}

void ParameterGridView::mousePressEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  if (index.isValid() && event->button() == Qt::LeftButton &&
      index.data(ParameterGridModel::CellKindRole).toInt() == TCell::ctGroupTitle && onTitleClick) {
    setCurrentIndex(index);
    onTitleClick(index.row());
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
}

void ParameterGridView::spanGroupTitles() {
  clearSpans();
  QAbstractItemModel* grid = model();
  if (grid == nullptr || grid->columnCount() < 2) return;
  for (int row = 0; row < grid->rowCount(); ++row) {
    if (grid->index(row, 0).data(ParameterGridModel::CellKindRole).toInt() != TCell::ctGroupTitle) continue;
    bool alone = true;
    for (int col = 1; col < grid->columnCount() && alone; ++col) {
      alone = grid->index(row, col).data(Qt::DisplayRole).toString().trimmed().isEmpty();
    }
    if (alone) setSpan(row, 0, 1, grid->columnCount());
  }
}

}  // namespace qorforms
