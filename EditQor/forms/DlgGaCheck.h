/*
 * Declares the list dialog that is the view of a TFDlgGaCheck, registered with it from
 * construction to destruction.
 */
#pragma once
// The imported group addresses against the project, changed row by row.
#include <QDialog>

#include "TFDlgGaCheck.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qorforms {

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
  // Held by reference: it must outlive the dialog, whose destructor still calls it.
  TFDlgGaCheck& logic_;
  QTreeWidget* list_;
  QPushButton *change_, *ok_, *cancel_;
  // Set while refresh() rebuilds the list, to keep its selection changes from the logic.
  bool refreshing_ = false;
};

}  // namespace qorforms
