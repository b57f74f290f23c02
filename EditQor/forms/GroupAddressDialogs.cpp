/*
 * Holds the Qt windows for group addresses (prompt, link, selection, change and check) and the
 * host that runs them. Each show method of QtDialogHost builds its window on the stack around a
 * core, runs it with exec() and returns the result through modalResult(). The selection, change
 * and check windows register as their core's view while they live, and their refresh() copies the
 * core's state into the widgets. A refreshing_ flag mutes the selection and text signals during
 * that copying. The address edits send their keys through filterAddressKey().
 */
#include "GroupAddressDialogs.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "GrpAddrInput.h"
#include "QtText.h"
#include "Sprcheckga.h"
#include "Spredit.h"

namespace qorforms {
namespace {

QString text(int id) { return toQString(Spredit::Text(id)); }
QString checkText(int id) { return toQString(Sprcheckga::Text(id)); }

// A modal result of the core from the dialog's exec(): closing the window gives 2.
int modalResult(int code) { return code == QDialog::Rejected ? 2 : code; }

QIcon standardIcon(QStyle::StandardPixmap pixmap) { return QApplication::style()->standardIcon(pixmap); }

// The icon of a group address of another data type: the address icon with a warning mark in its corner.
QIcon overlaid(const QIcon& base) {
  // The mark is 10 pixels wide and starts at 6, so it ends at 16, exactly in the lower right
  // corner of the 16-pixel icon.
  QPixmap pixmap = base.pixmap(16, 16);
  QPainter painter(&pixmap);
  painter.drawPixmap(6, 6, standardIcon(QStyle::SP_MessageBoxWarning).pixmap(10, 10));
  return QIcon(pixmap);
}

// Filters a key press of an address edit through the core; true when the key is swallowed.
bool filterAddressKey(QEvent* event, const std::function<bool(unsigned char)>& forward) {
  // The two answers are opposite: forward returns true when the key may pass, this function
  // returns true when it is swallowed, as an event filter does. Hence each result of forward is
  // negated.
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Both Enter keys reach the core as 13. If the core lets the key pass, it goes on to the dialog,
  // where Enter presses the default button.
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return !forward(13);
  if (key->key() == Qt::Key_Backspace) return !forward(8);
  const QString t = key->text();
  if (t.isEmpty() || !t.at(0).isPrint()) return false;  // cursor keys, delete and the like
  const char32_t c = t.at(0).unicode();
  // The core takes one byte: '5' goes in as 53, while a character outside ASCII such as 'ä' (228)
  // goes in as 0, so that it is not cut down to some other byte.
  return !forward(c < 128 ? static_cast<unsigned char>(c) : 0);
}

// The list has no parent yet; the layout it is added to hands it to the window. Sorting is not
// switched on, so the rows stay in the order they were added and their numbers can be used as
// indexes.
QTreeWidget* makeList(const QStringList& headers) {
  auto* list = new QTreeWidget;
  list->setColumnCount(headers.size());
  list->setHeaderLabels(headers);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  // Without this the header would not send sectionClicked, and the dialogs could not report a
  // column click.
  list->header()->setSectionsClickable(true);
  list->header()->setSortIndicatorShown(false);
  return list;
}

}  // namespace

// --- text prompt ----------------------------------------------------------------

DlgPromptText::DlgPromptText(const AnsiString& caption, const AnsiString& prompt, AnsiString* result, QWidget* parent)
    : QDialog(parent), result_(result) {
  setWindowTitle(toQString(caption));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(toQString(prompt)));
  edit_ = new QLineEdit;
  layout->addWidget(edit_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(text(Spredit::OkKnopf));
  ok_->setDefault(true);
  auto* cancel = new QPushButton(text(Spredit::AbbrechenKnopf));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Written before done(), so the text is in place when exec() returns. Cancel and closing the
    // window leave the string as it was.
    if (result_ != nullptr) *result_ = toAnsi(edit_->text());
    done(1);
  });
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  setMinimumWidth(300);
}

// --- link dialog ----------------------------------------------------------------

