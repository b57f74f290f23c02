/*
 * Draws a TDlgGlobalParameter as a grid of cells or a plain list and passes button clicks and
 * combo choices to it. The core holds captions, visibility, colours and cells; refresh() copies
 * them into the widgets, rebuilding the grid or list that is shown. After the "all" or "next"
 * handler has run, settle() looks at the core's modal result and closes the dialog if one is set.
 * The core in turn resizes, hides and measures the dialog through the view interface.
 */
#include "DlgGlobalParameterForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "InWindowComboBox.h"
#include "QorColors.h"
#include "QtText.h"
#include "TDrawGridSEComboBox.h"
#include "WorkArea.h"

namespace qorforms {

DlgGlobalParameterForm::DlgGlobalParameterForm(TDlgGlobalParameter& core, QWidget* parent)
    : QDialog(parent),
      core_(core),
      grid_(new QTableWidget(this)),
      list_(new QListWidget(this)),
      all_(new QPushButton(this)),
      next_(new QPushButton(this)),
      cancel_(new QPushButton(this)) {
  setObjectName("DlgGlobalParameter");
  resize(610, 373);
  setMinimumSize(300, 300);
  grid_->setObjectName("Grid");
  // The choice's column reaches the grid's right edge: no empty column beside it.
  grid_->horizontalHeader()->setStretchLastSection(true);
  grid_->verticalHeader()->hide();
  grid_->setSelectionMode(QAbstractItemView::NoSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setObjectName("ListView");
  all_->setObjectName("BtnAll");
  next_->setObjectName("BtnNext");
  cancel_->setObjectName("BtnCancel");
  next_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(all_);
  buttons->addStretch();
  buttons->addWidget(next_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(all_, &QPushButton::clicked, this, [this] {
    core_.BtnAllClick();
    settle();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    core_.BtnNextClick();
    settle();
  });
  // Cancel closes with 2 directly, without asking the core.
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });

  // The view is registered first so that FormCreate() can already call it; refresh() follows to
  // show what FormCreate() has set up.
  core_.SetView(this);
  core_.FormCreate();
  refresh();
}

// The core outlives the dialog and must not keep a pointer to it.
DlgGlobalParameterForm::~DlgGlobalParameterForm() { core_.SetView(nullptr); }

void DlgGlobalParameterForm::setVisible(bool on) {
  // Shown again, a dialog is centred anew on its parent, and a window put
  // back by its client corner sits lower by the title bar: it goes back to
  // its frame's corner instead.
  if (!on && isVisible()) hiddenAt_ = pos();
  if (on && !isVisible() && hiddenAt_) move(*hiddenAt_);
  QDialog::setVisible(on);
}

void DlgGlobalParameterForm::setWidth(int width) {
  resize(width, height());
  // Before the first show there is no placed window to correct.
  if (isVisible()) keepInWorkArea(*this);
}

void DlgGlobalParameterForm::settle() {
  // Zero means that the handler wants the dialog to stay open.
  if (core_.ModalResult != 0) done(core_.ModalResult);
}

void DlgGlobalParameterForm::postInit(int col, int row) {
  // Runs once control is back in the event loop, after the handler that asked for it. With the
  // dialog as context, the call is dropped if the dialog is destroyed first.
  QTimer::singleShot(0, this, [this, col, row] { core_.InitData(col, row); });
}

int DlgGlobalParameterForm::textWidth(const AnsiString& text) {
  // Measured in the list's font, so the result is in pixels of that widget.
  return list_->fontMetrics().horizontalAdvance(toQString(text));
}

int DlgGlobalParameterForm::gridContentWidth() {
  // What the columns need, not what the last one stretched to: the dialog widened to it would be wider still.
  int width = 2 * grid_->frameWidth() + 24;
  // sizeHintForColumn() is public in QAbstractItemView but protected in the table classes, hence
  // the base pointer.
  const QAbstractItemView* cells = grid_;
  // Each column counts with the widest of its cells, its header and, unless the grid sizes itself,
  // the default width: hints of 80 and 60 with a default of 100 add 100.
  for (int c = 0; c < grid_->columnCount(); ++c)
    width += std::max({cells->sizeHintForColumn(c), grid_->horizontalHeader()->sectionSizeHint(c),
                       core_.GridAutoSize ? 0 : core_.GridColDefSize});
  // A hidden grid asks for no width at all.
  return core_.GridVisible ? width : 0;
}

void DlgGlobalParameterForm::refresh() {
  setWindowTitle(toQString(core_.Caption));
  all_->setText(toQString(core_.BtnAllText));
  next_->setText(toQString(core_.BtnNextText));
  cancel_->setText(toQString(core_.BtnCancelText));
  next_->setEnabled(core_.BtnNextEnabled);
  grid_->setVisible(core_.GridVisible);
  list_->setVisible(core_.ListVisible);
  if (core_.GridVisible) fillGrid();
  if (core_.ListVisible) fillList();
}

void DlgGlobalParameterForm::fillList() {
  list_->clear();
  for (int i = 0; i < core_.ListView.Items.Count(); ++i)
    list_->addItem(toQString(core_.ListView.Items.Item(i).Caption));
}

void DlgGlobalParameterForm::fillGrid() {
  const TDrawGridSE& data = core_.Grid;
  // The grid ends at the last row that has a cell in column 0: with cells in rows 0, 1 and 3 of
  // 10, four rows are shown, row 2 among them.
  int rows = 0;
  for (int r = 0; r < data.GetRowCount(); ++r) {
    if (data.GetCell(0, r) != nullptr) rows = r + 1;
  }
  const int cols = data.GetColCount();
  grid_->clear();
  grid_->setRowCount(rows);
  grid_->setColumnCount(cols);
  QStringList captions;
  // Captions are taken for the first three columns at most, whatever the column count.
  for (int c = 0; c < cols && c < 3; ++c) captions << toQString(core_.ColumnCaptions[c]);
  grid_->setHorizontalHeaderLabels(captions);
  grid_->setShowGrid(core_.Gitternetzlinien > 0);
  const QPalette palette = this->palette();
  QPalette gridPalette = grid_->palette();
  gridPalette.setColor(QPalette::Base, toQColor(static_cast<std::uint32_t>(core_.ColorGridCommon), palette));
  grid_->setPalette(gridPalette);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const TCell* cell = data.GetCell(c, r);
      if (cell == nullptr) continue;
      if (cell->Kind == TCell::ctComboBox) {
        auto* combo = new InWindowComboBox;
        for (int i = 0; i < cell->ItemCount(); ++i) combo->addItem(toQString(cell->ItemText(i)));
        combo->setCurrentIndex(cell->ItemIndex);
        // activated comes from the user's choice and not from setCurrentIndex(), so filling the
        // grid reports nothing to the core.
        connect(combo, &QComboBox::activated, this, [this, c, r](int index) {
          // The cell is looked up again when the choice is made instead of being kept from the
          // fill, so one that has gone since is skipped.
          TCell* target = core_.Grid.GetCell(c, r);
          if (target == nullptr || !core_.Grid.OnGridComboBoxChange) return;
          // A temporary editor on the cell carries the new index to the core's handler; it lives
          // only for this call.
          TDrawGridSEComboBox editor(*target);
          editor.ItemIndex = index;
          core_.Grid.OnGridComboBoxChange(&editor, *target, c, r);
        });
        grid_->setCellWidget(r, c, combo);
        continue;
      }
      auto* item = new QTableWidgetItem(toQString(cell->Text));
      // Column 0 holds the titles and gets their colour; the other text cells get the read-only
      // one.
      const int color = c == 0 ? core_.ColorGridTitle : core_.ColorGridCellReadOnly;
      item->setBackground(toQColor(static_cast<std::uint32_t>(color), palette));
      grid_->setItem(r, c, item);
    }
  }
  grid_->resizeColumnsToContents();
  if (!core_.GridAutoSize) {
    // The default acts as a minimum: with 100, a column fitted to 70 grows to 100 and one fitted
    // to 130 stays.
    for (int c = 0; c < cols; ++c) grid_->setColumnWidth(c, std::max(grid_->columnWidth(c), core_.GridColDefSize));
  }
  grid_->resizeRowsToContents();
  // Sized to its contents, the last column no longer stretches: it takes the rest of the table's width again.
  QHeaderView* header = grid_->horizontalHeader();
  // Switched off first, so that switching it on is a real change for the header.
  header->setStretchLastSection(false);
  header->setStretchLastSection(true);
}

}  // namespace qorforms
