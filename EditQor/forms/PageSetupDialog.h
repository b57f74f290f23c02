#pragma once
// "Seite einrichten" of the page preview: paper, orientation and margins of
// the report's page. Qt's own page-setup dialog serves the system's printers
// only; this one serves the PDF file as well. The core says whether a setup
// can be used.
#include <QDialog>

#include "PageSetup.h"

class QComboBox;
class QDoubleSpinBox;
class QPrinter;
class QRadioButton;

namespace qorforms {

class PageSetupDialog : public QDialog {
  Q_OBJECT

 public:
  PageSetupDialog(const qoredit::PageSetup& setup, QWidget* parent = nullptr);
  qoredit::PageSetup setup() const;

  QComboBox* paper() const { return paper_; }
  QRadioButton* landscape() const { return landscape_; }
  QDoubleSpinBox* margin(int side) const { return margins_[side]; }  // left, top, right, bottom

  // The printer's page as a setup, and the setup put on the printer.
  static qoredit::PageSetup setupOf(const QPrinter& printer);
  static void apply(const qoredit::PageSetup& setup, QPrinter& printer);
  // Sets up the printer's page: Qt's dialog for a printer of the system, this
  // one for a PDF file. True when the user changed it.
  static bool setUpPage(QPrinter& printer, QWidget* parent);

  // Closes with OK only when the core finds the setup usable; otherwise says why and stays.
  void accept() override;

 private:
  QComboBox* paper_;
  QRadioButton* portrait_;
  QRadioButton* landscape_;
  QDoubleSpinBox* margins_[4];
};

}  // namespace qorforms
