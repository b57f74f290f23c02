#include "ChildListModel.h"

namespace qorforms {

ChildListModel::ChildListModel(TListView& list, TObject* dragSource, DropRules rules, QObject* parent)
    : CoreItemModel(dragSource, std::move(rules), parent), list_(list) {}

TListItem* ChildListModel::itemOf(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= list_.Items.Count()) return nullptr;
  return &list_.Items.Item(index.row());
}

int ChildListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Items.Count(); }

QVariant ChildListModel::data(const QModelIndex& index, int role) const {
  const TListItem* item = itemOf(index);
  return item != nullptr ? captionData(item->Caption, item->ImageIndex, role) : QVariant();
}

Qt::ItemFlags ChildListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (list_.DragMode == TListView::dmAutomatic) f |= Qt::ItemIsDragEnabled;
  return f;
}

}  // namespace qorforms
