#pragma once
// The question before a template is imported: with or without its ETS group
// addresses. OK writes the choice into the core's dialog.
#include <QDialog>

class QPushButton;
class QRadioButton;
class TFDlgImport;

namespace qorforms {

class DlgImport : public QDialog {
  Q_OBJECT
 public:
  explicit DlgImport(TFDlgImport& dialog, QWidget* parent = nullptr);
  QRadioButton* withoutButton() const { return without_; }
  QRadioButton* withButton() const { return with_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  TFDlgImport& dialog_;
  QRadioButton* without_;
  QRadioButton* with_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace qorforms
