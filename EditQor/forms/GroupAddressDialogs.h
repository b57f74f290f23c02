#pragma once
// The Qt dialogs of the group addresses: each draws the state of its core
// logic and forwards the user's events to it. QtDialogHost shows them
// modally for the core (qoredit::IDialogHost).
#include <QDialog>
#include <QHash>

#include "DialogHost.h"
#include "TDlgLinkToGrpAddr.h"
#include "TDlgSelGrpAddr.h"
#include "TFDlgGaCheck.h"
#include "TFDlgGrpAddrChange.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qorforms {

// The one-line text prompt: OK writes the edit's text (also an empty one).
class DlgPromptText : public QDialog {
  Q_OBJECT
 public:
  DlgPromptText(const AnsiString& caption, const AnsiString& prompt, AnsiString* result, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QPushButton* okButton() const { return ok_; }

 private:
  AnsiString* result_;
  QLineEdit* edit_;
  QPushButton* ok_;
};

class DlgLinkToGroupAddr : public QDialog {
  Q_OBJECT
 public:
  DlgLinkToGroupAddr(TDlgLinkToGrpAddr& logic, QWidget* parent = nullptr);
  QLineEdit* addressEdit() const { return address_; }
  QLineEdit* nameEdit() const { return name_; }
  QPushButton* okButton() const { return ok_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void okClicked();
  TDlgLinkToGrpAddr& logic_;
  QLineEdit* address_;
  QLineEdit* name_;
  QPushButton* ok_;
};

class DlgSelGrpAddr : public QDialog, public ISelGrpAddrView {
  Q_OBJECT
 public:
  DlgSelGrpAddr(TDlgSelGrpAddr& logic, QWidget* parent = nullptr);
  ~DlgSelGrpAddr() override;
  void refresh() override;
  void focusEdit() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  QTreeWidget* list(TDlgSelGrpAddr::Side side) const { return lists_[side]; }
  QLineEdit* edit() const { return edit_; }
  QPushButton* searchButton() const { return search_; }
  QPushButton* includeButton() const { return include_; }
  QPushButton* includeAllButton() const { return includeAll_; }
  QPushButton* excludeButton() const { return exclude_; }
  QPushButton* excludeAllButton() const { return excludeAll_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  TDlgSelGrpAddr& logic_;
  QTreeWidget* lists_[2];
  QLineEdit* edit_;
  QPushButton *search_, *include_, *includeAll_, *exclude_, *excludeAll_, *ok_, *cancel_;
  bool refreshing_ = false;
};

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
  void addItems(QTreeWidgetItem* parent, const TFDlgGrpAddrChange::TNode& node);
  TFDlgGrpAddrChange& logic_;
  QLabel *ist_, *status_, *editLabel_;
  QLineEdit* edit_;
  QPushButton *search_, *none_, *ok_, *cancel_;
  QTreeWidget* tree_;
  QHash<QTreeWidgetItem*, const TFDlgGrpAddrChange::TNode*> nodes_;
  bool refreshing_ = false;
};

class DlgGaCheck : public QDialog, public IGaCheckView {
  Q_OBJECT
 public:
  DlgGaCheck(TFDlgGaCheck& logic, QWidget* parent = nullptr);
  ~DlgGaCheck() override;
  void refresh() override;
  void refreshRow(int row) override;

  QTreeWidget* list() const { return list_; }
  QPushButton* changeButton() const { return change_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void fillRow(QTreeWidgetItem* item, int row);
  TFDlgGaCheck& logic_;
  QTreeWidget* list_;
  QPushButton *change_, *ok_, *cancel_;
  bool refreshing_ = false;
};

// Shows the group-address dialogs modally over the parent window.
class QtDialogHost : public qoredit::IDialogHost {
 public:
  explicit QtDialogHost(QWidget* parent = nullptr) : parent_(parent) {}
  int showSelGrpAddr(TDlgSelGrpAddr& dialog) override;
  int showLinkToGrpAddr(TDlgLinkToGrpAddr& dialog) override;
  int showGrpAddrChange(TFDlgGrpAddrChange& dialog) override;
  int showGaCheck(TFDlgGaCheck& dialog) override;
  int showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) override;

 private:
  QWidget* parent_;
};

}  // namespace qorforms
