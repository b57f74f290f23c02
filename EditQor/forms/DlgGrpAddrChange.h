/*
 * Declares a dialog that draws the logic's node tree and maps each drawn item back to its node.
 */
#pragma once
// The group address one imported link is to get.
#include <QDialog>
#include <QHash>

#include "TFDlgGrpAddrChange.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qorforms {

// Holds the logic by reference and calls it in the destructor, so the logic has to live longer.
class DlgGrpAddrChange : public QDialog, public IGrpAddrChangeView {
  Q_OBJECT
 public:
  DlgGrpAddrChange(TFDlgGrpAddrChange& logic, QWidget* parent = nullptr);
  ~DlgGrpAddrChange() override;
  void refresh() override;
  void focusTree() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QTreeWidget* tree() const { return tree_; }
  QLineEdit* edit() const { return edit_; }
  QPushButton* searchButton() const { return search_; }
  QPushButton* noAddressButton() const { return none_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The tree item that draws a node of the logic.
  QTreeWidgetItem* itemOf(const TFDlgGrpAddrChange::TNode* node) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Fills the given item from the node, then recurses into the node's children.
  void addItems(QTreeWidgetItem* parent, const TFDlgGrpAddrChange::TNode& node);
  TFDlgGrpAddrChange& logic_;
  QLabel *ist_, *status_, *editLabel_;
  QLineEdit* edit_;
  QPushButton *search_, *none_, *ok_, *cancel_;
  QTreeWidget* tree_;
  // Filled by addItems() and emptied by refresh(); the node pointers are borrowed from the logic.
  QHash<QTreeWidgetItem*, const TFDlgGrpAddrChange::TNode*> nodes_;
  // True while refresh() changes widgets; the tree and edit handlers then do nothing.
  bool refreshing_ = false;
};

}  // namespace qorforms
