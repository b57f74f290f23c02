/*
 * Shows the core's report in a read-only view and serves as the core's view for saving and
 * printing. Clicks go to the core, which holds the texts, enabled states and runs; refresh()
 * redraws from them, while askSaveFileName() and printerSetup() put questions to the user. The
 * constructor registers the dialog with the core and the destructor withdraws it, so the core must
 * outlive the dialog. printerSetup() has to come before print(), which uses the printer created
 * there.
 */
#include "DlgGlobalParameterStatusForm.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ProgramFileDialog.h"
#include "ProgramPrintDialog.h"
#include "QorColors.h"
#include "QtText.h"
#include "ReportPrinter.h"

namespace qorforms {

// Inserts through a cursor of its own at the document's end, so the view's cursor and selection
// have no say in where the text goes. What is already there stays.
void appendRuns(QTextEdit& edit, const std::vector<platform::RtfRun>& runs) {
  QTextCursor cursor(edit.document());
  cursor.movePosition(QTextCursor::End);
  for (const platform::RtfRun& run : runs) {
    QTextCharFormat format;
    format.setFontFamilies({QString::fromStdString(run.font)});
    format.setFontPointSize(run.sizePt);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(run.underline);
    format.setForeground(toQColor(run.color, edit.palette()));
    QString text = toQString(run.text);
    // A CR LF pair becomes one line feed, which insertText() turns into one new paragraph.
    text.replace("\r\n", "\n");
    cursor.insertText(text, format);
  }
}

DlgGlobalParameterStatusForm::DlgGlobalParameterStatusForm(TDlgGlobalParameterStatus& core, QWidget* parent)
    : QDialog(parent),
      core_(core),
      report_(new QTextEdit(this)),
      ok_(new QPushButton(this)),
      print_(new QPushButton(this)),
      saveAs_(new QPushButton(this)) {
  setObjectName("DlgGlobalParameterStatus");
  resize(724, 434);
  setMinimumSize(340, 200);
  report_->setObjectName("RichEdit");
  report_->setReadOnly(true);
  report_->setLineWrapMode(QTextEdit::NoWrap);
  report_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ok_->setObjectName("BtnOk");
  print_->setObjectName("BtnPrint");
  saveAs_->setObjectName("BtnSaveAs");
  ok_->setDefault(true);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(print_);
  buttons->addWidget(saveAs_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(report_);
  layout->addLayout(buttons);

  // ModalResult is read after the click method, so a value set there reaches done().
  connect(ok_, &QPushButton::clicked, this, [this] {
    core_.BtnOkClick();
    done(core_.ModalResult);
  });
  connect(print_, &QPushButton::clicked, this, [this] { core_.BtnPrintClick(); });
  connect(saveAs_, &QPushButton::clicked, this, [this] { core_.BtnSaveAsClick(); });

  // The widgets exist by now, as refresh() needs if the core calls it during FormCreate().
  core_.SetView(this);
  core_.FormCreate();
}

DlgGlobalParameterStatusForm::~DlgGlobalParameterStatusForm() { core_.SetView(nullptr); }

// QDialog::closeEvent() is left out on purpose of order: it would go through reject() and so run
// FormClose() from there as well.
void DlgGlobalParameterStatusForm::closeEvent(QCloseEvent* event) {
  core_.FormClose();
  setResult(core_.ModalResult);
  event->accept();
  done(core_.ModalResult);
}

void DlgGlobalParameterStatusForm::reject() {
  core_.FormClose();
  done(core_.ModalResult);
}

void DlgGlobalParameterStatusForm::refresh() {
  setWindowTitle(toQString(core_.Caption));
  ok_->setText(toQString(core_.BtnOkText));
  print_->setText(toQString(core_.BtnPrintText));
  saveAs_->setText(toQString(core_.BtnSaveAsText));
  print_->setEnabled(core_.BtnPrintEnabled);
  saveAs_->setEnabled(core_.BtnSaveAsEnabled);
  // appendRuns() only appends, so without this a second refresh would show the report twice.
  report_->clear();
  appendRuns(*report_, core_.Runs());
  report_->moveCursor(QTextCursor::Start);
}

std::optional<std::string> DlgGlobalParameterStatusForm::askSaveFileName(const AnsiString& path,
                                                                         const AnsiString& filter, int filterIndex,
                                                                         const AnsiString&) {
  // The filter comes as description|pattern pairs; Qt takes the descriptions, which carry the patterns.
  const QStringList parts = toQString(filter).split('|');
  QStringList filters;
  // Takes every second part: "A (*.a)|*.a|B (*.b)|*.b" gives "A (*.a)" and "B (*.b)". A last part
  // without a partner is dropped.
  for (int i = 0; i + 1 < parts.size(); i += 2) filters << parts[i];
  const QString start = toQString(path);
  if (saveDialog) return saveDialog(start, filters, filterIndex - 1);
  ProgramFileDialog dialog(this, QString(), start, filters.join(";;"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // The save puts its own extension to the name: that is the length that must fit.
  dialog.setWrittenName(&TDlgGlobalParameterStatus::SavedName);
  // filterIndex counts from 1, the list from 0: index 2 selects filters[1]. An index outside the
  // list yields an empty string from value().
  dialog.selectNameFilter(filters.value(filterIndex - 1));
  // Picking a file type changes the extension of the name shown.
  connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString& filter) {
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return;
    // The position goes back to counting from 1; a filter not in the list gives -1 + 1 = 0.
    const AnsiString name = TDlgGlobalParameterStatus::SaveDialogTypeChange(
        toAnsi(files.front()), static_cast<int>(filters.indexOf(filter)) + 1);
    dialog.selectFile(toQString(name));
  });
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
}

bool DlgGlobalParameterStatusForm::printerSetup(const AnsiString& printFile) {
  // Each call starts with a fresh printer. It is kept after a cancelled dialog too, so the caller
  // must go by the returned bool before it prints.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  if (printDialog) return printDialog(*printer_);
  ProgramPrintDialog dialog(printer_.get(), this);
  ReportPrinter::offerPrintFile(dialog, printFile);
  return dialog.exec() == QDialog::Accepted;
}

void DlgGlobalParameterStatusForm::print(const std::vector<platform::RtfRun>& runs, const AnsiString& title) {
  if (!printer_) return;
  // Printing works on a separate document, so the runs passed in are printed whatever the view
  // shows.
  QTextEdit copy;
  appendRuns(copy, runs);
  printer_->setDocName(toQString(title));
  // One inch on the left, half an inch elsewhere.
  printer_->setPageMargins(QMarginsF(1.0, 0.5, 0.5, 0.5), QPageLayout::Inch);
  // The lambda refers to the local copy and may only be called before this method returns.
  printWhole(*printer_, [&copy](QPrinter& printer) { copy.document()->print(&printer); });
}

}  // namespace qorforms
