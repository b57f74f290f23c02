#pragma once
// The configuration window's object tree as Qt sees it: the nodes of the
// core's tree view, their texts and icons, and the drag and drop that the
// core decides. Each index points at its TTreeNode; reload() follows every
// change of the nodes.
#include <QAbstractItemModel>

#include "DragDrop.h"
#include "TTreeView.h"

namespace qorforms {

class ModelTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  ModelTreeModel(TTreeView& tree, TObject* dragSource, DropRules rules, QObject* parent = nullptr);

  // The nodes changed: every index is new.
  void reload();
  TTreeNode* nodeOf(const QModelIndex& index) const;
  QModelIndex indexOf(TTreeNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
  Qt::DropActions supportedDropActions() const override { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }
  bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                       const QModelIndex& parent) const override;
  bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                    const QModelIndex& parent) override;

 private:
  TTreeView& tree_;
  DragDrop dragDrop_;
};

}  // namespace qorforms
