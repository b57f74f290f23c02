/*
 * Answers Qt's item-model questions straight from the nodes of a tree view, keeping no copy of
 * them. An index made here carries its node as internal pointer; nodeOf and indexOf translate
 * between the two. The invalid index stands for the invisible root above the top nodes.
 */
#include "ModelTreeModel.h"

namespace qorforms {

ModelTreeModel::ModelTreeModel(TTreeView& tree, TObject* dragSource, DropRules rules, QObject* parent)
    : CoreItemModel(dragSource, std::move(rules), parent), tree_(tree) {}

TTreeNode* ModelTreeModel::nodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<TTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex ModelTreeModel::indexOf(TTreeNode* node) const {
  // A null node, such as a missing parent, becomes the invalid index, which Qt reads as the root.
  if (node == nullptr || node->Index() < 0) return {};
  return createIndex(node->Index(), 0, node);
}

QModelIndex ModelTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  if (TTreeNode* p = nodeOf(parent)) {
    // With two children, rows 0 and 1 give an index and row 2 the invalid one, so Item is never
    // asked beyond Count.
    return row < p->Count() ? createIndex(row, 0, p->Item(row)) : QModelIndex();
  }
  if (parent.isValid()) return {};
  return row < tree_.Items.TopCount() ? createIndex(row, 0, tree_.Items.Top(row)) : QModelIndex();
}

QModelIndex ModelTreeModel::parent(const QModelIndex& child) const {
  TTreeNode* node = nodeOf(child);
  return node != nullptr ? indexOf(node->Parent()) : QModelIndex();
}

int ModelTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.column() > 0) return 0;
  if (TTreeNode* p = nodeOf(parent)) return p->Count();
  return parent.isValid() ? 0 : tree_.Items.TopCount();
}

int ModelTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool ModelTreeModel::hasChildren(const QModelIndex& parent) const {
  if (parent.column() > 0) return false;
  if (TTreeNode* p = nodeOf(parent)) return p->HasChildren();
  // Without a parent the question is about the root.
  return !parent.isValid() && tree_.Items.TopCount() > 0;
}

QVariant ModelTreeModel::data(const QModelIndex& index, int role) const {
  const TTreeNode* node = nodeOf(index);
  return node != nullptr ? captionData(node->Text, node->ImageIndex, role) : QVariant();
}

Qt::ItemFlags ModelTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

}  // namespace qorforms
