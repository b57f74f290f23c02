#pragma once
// What the configuration window's tree and list models share: the core's
// nodes or items drawn by caption and icon, a reset after every change of
// them, and the drag and drop that the core decides (a drag names the core's
// tree or list it comes from; a drop onto a node or item goes to the core).
#include <QIcon>
#include <QMimeData>
#include <QStringList>

#include "AnsiString.h"
#include "DragDrop.h"
#include "QorIcons.h"
#include "QtText.h"

namespace qorforms {

template <class Base>
class CoreItemModel : public Base {
 public:
  CoreItemModel(TObject* dragSource, DropRules rules, QObject* parent)
      : Base(parent), dragDrop_(dragSource, std::move(rules)) {}

  // The core's nodes or items changed: every index is new.
  void reload() {
    this->beginResetModel();
    this->endResetModel();
  }
  // The core's nodes or items are about to be freed: the views drop every
  // index now and ask again after released(), when they have gone.
  void releasing() { this->beginResetModel(); }
  void released() { this->endResetModel(); }

  QStringList mimeTypes() const override { return {QString::fromLatin1(kDragMimeType)}; }
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    return indexes.isEmpty() ? nullptr : dragDrop_.mimeData();
  }
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
  bool canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) const override {
    return dragDrop_.canDrop(data, row, dropTarget(parent));
  }
  bool dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) override {
    dragDrop_.drop(data, row, dropTarget(parent));
    // Nothing moves in the view: the model object decided what the drop does.
    return false;
  }

 protected:
  // The core's node or item behind the index; null for none.
  virtual void* dropTarget(const QModelIndex& index) const = 0;

  // A node's or item's caption and icon in the roles the views ask for.
  static QVariant captionData(const AnsiString& caption, int imageIndex, int role) {
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return toQString(caption);
    if (role == Qt::DecorationRole) {
      const QIcon picture = icon(imageIndex);
      return picture.isNull() ? QVariant() : QVariant(picture);
    }
    return {};
  }

 private:
  DragDrop dragDrop_;
};

}  // namespace qorforms
