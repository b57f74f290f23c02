/*
 * Answers Qt's calls by reading the TDrawGridSE afresh each time; apart from the palette nothing
 * is kept here. data() and flags() both fetch the cell through cellOf() and ask editable(), so
 * colour and editor follow the same test. The only change signal sent is the reset in reload(),
 * which therefore has to follow a change of the grid's rows or columns.
 */
#include "ParameterGridModel.h"

#include <QFont>

#include "QorColors.h"
#include "QtText.h"

namespace qorforms {

ParameterGridModel::ParameterGridModel(TDrawGridSE& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

void ParameterGridModel::reload() {
  beginResetModel();
  endResetModel();
}

// GetCell takes the column first. The result can be null for a valid index too, so callers test
// it.
const TCell* ParameterGridModel::cellOf(const QModelIndex& index) const {
  return index.isValid() ? grid_.GetCell(index.column(), index.row()) : nullptr;
}

bool ParameterGridModel::editable(const TCell& cell) {
  if (!cell.Enabled) return false;
  switch (cell.Kind) {
    case TCell::ctEdit:
    case TCell::ctComboBox:
    case TCell::ctComboBoxImage:
    case TCell::ctSpinEdit:
    case TCell::ctEllipse:
      return true;
    default:
      return false;
  }
}

int ParameterGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !grid_.Visible) return 0;
  // A grid without cells still has its one empty row, which is not shown.
  if (grid_.GetRowCount() == 1 && grid_.GetCell(0, 0) == nullptr && grid_.GetCell(1, 0) == nullptr) return 0;
  return grid_.GetRowCount();
}

int ParameterGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : grid_.GetColCount();
}

QVariant ParameterGridModel::data(const QModelIndex& index, int role) const {
  const TCell* cell = cellOf(index);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      if (cell == nullptr) return {};
      // A combo cell without text shows its selected item instead, while EditRole still returns
      // the empty text.
      if ((cell->Kind == TCell::ctComboBox || cell->Kind == TCell::ctComboBoxImage) && cell->Text.empty()) {
        return toQString(cell->ItemText(cell->ItemIndex));
      }
      return toQString(cell->Text);
    case Qt::EditRole:
      return cell != nullptr ? toQString(cell->Text) : QVariant();
    case Qt::FontRole:
      if (cell != nullptr && cell->Font.Bold) {
        QFont font;
        font.setBold(true);
        return font;
      }
      return {};
    case Qt::BackgroundRole: {
      if (cell == nullptr) return QBrush(toQColor(static_cast<std::uint32_t>(grid_.ReadOnlyCellColor), palette_));
      int colour = grid_.ReadOnlyCellColor;
      // Tested before editable(), so a bold cell that takes an editor still gets FixedColor.
      if (index.column() == 0 || cell->Kind == TCell::ctGroupTitle || cell->Font.Bold) {
        colour = grid_.FixedColor;
      } else if (editable(*cell)) {
        colour = grid_.CellColor;
      }
      // The cast keeps the bits of a negative int: -2147483643 becomes 0x80000005, which
      // toQColor() looks up as system colour 5 in the palette.
      return QBrush(toQColor(static_cast<std::uint32_t>(colour), palette_));
    }
    case Qt::ForegroundRole:
      if (cell != nullptr && !cell->Enabled) return QBrush(palette_.color(QPalette::Disabled, QPalette::Text));
      return {};
    case CellKindRole:
      return cell != nullptr ? QVariant(static_cast<int>(cell->Kind)) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags ParameterGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // A cell with Enabled false can still be selected; it just gets no edit flag.
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TCell* cell = cellOf(index);
  if (cell != nullptr && index.column() > 0 && editable(*cell)) f |= Qt::ItemIsEditable;
  return f;
}

}  // namespace qorforms
