#include "ReportPrinter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>
#include <cerrno>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "MemoryFile.h"
#include "PageSetupDialog.h"
#include "ProgramFileDialog.h"
#include "ProgramPrintDialog.h"
#include "Prompt.h"
#include "QtText.h"
#include "Spredit.h"
#include "WindowTiling.h"
#include "WorkArea.h"

namespace qorforms {
namespace {

QString escaped(const AnsiString& text) { return toQString(text).toHtmlEscaped(); }

void setUp(QPrinter& printer, const qoredit::ReportContent& report) {
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
  printer.setDocName(toQString(report.title));
}

// The preview's "page setup" opens Qt's dialog, which refuses a PDF file:
// it opens the one that serves both.
void replacePageSetup(QPrintPreviewDialog& dialog, QPrinter& printer) {
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Page setup");
  for (QAction* action : dialog.findChildren<QAction*>()) {
    if (action->text() != text) continue;
    QObject::disconnect(action, nullptr, &dialog, nullptr);
    QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &printer] {
      if (!PageSetupDialog::setUpPage(printer, &dialog)) return;
      if (auto* preview = dialog.findChild<QPrintPreviewWidget*>()) preview->updatePreview();
    });
  }
}

// The preview's "print" opens Qt's print dialog with the program's file chooser beside its output file.
void replacePrint(QPrintPreviewDialog& dialog, QPrinter& printer) {
  const QString text = QCoreApplication::translate("QPrintPreviewDialog", "Print");
  for (QAction* action : dialog.findChildren<QAction*>()) {
    if (action->text() != text) continue;
    QObject::disconnect(action, nullptr, &dialog, nullptr);
    QObject::connect(action, &QAction::triggered, &dialog, [&dialog, &printer] {
      ProgramPrintDialog print(&printer, &dialog);
      if (print.exec() != QDialog::Accepted) return;
      if (auto* preview = dialog.findChild<QPrintPreviewWidget*>())
        printWhole(printer, [preview](QPrinter&) { preview->print(); });
      dialog.accept();
    });
  }
}

}  // namespace

QString ReportPrinter::html(const qoredit::ReportContent& report) {
  QString out = "<html><body style=\"font-family: 'DejaVu Sans', sans-serif; font-size: 9pt;\">";
  for (std::size_t i = 0; i < report.header.size(); ++i) {
    // The device line stands out; project and description are plain.
    const QString style = i == 1 ? "font-weight: bold; font-size: 11pt;" : "font-size: 9pt;";
    out += "<p style=\"margin-top: 2px; margin-bottom: 2px; " + style + "\">" + escaped(report.header[i]) + "</p>";
  }
  out += "<hr/>";
  // One table for the whole tree, so that every value stands in the same column.
  out += "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"1\">";
  for (const auto& node : report.nodes) {
    const int indent = 14 * node.level;
    out += QString(
               "<tr><td colspan=\"2\" style=\"padding-left: %1px; padding-top: 9px; font-weight: bold; "
               "font-size: %2pt;\">")
               .arg(indent)
               .arg(node.level == 0 ? 11 : 10) +
           escaped(node.name) + "</td></tr>";
    for (const auto& row : node.rows) {
      const QString pad = QString("padding-left: %1px;").arg(indent + 12);
      if (row.title) {
        out += "<tr><td colspan=\"2\" style=\"" + pad + " padding-top: 3px; font-style: italic; color: #333366;\">" +
               escaped(row.label) + "</td></tr>";
      } else {
        out += "<tr><td width=\"58%\" style=\"" + pad + "\">" + escaped(row.label) + "</td><td>" + escaped(row.value) +
               "</td></tr>";
      }
    }
  }
  out += "</table>";
  out += "</body></html>";
  return out;
}

void ReportPrinter::render(const qoredit::ReportContent& report, QPrinter& printer) {
  QTextDocument document;
  document.setDocumentMargin(0);
  // One indent step per level of the tree, the same as the tables' step.
  document.setIndentWidth(16);
  document.setHtml(html(report));
  document.print(&printer);
}

void ReportPrinter::preview(const qoredit::ReportContent& report) {
  QPrinter printer(QPrinter::HighResolution);
  setUp(printer, report);
  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setWindowTitle(toQString(qoredit::previewCaption(report)));
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) { render(report, *p); });
  replacePageSetup(dialog, printer);
  replacePrint(dialog, printer);
  placesItself(dialog);
  // Inside the screen's work area, wide enough that the toolbar shows every tool, print and page setup included.
  if (const QScreen* screen = parent_ != nullptr ? parent_->screen() : QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    const qoredit::ChildRect place = qoredit::pagePreviewPlace({area.left(), area.top(), area.width(), area.height()},
                                                               qoredit::kFrameGuess, dialog.sizeHint().width());
    dialog.resize(place.width, place.height);
    // Asked before the dialog shows, the corner is the frame's.
    dialog.move(place.left, place.top);
  }
  dialog.exec();
}

void ReportPrinter::print(const qoredit::ReportContent& report) {
  QPrinter printer(QPrinter::HighResolution);
  setUp(printer, report);
  ProgramPrintDialog dialog(&printer, parent_);
  offerPrintFile(dialog, report.printFile);
  if (dialog.exec() != QDialog::Accepted) return;
  printWhole(printer, [&report](QPrinter& p) { render(report, p); });
}

void ReportPrinter::offerPrintFile(QPrintDialog& dialog, const AnsiString& file) {
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")); name && !file.empty())
    name->setText(QFile::decodeName(QByteArray::fromStdString(platform::systemName(file))));
}

bool ReportPrinter::printToFile(const qoredit::ReportContent& report, const AnsiString& file) {
  QPrinter printer(QPrinter::HighResolution);
  setUp(printer, report);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(platform::systemName(file))));
  return printWhole(printer, [&report](QPrinter& p) { render(report, p); });
}

bool printWhole(QPrinter& printer, const std::function<void(QPrinter&)>& paint) {
  const QString file = printer.outputFileName();
  if (file.isEmpty()) {
    paint(printer);
    return true;
  }
  const std::string target = QFile::encodeName(file).toStdString();
  // The printer writes wherever its file's name leads, through a link too, and
  // says nothing of a failed write: it writes into memory, and the pages go to
  // the file the one way every file of the program goes, which says why not.
  const platform::MemoryFile pages;
  int error = pages.error();
  if (error == 0) {
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(pages.name())));
    paint(printer);
    printer.setOutputFileName(file);
    try {
      const std::string bytes = pages.bytes();
      if (bytes.empty())
        error = EIO;
      else
        platform::writeFileAtomically(target, bytes);
    } catch (const platform::FileError& e) {
      error = e.Code;
    }
  }
  if (error == 0) return true;
  platform::messageBoxUtf8(qortext::fileNotWritten(platform::utf8ToCp1252(target), error),
                           qortext::fileNotWrittenShown(target, error), Spredit::Text(9008), platform::Buttons::Ok,
                           platform::Icon::Warning);
  return false;
}

}  // namespace qorforms
