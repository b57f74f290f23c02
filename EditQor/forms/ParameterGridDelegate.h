#pragma once
// The property grid's in-place editors and drawing: a line edit for edit
// cells, a combo box, a spin box, a text with a "..." button for ellipsis
// cells; group titles drawn with their open or closed mark; cell lines of
// the grid's line width. An editor's result goes to the callbacks, which
// hand it to the core (the grid itself never changes a cell).
#include <QStyledItemDelegate>

class QKeyEvent;
#include <functional>
#include <optional>

#include "AnsiString.h"
#include "TDrawGridSE.h"

namespace qorforms {

// The keys that open a cell's editor (Enter, Space, F2, Alt+Down); on a "..." cell they open its dialog.
bool opensEllipsisDialog(const QKeyEvent& key);

// ended: the user took the value with Enter, which ends the editor.
struct GridEdits {
  std::function<void(int row, int itemIndex)> choose;
  std::function<void(int row, double value, bool ended)> spin;
  std::function<void(int row, const AnsiString& text, bool ended)> edit;
  std::function<void(int row)> ellipsis;
};

class ParameterGridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  ParameterGridDelegate(TDrawGridSE& grid, GridEdits edits, QObject* parent = nullptr);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  // An editor that goes takes its open list with it at once.
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
  // What the user typed into a text or number cell's editor, not yet taken; none for another editor or one that
  // shows the value it was given.
  static std::optional<QString> typedInto(const QWidget* editor);
  // The editor shows what the user had typed into it; its value stays the one it was given until the user takes it.
  static void showTyped(QWidget* editor, const QString& typed);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  TDrawGridSE& grid_;
  GridEdits edits_;
};

}  // namespace qorforms
