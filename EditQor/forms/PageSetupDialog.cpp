/*
 * Lets the user edit a printer's paper, orientation and margins, either in Qt's dialog or in this
 * one. For this one, setUpPage reads the printer into a plain setup, shows it in the widgets, and
 * writes the widgets' values back once accept has let them pass. The printer stays untouched until
 * then, so cancelling needs no undoing.
 */
#include "PageSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "CaptionWidth.h"
#include "Prompt.h"
#include "QtText.h"

namespace qorforms {
namespace {

// Serves both directions: apply turns a name into a size with it, and setupOf finds the name for a
// size by comparing results. A name not listed here gives A4.
QPageSize::PageSizeId pageSizeId(const std::string& paper) {
  if (paper == "A5") return QPageSize::A5;
  if (paper == "A3") return QPageSize::A3;
  if (paper == "Letter") return QPageSize::Letter;
  if (paper == "Legal") return QPageSize::Legal;
  return QPageSize::A4;
}

}  // namespace

PageSetupDialog::PageSetupDialog(const qoredit::PageSetup& setup, QWidget* parent)
    : QDialog(parent),
      paper_(new QComboBox),
      portrait_(new QRadioButton(QStringLiteral("Hochformat"))),
      landscape_(new QRadioButton(QStringLiteral("Querformat"))) {
  setWindowTitle(QStringLiteral("Seite einrichten"));
  setObjectName(QStringLiteral("PageSetupDialog"));
  for (const auto& p : qoredit::pageSetupPapers()) paper_->addItem(QString::fromStdString(p.name));
  // The box is not editable, so a name missing from the list changes nothing and the first paper
  // stays selected.
  paper_->setCurrentText(QString::fromStdString(setup.paper));
  (setup.landscape ? landscape_ : portrait_)->setChecked(true);

  auto* page = new QGroupBox(QStringLiteral("Papier"));
  auto* pageForm = new QFormLayout(page);
  pageForm->addRow(QStringLiteral("Format:"), paper_);
  auto* orientation = new QHBoxLayout;
  orientation->addWidget(portrait_);
  orientation->addWidget(landscape_);
  pageForm->addRow(QStringLiteral("Ausrichtung:"), orientation);

  auto* margins = new QGroupBox(QStringLiteral("Ränder (mm)"));
  auto* marginForm = new QFormLayout(margins);
  // The order left, top, right, bottom fixes the meaning of the indexes of margins_, which setup()
  // and the callers of margin() rely on.
  const double values[4] = {setup.left, setup.top, setup.right, setup.bottom};
  const char* labels[4] = {"Links:", "Oben:", "Rechts:", "Unten:"};
  for (int side = 0; side < 4; ++side) {
    margins_[side] = new QDoubleSpinBox;
    // Range and decimals come before the value, because setValue clamps and rounds to them: under
    // the spin box's default maximum of 99.99 a margin of 120 would be cut, and 12.34 is shown and
    // returned as 12.3.
    margins_[side]->setRange(0, 150);
    margins_[side]->setDecimals(1);
    margins_[side]->setValue(values[side]);
    marginForm->addRow(QString::fromUtf8(labels[side]), margins_[side]);
  }

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
  connect(buttons, &QDialogButtonBox::accepted, this, &PageSetupDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &PageSetupDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(page);
  layout->addWidget(margins);
  layout->addWidget(buttons);
  keepCaptionWhole(*this);
}

qoredit::PageSetup PageSetupDialog::setup() const {
  qoredit::PageSetup s;
  s.paper = paper_->currentText().toStdString();
  s.landscape = landscape_->isChecked();
  s.left = margins_[0]->value();
  s.top = margins_[1]->value();
  s.right = margins_[2]->value();
  s.bottom = margins_[3]->value();
  return s;
}

void PageSetupDialog::accept() {
  const AnsiString problem = qoredit::pageSetupProblem(setup());
  if (!problem.empty()) {
    platform::messageBox(problem, "Seite einrichten", platform::Buttons::Ok, platform::Icon::Warning);
    // Returning without the base class's accept keeps the dialog open with the entries as typed.
    return;
  }
  QDialog::accept();
}

qoredit::PageSetup PageSetupDialog::setupOf(const QPrinter& printer) {
  const QPageLayout layout = printer.pageLayout();
  qoredit::PageSetup s;
  const auto& papers = qoredit::pageSetupPapers();
  const auto id = layout.pageSize().id();
  const auto known = std::find_if(papers.begin(), papers.end(),
                                  [id](const qoredit::PaperSize& p) { return pageSizeId(p.name) == id; });
  // A size that matches no listed paper leaves the default name of a new setup in place.
  if (known != papers.end()) s.paper = known->name;
  s.landscape = layout.orientation() == QPageLayout::Landscape;
  // The layout converts from its own unit, so the setup holds millimetres whatever the printer
  // uses; apply names the same unit on the way back.
  const QMarginsF m = layout.margins(QPageLayout::Millimeter);
  s.left = m.left();
  s.top = m.top();
  s.right = m.right();
  s.bottom = m.bottom();
  return s;
}

void PageSetupDialog::apply(const qoredit::PageSetup& setup, QPrinter& printer) {
  printer.setPageLayout(
      QPageLayout(QPageSize(pageSizeId(setup.paper)), setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                  QMarginsF(setup.left, setup.top, setup.right, setup.bottom), QPageLayout::Millimeter));
}

bool PageSetupDialog::setUpPage(QPrinter& printer, QWidget* parent) {
  // Qt's dialog works on the printer itself, so nothing is left to apply after it.
  if (printer.outputFormat() == QPrinter::NativeFormat) {
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  PageSetupDialog dialog(setupOf(printer), parent);
  // OK counts as a change even when the values stayed the same.
  if (dialog.exec() != QDialog::Accepted) return false;
  apply(dialog.setup(), printer);
  return true;
}

}  // namespace qorforms
