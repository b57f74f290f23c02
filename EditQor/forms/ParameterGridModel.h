#pragma once
// The property grid as Qt sees it: the rows of cells of the core's grid with
// their texts, fonts and colours (caption and title cells in the title
// colour, editable cells in the cell colour, read-only ones in the read-only
// colour). Which cells take an in-place editor follows from their kind.
#include <QAbstractTableModel>
#include <QPalette>

#include "TDrawGridSE.h"

namespace qorforms {

class ParameterGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The cell's TCell::TEnumCellType.
  static constexpr int CellKindRole = Qt::UserRole + 1;

  ParameterGridModel(TDrawGridSE& grid, QObject* parent = nullptr);

  void reload();
  void setPalette(const QPalette& palette) { palette_ = palette; }
  const TCell* cellOf(const QModelIndex& index) const;
  // Whether the cell takes an in-place editor.
  static bool editable(const TCell& cell);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  TDrawGridSE& grid_;
  QPalette palette_;
};

}  // namespace qorforms
