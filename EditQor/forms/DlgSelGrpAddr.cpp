/*
 * Draws the core's two address lists side by side and feeds selections, clicks and typing back to
 * the core, which holds the lists and decides what is allowed. The constructor builds the widgets,
 * wires them, registers the dialog as the core's view and fills it. After that refresh() is the
 * path from the core to the widgets: it rewrites both lists, the buttons and the edit. The
 * refreshing_ flag keeps the signals caused by that rewriting from reaching the core as user
 * input.
 */
#include "DlgSelGrpAddr.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "DialogHelpers.h"
#include "QtText.h"
#include "Spredit.h"
#include "WorkArea.h"

namespace qorforms {

using namespace dialogs;

DlgSelGrpAddr::DlgSelGrpAddr(TDlgSelGrpAddr& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(text(Spredit::Gruppenadressen));
  centreOnScreen(*this);
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* left = new QGroupBox(text(Spredit::AuswaehlbareGruppenadressen));
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(new QLabel(text(Spredit::GruppenadresseEingabe)));
  auto* searchRow = new QHBoxLayout;
  edit_ = new QLineEdit;
  searchRow->addWidget(edit_, 1);
  search_ = new QPushButton(text(Spredit::SuchenHinzufuegen));
  searchRow->addWidget(search_);
  leftLayout->addLayout(searchRow);
  const QStringList headers{text(Spredit::AdresseSpalte), text(Spredit::NameSpalte)};
  // Indexing by Side lets one loop wire and one loop fill both lists; they cast 0 and 1 back to
  // Side.
  lists_[TDlgSelGrpAddr::Source] = makeList(headers);
  lists_[TDlgSelGrpAddr::Dest] = makeList(headers);
  lists_[TDlgSelGrpAddr::Source]->setToolTip(text(Spredit::HinweisAuswaehlbar));
  lists_[TDlgSelGrpAddr::Dest]->setToolTip(text(Spredit::HinweisZugewiesen));
  leftLayout->addWidget(lists_[TDlgSelGrpAddr::Source]);
  lists->addWidget(left, 1);
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  include_ = new QPushButton(">");
  includeAll_ = new QPushButton(">>");
  exclude_ = new QPushButton("<");
  excludeAll_ = new QPushButton("<<");
  for (QPushButton* b : {include_, includeAll_, exclude_, excludeAll_}) {
    b->setFixedWidth(40);
    middle->addWidget(b);
  }
  middle->addStretch();
  lists->addLayout(middle);
  auto* right = new QGroupBox(text(Spredit::ZugewieseneGruppenadressen));
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->addWidget(lists_[TDlgSelGrpAddr::Dest]);
  lists->addWidget(right, 1);
  layout->addLayout(lists);
  help_ = new QPushButton(text(Spredit::HilfeKnopf));
  // The call fills in ok_ and cancel_, which have no value before it, so their connects have to
  // come later.
  addOkCancelRow(layout, ok_, cancel_, nullptr, help_);

  for (int s : {0, 1}) {
    const auto side = static_cast<TDlgSelGrpAddr::Side>(s);
    QTreeWidget* list = lists_[s];
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->resizeSection(0, 80);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, side, list] {
      // refresh() changes the selection too, by clear() and setSelected(); passing that on would
      // replace the core's selection with that of a half-filled list.
      if (refreshing_) return;
      std::vector<int> rows;
      for (QTreeWidgetItem* item : list->selectedItems()) rows.push_back(list->indexOfTopLevelItem(item));
      // selectedItems() promises no row order, so rows 4 and 1 are sorted to 1, 4 before the core
      // sees them.
      std::sort(rows.begin(), rows.end());
      logic_.SelectRows(side, rows);
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, side] { logic_.DoubleClick(side); });
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [this, side](int column) { logic_.ColumnClick(side, column); });
  }
  connect(include_, &QPushButton::clicked, this, [this] { logic_.btnIncludeClick(); });
  connect(includeAll_, &QPushButton::clicked, this, [this] { logic_.btnIncludeAllClick(); });
  connect(exclude_, &QPushButton::clicked, this, [this] { logic_.btnExcludeClick(); });
  connect(excludeAll_, &QPushButton::clicked, this, [this] { logic_.btnExcludeAllClick(); });
  connect(search_, &QPushButton::clicked, this, [this] { logic_.btnSearchAddClick(); });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!refreshing_) logic_.edtGrpAddrChange(toAnsi(t));
  });
  edit_->installEventFilter(this);
  // The core's return value becomes the dialog's result; Cancel ends with 2 without asking the
  // core.
  connect(ok_, &QPushButton::clicked, this, [this] { done(logic_.BtnOkClick()); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  connect(help_, &QPushButton::clicked, this, [this] { logic_.BtnHelpClick(); });
  // Registered once the widgets exist, since refresh() touches both lists, the edit and five of
  // the buttons.
  logic_.SetView(this);
  resize(640, 400);
  refresh();
}

// The core outlives the dialog, so it must forget this view before the widgets go.
DlgSelGrpAddr::~DlgSelGrpAddr() { logic_.SetView(nullptr); }

bool DlgSelGrpAddr::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    return filterAddressKey(event, [this](unsigned char c) { return logic_.edtGrpAddrKeyPress(c); });
  }
  return QDialog::eventFilter(watched, event);
}

void DlgSelGrpAddr::refresh() {
  refreshing_ = true;
  for (int s : {0, 1}) {
    const auto side = static_cast<TDlgSelGrpAddr::Side>(s);
    const auto& state = logic_.GetList(side);
    QTreeWidget* list = lists_[s];
    list->clear();
    for (int c : {0, 1}) list->headerItem()->setText(c, toQString(logic_.ColumnCaption(side, c)));
    // Items are added in the order of state.items, so the row numbers sent to SelectRows() are
    // positions in that list.
    for (const auto* e : state.items) {
      auto* item = new QTreeWidgetItem(list, QStringList{toQString(e->AdrText), toQString(e->Name)});
      item->setToolTip(1, toQString(e->TypText));
      if (state.selected.count(e) != 0) item->setSelected(true);
      if (state.focus == e) {
        // NoUpdate moves the focus without touching the selection; a plain setCurrentItem() would
        // drop the other selected rows.
        list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        list->scrollToItem(item);
      }
    }
  }
  include_->setEnabled(logic_.IncludeEnabled());
  includeAll_->setEnabled(logic_.IncludeAllEnabled());
  exclude_->setEnabled(logic_.ExcludeEnabled());
  excludeAll_->setEnabled(logic_.ExcludeAllEnabled());
  search_->setEnabled(logic_.SearchEnabled());
  // setText() moves the cursor to the end, so it runs only when the texts differ; typing in the
  // middle of the address then keeps its place.
  if (toAnsi(edit_->text()) != logic_.GetEditText()) edit_->setText(toQString(logic_.GetEditText()));
  refreshing_ = false;
}

void DlgSelGrpAddr::focusEdit() { edit_->setFocus(); }

void DlgSelGrpAddr::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  edit_->setFocus();
}

}  // namespace qorforms
