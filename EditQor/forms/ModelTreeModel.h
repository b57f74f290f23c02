#pragma once
// The configuration window's object tree as Qt sees it: the nodes of the
// core's tree view, their texts and icons, and the drag and drop that the
// core decides. Each index points at its TTreeNode; reload() follows every
// change of the nodes.
#include <QAbstractItemModel>

#include "CoreItemModel.h"
#include "TTreeView.h"

namespace qorforms {

class ModelTreeModel : public CoreItemModel<QAbstractItemModel> {
  Q_OBJECT

 public:
  ModelTreeModel(TTreeView& tree, TObject* dragSource, DropRules rules, QObject* parent = nullptr);

  TTreeNode* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(TTreeNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  void* dropTarget(const QModelIndex& index) const override { return nodeOf(index); }

 private:
  TTreeView& tree_;
};

}  // namespace qorforms
