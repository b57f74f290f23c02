#pragma once
// The parameter grid's table: one row per wheel event (the core moves the
// grid's first row), a click on a group title opens or closes it, Tab goes
// from value cell to value cell, and the editor keys on a "..." cell open
// its dialog.
#include <QBasicTimer>
#include <QPersistentModelIndex>
#include <QTableView>
#include <functional>

namespace qorforms {

class ParameterGridView : public QTableView {
  Q_OBJECT

 public:
  explicit ParameterGridView(QWidget* parent = nullptr);

  std::function<void(bool down)> onWheel;
  std::function<int()> topRow;
  std::function<void(int row)> onTitleClick;
  std::function<void(int row)> onEllipsis;
  using QTableView::edit;
  // Opens the cell's editor (nothing for a cell without one).
  void openEditor(const QModelIndex& index);
  // The same where the keys are elsewhere now (another window has them): the editor gets them when they come back.
  void openEditorWhateverHasTheKeys(const QModelIndex& index);
  // Ends the open cell editor, its value taken.
  void endEditor();
  // Makes the cell the current one without opening its editor.
  void setCurrentWithoutEditor(const QModelIndex& index);
  // Scrolls so that the row is the first one shown.
  void showFromRow(int row);
  // A group title whose row has nothing else reads across the whole row.
  void spanGroupTitles();

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  bool noEditorOnCurrent_ = false;
  // A click on the current cell: its editor opens after the double-click interval, while the cell is still the
  // current one.
  QBasicTimer clickedEditor_;
  QPersistentModelIndex clicked_;
  bool doubleClicked_ = false;
};

}  // namespace qorforms
