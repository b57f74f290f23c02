#pragma once
// The child list of the configuration window as Qt sees it: the items of the
// core's list view with their captions and icons; a tree node dropped on an
// item goes to the core, which asks the item's model object.
#include <QAbstractListModel>

#include "CoreItemModel.h"
#include "TListView.h"

namespace qorforms {

class ChildListModel : public CoreItemModel<QAbstractListModel> {
  Q_OBJECT

 public:
  ChildListModel(TListView& list, TObject* dragSource, DropRules rules, QObject* parent = nullptr);

  TListItem* itemOf(const QModelIndex& index) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  // In report style one column for the caption and one for each further text, under the core's captions.
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 protected:
  void* dropTarget(const QModelIndex& index) const override { return itemOf(index); }

 private:
  TListView& list_;
};

}  // namespace qorforms
