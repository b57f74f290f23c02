#pragma once
// The device selection of the global-parameter transfer: the project's
// devices of the same kind in three columns, sorted by a click on a header.
#include <QDialog>

#include "TDlgSelectDevice.h"

class QPushButton;
class QTreeWidget;

namespace qorforms {

class DlgSelectDeviceForm : public QDialog, public IDlgSelectDeviceView {
  Q_OBJECT

 public:
  DlgSelectDeviceForm(TDlgSelectDevice& core, QWidget* parent = nullptr);
  ~DlgSelectDeviceForm() override;

  void refresh() override;
  void setVisible(bool on) override { QDialog::setVisible(on); }

  QTreeWidget* list() const { return list_; }
  QPushButton* allButton() const { return all_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* cancelButton() const { return cancel_; }

 private:
  void settle();
  // The view's selection goes to the core.
  void takeSelection();

  TDlgSelectDevice& core_;
  QTreeWidget* list_;
  QPushButton* all_;
  QPushButton* back_;
  QPushButton* next_;
  QPushButton* cancel_;
  bool filling_ = false;
};

}  // namespace qorforms
