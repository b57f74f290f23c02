#pragma once
// The options dialog: three tabs ("Tabelle", "Optionen", "Hardware") over
// the core's fields; every change goes to the core's handler and the
// controls then show the core's fields again.
#include <QDialog>
#include <functional>

#include "TDlgOptionen.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace qorforms {

class DlgOptionenForm : public QDialog, public IDlgOptionenView {
  Q_OBJECT

 public:
  DlgOptionenForm(TDlgOptionen& core, QWidget* parent = nullptr);
  ~DlgOptionenForm() override;

  void refresh() override;
  std::optional<int> chooseColor(int current) override;
  std::optional<std::string> chooseInitFile(const AnsiString& title, const AnsiString& filter,
                                            const AnsiString& defaultExt, const AnsiString& proposal) override;
  void bringToFront() override { raise(); }

  // In place of the colour dialog (the tests answer it).
  std::function<std::optional<int>(int)> colorDialog;

  QTabWidget* tabs() const { return tabs_; }
  QLineEdit* repeatEdit() const { return repeat_; }
  QComboBox* firmwareCombo() const { return firm_; }
  QCheckBox* gridLineBox() const { return gridLine_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* defaultButton() const { return default_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* tableTab();
  QWidget* optionsTab();
  QWidget* hardwareTab();
  void settle();

  TDlgOptionen& core_;
  bool filling_ = false;
  QTabWidget* tabs_;
  QLineEdit* swatch_[4];
  QCheckBox *gridLine_, *autoSize_, *autoCell_, *showTag_, *autoSave_, *allTransfer_;
  QLineEdit *colWidth_, *cellRow_, *initFile_, *idFirm_, *repeat_;
  QSpinBox* minutes_;
  QRadioButton* init_[3];
  QPushButton *initButton_, *preview_, *dbCheck_, *default_, *ok_, *cancel_, *help_;
  QComboBox* firm_;
  std::vector<std::pair<QWidget*, const AnsiString*>> captions_;
};

}  // namespace qorforms
