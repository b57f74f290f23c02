#include "ParameterGridView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>

#include "ParameterGridDelegate.h"
#include "ParameterGridModel.h"
#include "TCell.h"

namespace qorforms {

ParameterGridView::ParameterGridView(QWidget* parent) : QTableView(parent) {
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

void ParameterGridView::showFromRow(int row) { verticalScrollBar()->setValue(row); }

bool ParameterGridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // A click on the current cell opens its editor once no double-click has followed: by then the cell may be gone
  // (another node's rows, or none), and the editor is for the cell clicked or for none. Any other start of an
  // editor ends the wait.
  if (trigger == SelectedClicked) {
    const bool afterDoubleClick = doubleClicked_;
    doubleClicked_ = false;
    // The release that ends a double-click is no click of its own.
    if (afterDoubleClick || !(editTriggers() & SelectedClicked) || !index.isValid()) return false;
    clicked_ = index;
    clickedEditor_.start(QApplication::doubleClickInterval(), this);
    return true;
  }
  clickedEditor_.stop();
  doubleClicked_ = trigger == DoubleClicked;
  // A cell made current from elsewhere (Tab in the tree) opens no editor: the focus stays where the user is.
  if (trigger == CurrentChanged && !hasFocus() && !isAncestorOf(QApplication::focusWidget())) return false;
  if (trigger == CurrentChanged && noEditorOnCurrent_) return false;
  return QTableView::edit(index, trigger, event);
}

void ParameterGridView::timerEvent(QTimerEvent* event) {
  if (event->timerId() != clickedEditor_.timerId()) {
    QTableView::timerEvent(event);
    return;
  }
  clickedEditor_.stop();
  if (clicked_.isValid() && clicked_ == currentIndex()) QTableView::edit(clicked_, AllEditTriggers, nullptr);
}

void ParameterGridView::openEditor(const QModelIndex& index) {
  if (index.isValid()) edit(index, CurrentChanged, nullptr);
}

void ParameterGridView::openEditorWhateverHasTheKeys(const QModelIndex& index) {
  if (!index.isValid() || indexWidget(index) != nullptr) return;
  clickedEditor_.stop();
  doubleClicked_ = false;
  QTableView::edit(index, AllEditTriggers, nullptr);
}

void ParameterGridView::endEditor() {
  const QModelIndex current = currentIndex();
  QWidget* editor = current.isValid() ? indexWidget(current) : nullptr;
  if (editor == nullptr) return;
  commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ParameterGridView::setCurrentWithoutEditor(const QModelIndex& index) {
  const bool was = noEditorOnCurrent_;
  noEditorOnCurrent_ = true;
  setCurrentIndex(index);
  noEditorOnCurrent_ = was;
}

QModelIndex ParameterGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  QAbstractItemModel* grid = model();
  if ((action != MoveNext && action != MovePrevious) || grid == nullptr || grid->columnCount() < 2) {
    return QTableView::moveCursor(action, modifiers);
  }
  // Tab and Shift+Tab go round the cells a value can be entered in; the names are read, not visited.
  const int rows = grid->rowCount();
  const int step = action == MoveNext ? 1 : -1;
  const QModelIndex current = currentIndex();
  int row = current.isValid() ? current.row() : (step > 0 ? -1 : rows);
  for (int i = 0; i < rows; ++i) {
    row = (row + step + rows) % rows;
    const QModelIndex value = grid->index(row, 1);
    if (!isRowHidden(row) && (grid->flags(value) & Qt::ItemIsEditable)) return value;
  }
  return current;
}

void ParameterGridView::keyPressEvent(QKeyEvent* event) {
  // Without its editor up, a "..." cell still opens its dialog for the keys that open an editor.
  const QModelIndex current = currentIndex();
  if (onEllipsis && opensEllipsisDialog(*event) && current.isValid() &&
      (model()->flags(current) & Qt::ItemIsEditable) &&
      current.data(ParameterGridModel::CellKindRole).toInt() == TCell::ctEllipse) {
    onEllipsis(current.row());
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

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
