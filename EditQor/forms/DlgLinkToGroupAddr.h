#pragma once
// Links the selected communication object to a group address typed as text.
#include <QDialog>

#include "TDlgLinkToGrpAddr.h"

class QLineEdit;
class QPushButton;

namespace qorforms {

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

}  // namespace qorforms
