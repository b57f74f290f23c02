/*
 * Shows the core's device rows in a list and turns clicks into calls of the core's handlers. The
 * selection is kept twice, in the list and in the core: takeSelection() carries it to the core,
 * refresh() carries it back. Handlers that may end the step call settle() afterwards, which closes
 * the dialog once the core has set a ModalResult. While refresh() runs, filling_ stops the list's
 * own signals from going back to the core.
 */
#include "DlgSelectDeviceForm.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "QtText.h"

namespace qorforms {

// empty_ is created on the viewport of list_, so list_ has to stay declared before empty_ in the
// class.
DlgSelectDeviceForm::DlgSelectDeviceForm(TDlgSelectDevice& core, QWidget* parent)
    : QDialog(parent),
      core_(core),
      list_(new QTreeWidget(this)),
      empty_(new QLabel(list_->viewport())),
      all_(new QPushButton(this)),
      back_(new QPushButton(this)),
      next_(new QPushButton(this)),
      cancel_(new QPushButton(this)) {
  setObjectName("DlgSelectDevice");
  resize(495, 327);
  setMinimumSize(495, 300);
  list_->setObjectName("lvProjectDevices");
  list_->setColumnCount(3);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->header()->setSectionsClickable(true);
  list_->header()->setStretchLastSection(true);
  // The last column takes what the others leave: a width of its own would keep it from shrinking when the address
  // column grows, and the list would scroll sideways by the difference.
  for (int c = 0; c < 2; ++c) list_->setColumnWidth(c, TDlgSelectDevice::kColumnWidths[c]);
  // An empty list says why, in its own area below the captions.
  empty_->setObjectName("LblEmptyList");
  empty_->setWordWrap(true);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setMargin(12);
  empty_->hide();
  // The label lies in no layout, so the filter has to fit it to the viewport at each resize.
  list_->viewport()->installEventFilter(this);
  all_->setObjectName("BtnAll");
  back_->setObjectName("BtnBack");
  next_->setObjectName("BtnNext");
  cancel_->setObjectName("BtnCancel");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(all_);
  buttons->addStretch();
  buttons->addWidget(back_);
  buttons->addWidget(next_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    // refresh() selects items one by one; without this check each step would send a partial
    // selection to the core.
    if (filling_) return;
    takeSelection();
    core_.lvProjectDevicesClick();
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    // The core gets the rows first, as its handler is told nothing about which item was clicked.
    takeSelection();
    core_.lvProjectDevicesDblClick();
    settle();
  });
  connect(list_->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { core_.lvProjectDevicesColumnClick(column); });
  connect(all_, &QPushButton::clicked, this, [this] {
    core_.BtnAllClick();
    // The click took the focus to the button; giving it back lets the keyboard work on the list
    // again.
    list_->setFocus();
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    core_.BtnBackClick();
    settle();
  });
  connect(next_, &QPushButton::clicked, this, [this] {
    takeSelection();
    core_.BtnNextClick();
    settle();
  });
  connect(cancel_, &QPushButton::clicked, this, [this] {
    core_.BtnCancelClick();
    settle();
  });

  // The order counts: the core knows its view before FormCreate() runs, and refresh() then shows
  // the fields as FormCreate() left them.
  core_.SetView(this);
  core_.FormCreate();
  refresh();
  // The first row becomes the start for the arrow keys; NoUpdate keeps it from being selected by
  // that.
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

DlgSelectDeviceForm::~DlgSelectDeviceForm() { core_.SetView(nullptr); }

bool DlgSelectDeviceForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_->viewport() && event->type() == QEvent::Resize) empty_->setGeometry(list_->viewport()->rect());
  return QDialog::eventFilter(watched, event);
}

void DlgSelectDeviceForm::settle() {
  // A ModalResult of 0 means the step goes on, and the dialog stays open.
  if (core_.ModalResult != 0) done(core_.ModalResult);
}

void DlgSelectDeviceForm::takeSelection() {
  std::vector<int> rows;
  // Walking the rows from the top gives ascending numbers; with nothing selected the core gets an
  // empty list.
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    if (list_->topLevelItem(i)->isSelected()) rows.push_back(i);
  }
  core_.SetSelection(rows);
}

void DlgSelectDeviceForm::refresh() {
  filling_ = true;
  setWindowTitle(toQString(core_.Caption));
  QStringList headers;
  for (const AnsiString& caption : core_.ColumnCaptions) headers << toQString(caption);
  list_->setHeaderLabels(headers);
  all_->setText(toQString(core_.BtnAllText));
  back_->setText(toQString(core_.BtnBackText));
  next_->setText(toQString(core_.BtnNextText));
  cancel_->setText(toQString(core_.BtnCancelText));
  next_->setEnabled(core_.BtnNextEnabled);
  all_->setEnabled(core_.BtnAllEnabled);
  const auto& rows = core_.Rows();
  // With an unchanged row count the items are reused and only rewritten, so the current row and
  // the scroll position survive, for example when five devices are sorted anew. Another count
  // builds the list afresh.
  if (list_->topLevelItemCount() != static_cast<int>(rows.size())) {
    list_->clear();
    for (std::size_t i = 0; i < rows.size(); ++i) list_->addTopLevelItem(new QTreeWidgetItem);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    QTreeWidgetItem* item = list_->topLevelItem(static_cast<int>(i));
    item->setText(0, toQString(rows[i].Caption));
    item->setText(1, toQString(rows[i].Data->ProductName));
    item->setText(2, toQString(rows[i].Data->DescriptionText));
    item->setSelected(rows[i].Selected);
  }
  empty_->setText(toQString(core_.EmptyListText));
  empty_->setGeometry(list_->viewport()->rect());
  // Needs both an empty list and a text; without a text the area stays blank.
  empty_->setVisible(rows.empty() && !core_.EmptyListText.empty());
  // The address column is at least as wide as its longest address.
  list_->resizeColumnToContents(0);
  // Eight pixels are added to the measured width before the lower limit applies: with a limit of
  // 100, a measured 90 gives 100 and 120 gives 128.
  list_->setColumnWidth(0, std::max(list_->columnWidth(0) + 8, TDlgSelectDevice::kColumnWidths[0]));
  filling_ = false;
}

}  // namespace qorforms
