/*
 * Puts a Qt window around a TDlgSelGrpAddr core: the widgets report to the core, and the core
 * reaches back through ISelGrpAddrView.
 */
#pragma once
// The group-address selection dialog of one communication object.
#include <QDialog>

#include "TDlgSelGrpAddr.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace qorforms {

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
  QPushButton* helpButton() const { return help_; }

 protected:
  // The address edit gets the focus when the dialog shows.
  void showEvent(QShowEvent* event) override;

 private:
  // Not owned; it has to outlive the dialog, whose destructor still calls it.
  TDlgSelGrpAddr& logic_;
  // Indexed by TDlgSelGrpAddr::Side: the selectable addresses and the assigned ones.
  QTreeWidget* lists_[2];
  QLineEdit* edit_;
  QPushButton *search_, *include_, *includeAll_, *exclude_, *excludeAll_, *ok_, *cancel_, *help_;
  // True while refresh() writes to the widgets; the selection and text handlers then do nothing.
  bool refreshing_ = false;
};

}  // namespace qorforms
