#include "ChildListModel.h"

#include "ModelIcons.h"
#include "QtText.h"

namespace qorforms {

ChildListModel::ChildListModel(TListView& list, TObject* dragSource, DropRules rules, QObject* parent)
    : QAbstractListModel(parent), list_(list), dragDrop_(dragSource, std::move(rules)) {}

void ChildListModel::reload() {
  beginResetModel();
  endResetModel();
}

TListItem* ChildListModel::itemOf(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= list_.Items.Count()) return nullptr;
  return &list_.Items.Item(index.row());
}

int ChildListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Items.Count(); }

QVariant ChildListModel::data(const QModelIndex& index, int role) const {
  const TListItem* item = itemOf(index);
  if (item == nullptr) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return toQString(item->Caption);
  if (role == Qt::DecorationRole) {
    const QIcon icon = modelIcon(item->ImageIndex);
    return icon.isNull() ? QVariant() : QVariant(icon);
  }
  return {};
}

Qt::ItemFlags ChildListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (list_.DragMode == TListView::dmAutomatic) f |= Qt::ItemIsDragEnabled;
  return f;
}

QStringList ChildListModel::mimeTypes() const { return {QString::fromLatin1(kDragMimeType)}; }

QMimeData* ChildListModel::mimeData(const QModelIndexList& indexes) const {
  return indexes.isEmpty() ? nullptr : dragDrop_.mimeData();
}

bool ChildListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                     const QModelIndex& parent) const {
  return dragDrop_.canDrop(data, row, itemOf(parent));
}

bool ChildListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int, const QModelIndex& parent) {
  dragDrop_.drop(data, row, itemOf(parent));
  return false;
}

}  // namespace qorforms
