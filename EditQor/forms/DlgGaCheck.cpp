/*
 * Shows the rows of a TFDlgGaCheck in a four-column list and hands the user's actions back to it.
 * Selecting a row, clicking a header, double-clicking or pressing the change button each call the
 * logic, which answers through the view interface with refresh() for the whole list or
 * refreshRow() for one row. Texts, icons and tooltips are read from the logic at each fill, so the
 * dialog keeps no copy besides the list items.
 */
#include "DlgGaCheck.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DialogHelpers.h"
#include "QtText.h"
#include "Spredit.h"
#include "WorkArea.h"

namespace qorforms {

using namespace dialogs;

DlgGaCheck::DlgGaCheck(TFDlgGaCheck& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(toQString(logic.Caption()));
  centreOnScreen(*this);
  auto* layout = new QVBoxLayout(this);
  list_ = makeList(QStringList{"", "", "", ""});
  list_->setMinimumSize(305, 270);
  list_->header()->setStretchLastSection(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(list_, 1);
  change_ = new QPushButton(checkText(8017));
  addOkCancelRow(layout, ok_, cancel_, change_);
  // A null item means that no row is current, which the logic is told as -1.
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!refreshing_) logic_.SelectRow(item != nullptr ? list_->indexOfTopLevelItem(item) : -1);
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { logic_.EditGroupAddress(); });
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) { logic_.ColumnClick(column); });
  connect(change_, &QPushButton::clicked, this, [this] { logic_.EditGroupAddress(); });
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  // Cancel ends with 3, Ok with 1; closing the window gives QDialog's own 0, so the caller can
  // tell the three apart.
  connect(cancel_, &QPushButton::clicked, this, [this] { done(3); });
  logic_.SetView(this);
  resize(544, 450);
  refresh();
}

DlgGaCheck::~DlgGaCheck() { logic_.SetView(nullptr); }

void DlgGaCheck::fillRow(QTreeWidgetItem* item, int row) {
  for (int c = 0; c < TFDlgGaCheck::kColumns; ++c) item->setText(c, toQString(logic_.RowText(row, c)));
  static const QStyle::StandardPixmap kImages[] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxWarning,
                                                   QStyle::SP_MessageBoxCritical};
  // Image numbers 3, 4 and 5 become indexes 0, 1 and 2: tick, warning, critical. A number outside
  // that range sets no icon.
  const int image = logic_.RowImage(row) - 3;
  if (image >= 0 && image < 3) item->setIcon(0, standardIcon(kImages[image]));
  // The row's linked objects show wherever the pointer rests on the row.
  const QString tip = toQString(logic_.InfoTip(row)).replace("\r\n", "\n");
  for (int c = 0; c < TFDlgGaCheck::kColumns; ++c) item->setToolTip(c, tip);
}

void DlgGaCheck::refresh() {
  // clear() and setCurrentItem() change the current item; without the flag the logic would be told
  // -1 before the loop asks it for the selected row.
  refreshing_ = true;
  list_->clear();
  for (int c = 0; c < TFDlgGaCheck::kColumns; ++c) list_->headerItem()->setText(c, toQString(logic_.ColumnCaption(c)));
  for (int row = 0; row < logic_.RowCount(); ++row) {
    auto* item = new QTreeWidgetItem(list_);
    fillRow(item, row);
    if (row == logic_.GetSelected()) list_->setCurrentItem(item);
  }
  // Each column fits its header and rows, at least 100 pixels; the last one takes the rest.
  for (int c = 0; c + 1 < TFDlgGaCheck::kColumns; ++c) {
    list_->resizeColumnToContents(c);
    // A column fitted to 70 pixels becomes 86 with the margin and is raised to 100; one fitted to
    // 120 gets 136.
    list_->setColumnWidth(c, std::max(list_->columnWidth(c) + 16, 100));
  }
  refreshing_ = false;
}

void DlgGaCheck::refreshRow(int row) {
  // A row outside the list has no item and is ignored.
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) fillRow(item, row);
}

}  // namespace qorforms
