/*
 * Shows the core's list view to Qt without keeping a copy: each query reads the items as they are
 * at that moment. A model row is the item's position in the core's list, and itemOf() turns it
 * into the item for data() and for drops. After the core's list changes, the owner has to call
 * reload().
 */
#include "ChildListModel.h"

namespace qorforms {

ChildListModel::ChildListModel(TListView& list, TObject* dragSource, DropRules rules, QObject* parent)
    : CoreItemModel(dragSource, std::move(rules), parent), list_(list) {}

TListItem* ChildListModel::itemOf(const QModelIndex& index) const {
  // An index left over from a longer list gives null instead of reading past the end.
  if (!index.isValid() || index.row() >= list_.Items.Count()) return nullptr;
  return &list_.Items.Item(index.row());
}

int ChildListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Items.Count(); }

int ChildListModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  const bool report = list_.ViewStyle == TListView::vsReport && !list_.Columns.empty();
  return report ? static_cast<int>(list_.Columns.size()) : 1;
}

QVariant ChildListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= static_cast<int>(list_.Columns.size())) return {};
  return toQString(list_.Columns[static_cast<std::size_t>(section)].Caption);
}

QVariant ChildListModel::data(const QModelIndex& index, int role) const {
  const TListItem* item = itemOf(index);
  if (item == nullptr) return {};
  if (index.column() == 0) return captionData(item->Caption, item->ImageIndex, role);
  // Column 0 is the caption, so column 1 shows SubItems[0]. An item with fewer texts than columns
  // leaves the rest blank.
  const int sub = index.column() - 1;
  if (sub >= item->SubItems.Count() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return toQString(item->SubItems[sub]);
}

Qt::ItemFlags ChildListModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
  if (list_.DragMode == TListView::dmAutomatic) f |= Qt::ItemIsDragEnabled;
  return f;
}

}  // namespace qorforms
