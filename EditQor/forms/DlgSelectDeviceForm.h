#pragma once
// The device selection of the global-parameter transfer: the project's
// devices of the same kind in three columns, sorted by a click on a header;
// an empty list says why it is empty.
#include <QDialog>

#include "TDlgSelectDevice.h"

class QLabel;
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
  QLabel* emptyListLabel() const { return empty_; }
  QPushButton* allButton() const { return all_; }
  QPushButton* backButton() const { return back_; }
  QPushButton* nextButton() const { return next_; }
  QPushButton* cancelButton() const { return cancel_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void settle();
  // The view's selection goes to the core.
  void takeSelection();

  TDlgSelectDevice& core_;
  QTreeWidget* list_;
  QLabel* empty_;
  QPushButton* all_;
  QPushButton* back_;
  QPushButton* next_;
  QPushButton* cancel_;
  bool filling_ = false;
};

}  // namespace qorforms