DlgLinkToGroupAddr::DlgLinkToGroupAddr(TDlgLinkToGrpAddr& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(text(Spredit::MitGruppenadresseVerbinden));
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->addWidget(new QLabel(text(Spredit::NeueOderExistierende)), 0, 0, 1, 2);
  grid->addWidget(new QLabel(text(Spredit::AdresseLabel)), 1, 0);
  // The core's proposal is read once, here; later changes by the user stay in the edit until OK
  // passes them on.
  address_ = new QLineEdit(toQString(logic.GetProposal()));
  grid->addWidget(address_, 1, 1);
  grid->addWidget(new QLabel(text(Spredit::NameLabel)), 2, 0);
  name_ = new QLineEdit;
  grid->addWidget(name_, 2, 1);
  layout->addWidget(frame);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(text(Spredit::OkKnopf));
  auto* cancel = new QPushButton(text(Spredit::AbbrechenKnopf));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &DlgLinkToGroupAddr::okClicked);
  connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
  // Both edits are watched, since Enter is to act as OK in either of them; the filtering of
  // characters applies to the address alone.
  address_->installEventFilter(this);
  name_->installEventFilter(this);
  setMinimumWidth(300);
}

void DlgLinkToGroupAddr::okClicked() {
  // When the core refuses the input, the dialog stays open with both texts, and the user can
  // correct them.
  if (logic_.BtnOkClick(toAnsi(address_->text()), toAnsi(name_->text()))) done(1);
}

bool DlgLinkToGroupAddr::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      okClicked();
      // Swallowing Enter keeps the dialog from also pressing its default button, which would run a
      // click a second time.
      return true;
    }
    if (watched == address_) {
      // The link core is not asked about keys here; a free function judges them, and a key passes
      // only when its answer is Pass.
      return filterAddressKey(event,
                              [](unsigned char c) { return qoredit::filterAddressKey(c) == qoredit::TypedKey::Pass; });
    }
  }
  return QDialog::eventFilter(watched, event);
}

// --- selection dialog -------------------------------------------------------------

DlgSelGrpAddr::DlgSelGrpAddr(TDlgSelGrpAddr& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(text(Spredit::Gruppenadressen));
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
  // The position in lists_ is the Side value, which the handlers and refresh() use to name the
  // same list to the core.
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
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(text(Spredit::OkKnopf));
  cancel_ = new QPushButton(text(Spredit::AbbrechenKnopf));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);

  // Each list gets the same wiring. The lambdas capture side and list by value, as both variables
  // end with the loop pass.
  for (int s : {0, 1}) {
    const auto side = static_cast<TDlgSelGrpAddr::Side>(s);
    QTreeWidget* list = lists_[s];
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->header()->resizeSection(0, 80);
    connect(list, &QTreeWidget::itemSelectionChanged, this, [this, side, list] {
      // Emptying and refilling the list in refresh() also fires this signal, and the core must not
      // take that for a choice of the user.
      if (refreshing_) return;
      std::vector<int> rows;
      for (QTreeWidgetItem* item : list->selectedItems()) rows.push_back(list->indexOfTopLevelItem(item));
      // The items may come in the order they were picked; the core gets ascending rows, so a
      // choice of 7, 2, 5 arrives as 2, 5, 7.
      std::sort(rows.begin(), rows.end());
      logic_.SelectRows(side, rows);
    });
    // The row is not passed: the clicks before have already sent the selection to the core through
    // the handler above.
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
    // The guard stops the core's own text, set by refresh(), from coming back as typing.
    if (!refreshing_) logic_.edtGrpAddrChange(toAnsi(t));
  });
  edit_->installEventFilter(this);
  // The dialog closes with whatever the core returns; a 0 would count as a closed window and come
  // out of modalResult() as 2.
  connect(ok_, &QPushButton::clicked, this, [this] { done(logic_.BtnOkClick()); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(2); });
  // From here on the core can call refresh(), which needs all widgets made above, so this stays
  // behind the building part.
  logic_.SetView(this);
  resize(640, 400);
  refresh();
}

// Cuts the link back, so the core, which lives on, makes no call into a destroyed window.
DlgSelGrpAddr::~DlgSelGrpAddr() { logic_.SetView(nullptr); }

bool DlgSelGrpAddr::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    // Paste and other changes that come without a printable key are not checked here; they reach
    // the core through textChanged.
    return filterAddressKey(event, [this](unsigned char c) { return logic_.edtGrpAddrKeyPress(c); });
  }
  return QDialog::eventFilter(watched, event);
}

