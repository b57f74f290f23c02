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
  // None until made: the event filter, installed on the first controls, sees events while the rest are made.
  QTabWidget* tabs_ = nullptr;
  QLineEdit* swatch_[4] = {};
  QCheckBox *gridLine_ = nullptr, *autoSize_ = nullptr, *autoCell_ = nullptr, *showTag_ = nullptr, *autoSave_ = nullptr,
            *allTransfer_ = nullptr;
  QLineEdit *colWidth_ = nullptr, *cellRow_ = nullptr, *initFile_ = nullptr, *idFirm_ = nullptr, *repeat_ = nullptr;
  QSpinBox* minutes_ = nullptr;
  QRadioButton* init_[3] = {};
  QPushButton *initButton_ = nullptr, *preview_ = nullptr, *dbCheck_ = nullptr, *default_ = nullptr, *ok_ = nullptr,
              *cancel_ = nullptr, *help_ = nullptr;
  QComboBox* firm_ = nullptr;
  std::vector<std::pair<QWidget*, const AnsiString*>> captions_;
};

}  // namespace qorforms
