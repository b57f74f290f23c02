#pragma once
// The child list of the configuration window as Qt sees it: the items of the
// core's list view with their captions and icons; a tree node dropped on an
// item goes to the core, which asks the item's model object.
#include <QAbstractListModel>

#include "DragDrop.h"
#include "TListView.h"

namespace qorforms {

class ChildListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  ChildListModel(TListView& list, TObject* dragSource, DropRules rules, QObject* parent = nullptr);

  void reload();
  TListItem* itemOf(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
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
  TListView& list_;
  DragDrop dragDrop_;
};

}  // namespace qorforms