// Rebuilds both lists from the core's state instead of tracking single changes. The flag must
// cover the whole body, from the first clear() to the text of the edit.
void DlgSelGrpAddr::refresh() {
  refreshing_ = true;
  for (int s : {0, 1}) {
    const auto side = static_cast<TDlgSelGrpAddr::Side>(s);
    const auto& state = logic_.GetList(side);
    QTreeWidget* list = lists_[s];
    list->clear();
    for (int c : {0, 1}) list->headerItem()->setText(c, toQString(logic_.ColumnCaption(side, c)));
    for (const auto* e : state.items) {
      // The item is created inside the list, because setSelected() has no effect on an item that
      // belongs to no view.
      auto* item = new QTreeWidgetItem(list, QStringList{toQString(e->AdrText), toQString(e->Name)});
      item->setToolTip(1, toQString(e->TypText));
      // Selection and focus are separate in the core: several entries can be selected while one
      // has the focus, or none.
      if (state.selected.count(e) != 0) item->setSelected(true);
      if (state.focus == e) {
        // The focus is set without an update of the selection, which would otherwise shrink to
        // this single row.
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
  // Compared first, because setting the same text again would still throw the cursor to the end
  // and clear the undo steps while the user types.
  if (toAnsi(edit_->text()) != logic_.GetEditText()) edit_->setText(toQString(logic_.GetEditText()));
  refreshing_ = false;
}

void DlgSelGrpAddr::focusEdit() { edit_->setFocus(); }

// --- change dialog --------------------------------------------------------------

DlgGrpAddrChange::DlgGrpAddrChange(TFDlgGrpAddrChange& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(toQString(logic.Caption()));
  auto* layout = new QVBoxLayout(this);
  auto* istBox = new QGroupBox(checkText(8018));
  auto* istLayout = new QVBoxLayout(istBox);
  // The actual address, its status and the edit's label are read once here. refresh() does not
  // renew them, so they show the core's state at the time the window is built.
  ist_ = new QLabel(toQString(logic.IstText()));
  status_ = new QLabel(toQString(logic.StatusText()));
  istLayout->addWidget(ist_);
  istLayout->addWidget(status_);
  layout->addWidget(istBox);
  auto* sollBox = new QGroupBox(checkText(8019));
  auto* sollLayout = new QGridLayout(sollBox);
  editLabel_ = new QLabel(toQString(logic.EditLabel()));
  sollLayout->addWidget(editLabel_, 0, 0, 1, 3);
  edit_ = new QLineEdit;
  search_ = new QPushButton(text(Spredit::SuchenHinzufuegen));
  none_ = new QPushButton(checkText(8010));
  sollLayout->addWidget(edit_, 1, 0);
  sollLayout->addWidget(search_, 1, 1);
  sollLayout->addWidget(none_, 1, 2);
  layout->addWidget(sollBox);
  tree_ = new QTreeWidget;
  tree_->setHeaderHidden(true);
  tree_->setIndentation(19);
  layout->addWidget(tree_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ok_ = new QPushButton(text(Spredit::OkKnopf));
  cancel_ = new QPushButton(text(Spredit::AbbrechenKnopf));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // nodes_ translates the item back to the core's node. Without a current item the core gets
    // null. The guard is needed since clearing the tree changes the current item as well.
    if (!refreshing_) logic_.TreeViewChange(nodes_.value(item, nullptr));
  });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!refreshing_) logic_.EditSollGaChange(toAnsi(t));
  });
  edit_->installEventFilter(this);
  connect(search_, &QPushButton::clicked, this, [this] { logic_.btnSearchAddClick(); });
  connect(none_, &QPushButton::clicked, this, [this] { logic_.btnNoGroupAddrClick(); });
  connect(ok_, &QPushButton::clicked, this, [this] {
    // The window closes with 1 only if the core agrees; otherwise it stays open as it is.
    if (logic_.ButtonOkClick()) done(1);
  });
  // Cancel gives 3 here and in the check dialog, while closing the window still gives 2 through
  // modalResult().
  connect(cancel_, &QPushButton::clicked, this, [this] { done(3); });
  logic_.SetView(this);
  resize(469, 478);
  refresh();
}

