/*
 * Lets the user pick a target group address from a tree or type one, while the logic object keeps
 * the state. User input goes to the logic, and refresh() rebuilds the tree and brings the address
 * field and buttons in line with it. During that rebuild refreshing_ holds back the widget
 * signals, so the logic hears only of changes made by the user. The logic must outlive the dialog,
 * whose destructor clears the view pointer.
 */
#include "DlgGrpAddrChange.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DialogHelpers.h"
#include "QtText.h"
#include "Spredit.h"
#include "WorkArea.h"

namespace qorforms {

using namespace dialogs;

DlgGrpAddrChange::DlgGrpAddrChange(TFDlgGrpAddrChange& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setWindowTitle(toQString(logic.Caption()));
  centreOnScreen(*this);
  auto* layout = new QVBoxLayout(this);
  auto* istBox = new QGroupBox(checkText(8018));
  auto* istLayout = new QVBoxLayout(istBox);
  // These labels are filled once, here; refresh() does not touch them.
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
  addOkCancelRow(layout, ok_, cancel_);
  // With no current item, the lookup gives the logic a null node.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!refreshing_) logic_.TreeViewChange(nodes_.value(item, nullptr));
  });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!refreshing_) logic_.EditSollGaChange(toAnsi(t));
  });
  edit_->installEventFilter(this);
  connect(search_, &QPushButton::clicked, this, [this] { logic_.btnSearchAddClick(); });
  connect(none_, &QPushButton::clicked, this, [this] { logic_.btnNoGroupAddrClick(); });
  // A false from ButtonOkClick() keeps the dialog open. OK ends with 1 and Cancel with 3, while
  // Escape gives QDialog's own 0.
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (logic_.ButtonOkClick()) done(1);
  });
  connect(cancel_, &QPushButton::clicked, this, [this] { done(3); });
  logic_.SetView(this);
  resize(469, 478);
  refresh();
}

DlgGrpAddrChange::~DlgGrpAddrChange() { logic_.SetView(nullptr); }

// Runs at every show event, not just the first.
void DlgGrpAddrChange::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  logic_.FormActivate();
}

bool DlgGrpAddrChange::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    return filterAddressKey(event, [this](unsigned char c) { return logic_.EditSollGaKeyPress(c); });
  }
  return QDialog::eventFilter(watched, event);
}

void DlgGrpAddrChange::addItems(QTreeWidgetItem* item, const TFDlgGrpAddrChange::TNode& node) {
  // The map keeps the node's address, not a copy, so refresh() must follow when the logic replaces
  // its nodes.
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
    default:
      icon = standardIcon(QStyle::SP_FileIcon);
  }
  item->setIcon(0, node.Overlay ? overlaid(icon) : icon);
  // The child item is created under its parent and is thus already in the tree, which
  // setExpanded() requires.
  for (const auto& child : node.Children) addItems(new QTreeWidgetItem(item), *child);
  item->setExpanded(node.Expanded);
}

// Searches the map by value, so the cost grows with the tree. A null or undrawn node gives null,
// because addItems() stores no null pointers.
QTreeWidgetItem* DlgGrpAddrChange::itemOf(const TFDlgGrpAddrChange::TNode* node) const {
  return nodes_.key(node, nullptr);
}

void DlgGrpAddrChange::refresh() {
  refreshing_ = true;
  tree_->clear();
  // The keys point to items that clear() has just deleted.
  nodes_.clear();
  if (logic_.Root() != nullptr) {
    auto* root = new QTreeWidgetItem(tree_);
    addItems(root, *logic_.Root());
    if (QTreeWidgetItem* selected = itemOf(logic_.Selected())) {
      tree_->setCurrentItem(selected);
      tree_->scrollToItem(selected);
    }
  }
  // setText() would move the cursor to the end and drop the selection, so equal text is left
  // alone.
  if (toAnsi(edit_->text()) != logic_.GetEditText()) edit_->setText(toQString(logic_.GetEditText()));
  ok_->setEnabled(logic_.OkEnabled());
  search_->setEnabled(logic_.SearchEnabled());
  refreshing_ = false;
}

void DlgGrpAddrChange::focusTree() { tree_->setFocus(); }

}  // namespace qorforms