DlgGrpAddrChange::~DlgGrpAddrChange() { logic_.SetView(nullptr); }

void DlgGrpAddrChange::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Runs each time the window is shown, after Qt's own handling, and so not yet during
  // construction.
  logic_.FormActivate();
}

bool DlgGrpAddrChange::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    return filterAddressKey(event, [this](unsigned char c) { return logic_.EditSollGaKeyPress(c); });
  }
  return QDialog::eventFilter(watched, event);
}

// Fills one item and then, by calling itself, the whole branch below it. nodes_ keeps the plain
// address of each node, so the core's nodes must stay where they are until the next refresh()
// clears the map.
void DlgGrpAddrChange::addItems(QTreeWidgetItem* item, const TFDlgGrpAddrChange::TNode& node) {
  nodes_.insert(item, &node);
  item->setText(0, toQString(node.Text));
  QIcon icon;
  switch (node.Image) {
    case TFDlgGrpAddrChange::imgRoot:
      icon = standardIcon(QStyle::SP_DriveNetIcon);
      break;
    case TFDlgGrpAddrChange::imgMain:
    case TFDlgGrpAddrChange::imgMiddle:
      icon = standardIcon(QStyle::SP_DirIcon);
      break;
    // Any image other than root, main or middle gets the file icon, including values added later.
    default:
      icon = standardIcon(QStyle::SP_FileIcon);
  }
  item->setIcon(0, node.Overlay ? overlaid(icon) : icon);
  // Creating the child with its parent item puts it into the tree at once, before its own branch
  // is filled.
  for (const auto& child : node.Children) addItems(new QTreeWidgetItem(item), *child);
  // The view keeps the expanded state, so this works because the item already belongs to the tree.
  item->setExpanded(node.Expanded);
}

QTreeWidgetItem* DlgGrpAddrChange::itemOf(const TFDlgGrpAddrChange::TNode* node) const {
  // Searches the map backwards, by value, which walks through the entries; that is done once per
  // refresh(). A null node or one not in the tree gives null.
  return nodes_.key(node, nullptr);
}

void DlgGrpAddrChange::refresh() {
  refreshing_ = true;
  tree_->clear();
  // Goes with clear(): the items used as keys are deleted by then, and a new item could get the
  // same address as an old one.
  nodes_.clear();
  // Without a root the tree stays empty, but the edit and the buttons are still brought up to
  // date.
  if (logic_.Root() != nullptr) {
    auto* root = new QTreeWidgetItem(tree_);
    addItems(root, *logic_.Root());
    // Looked up after the whole tree is built, since the selected node can lie at any depth.
    if (QTreeWidgetItem* selected = itemOf(logic_.Selected())) {
      tree_->setCurrentItem(selected);
      tree_->scrollToItem(selected);
    }
  }
  // Leaves the edit alone when it already shows the core's text, as during typing, so the cursor
  // does not jump.
  if (toAnsi(edit_->text()) != logic_.GetEditText()) edit_->setText(toQString(logic_.GetEditText()));
  ok_->setEnabled(logic_.OkEnabled());
  search_->setEnabled(logic_.SearchEnabled());
  refreshing_ = false;
}

void DlgGrpAddrChange::focusTree() { tree_->setFocus(); }

// --- check dialog -----------------------------------------------------------------

DlgGaCheck::DlgGaCheck(TFDlgGaCheck& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(toQString(logic.Caption()));
  auto* layout = new QVBoxLayout(this);
  // Four columns with blank captions; refresh() writes the real ones from the core.
  list_ = makeList(QStringList{"", "", "", ""});
  list_->setMinimumSize(305, 270);
  list_->header()->setStretchLastSection(true);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  change_ = new QPushButton(checkText(8017));
  buttons->addWidget(change_);
  buttons->addStretch();
  ok_ = new QPushButton(text(Spredit::OkKnopf));
  cancel_ = new QPushButton(text(Spredit::AbbrechenKnopf));
  buttons->addWidget(ok_);
  buttons->addWidget(cancel_);
  layout->addLayout(buttons);
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The row number is the core's index, as refresh() adds the rows from 0 upwards; -1 stands for
    // no current row.
    if (!refreshing_) logic_.SelectRow(item != nullptr ? list_->indexOfTopLevelItem(item) : -1);
  });
  // Does the same as the change button. The row is not passed, as the core already knows it from
  // SelectRow().
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { logic_.EditGroupAddress(); });
  connect(list_->header(), &QHeaderView::sectionClicked, this, [this](int column) { logic_.ColumnClick(column); });
  connect(change_, &QPushButton::clicked, this, [this] { logic_.EditGroupAddress(); });
  // Ends directly with 1; unlike the change dialog, the core is not asked whether it agrees.
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(3); });
  logic_.SetView(this);
  resize(544, 450);
  refresh();
}

DlgGaCheck::~DlgGaCheck() { logic_.SetView(nullptr); }

// Writes texts, icon and tip of one row; shared by refresh() for all rows and refreshRow() for a
// single one.
void DlgGaCheck::fillRow(QTreeWidgetItem* item, int row) {
  for (int c = 0; c < TFDlgGaCheck::kColumns; ++c) item->setText(c, toQString(logic_.RowText(row, c)));
  static const QStyle::StandardPixmap kImages[] = {QStyle::SP_DialogApplyButton, QStyle::SP_MessageBoxWarning,
                                                   QStyle::SP_MessageBoxCritical};
  // The core's images 3, 4 and 5 become 0, 1 and 2 and pick the tick, the warning and the error
  // icon. Image 4, for instance, gives the warning. Other values fail the range check and set no
  // icon.
  const int image = logic_.RowImage(row) - 3;
  if (image >= 0 && image < 3) item->setIcon(0, standardIcon(kImages[image]));
  // The core's line ends of two characters become the single line feed that Qt uses in tips.
  item->setToolTip(0, toQString(logic_.InfoTip(row)).replace("\r\n", "\n"));
}

void DlgGaCheck::refresh() {
  // Covers clear() and setCurrentItem() below; both change the current row and would otherwise
  // call SelectRow() in the middle of the rebuilding.
  refreshing_ = true;
  list_->clear();
  for (int c = 0; c < TFDlgGaCheck::kColumns; ++c) list_->headerItem()->setText(c, toQString(logic_.ColumnCaption(c)));
  for (int row = 0; row < logic_.RowCount(); ++row) {
    auto* item = new QTreeWidgetItem(list_);
    fillRow(item, row);
    // The core's selected row becomes current again, since clear() has removed the old items; if
    // no row matches, none is made current here.
    if (row == logic_.GetSelected()) list_->setCurrentItem(item);
  }
  // Each column fits its header and rows, at least 100 pixels; the last one takes the rest.
  for (int c = 0; c + 1 < TFDlgGaCheck::kColumns; ++c) {
    // Measured after the rows are in, because the width depends on their texts.
    list_->resizeColumnToContents(c);
    // A measured 70 becomes 86 and is raised to 100; a measured 120 becomes 136.
    list_->setColumnWidth(c, std::max(list_->columnWidth(c) + 16, 100));
  }
  refreshing_ = false;
}

void DlgGaCheck::refreshRow(int row) {
  // Updates the row in place, so the current row, the scroll position and the column widths stay.
  // A row number outside the list finds no item and is ignored.
  if (QTreeWidgetItem* item = list_->topLevelItem(row)) fillRow(item, row);
}

// --- the host -----------------------------------------------------------------------

int QtDialogHost::showSelGrpAddr(TDlgSelGrpAddr& dialog) {
  // The window lives for this call only; when it goes, its destructor removes it from the core,
  // which the caller keeps.
  DlgSelGrpAddr d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showLinkToGrpAddr(TDlgLinkToGrpAddr& dialog) {
  // This window is no view of its core and takes no updates from it while open.
  DlgLinkToGroupAddr d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showGrpAddrChange(TFDlgGrpAddrChange& dialog) {
  DlgGrpAddrChange d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showGaCheck(TFDlgGaCheck& dialog) {
  DlgGaCheck d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) {
  // The prompt writes straight into the caller's string, which has changed only if the result is
  // 1.
  DlgPromptText d(caption, prompt, &text, parent_);
  return modalResult(d.exec());
}

}  // namespace qorforms
