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
#include <cstdio>

#include "FileNames.h"
#include "PageSetupDialog.h"
#include "Prompt.h"
#include "QtText.h"
#include "Spredit.h"
#include "WindowTiling.h"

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
  QPrintDialog dialog(&printer, parent_);
  offerPrintFile(dialog, report.printFile);
  if (dialog.exec() != QDialog::Accepted) return;
  render(report, printer);
}

void ReportPrinter::offerPrintFile(QPrintDialog& dialog, const AnsiString& file) {
  if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename")); name && !file.empty())
    name->setText(QFile::decodeName(QByteArray::fromStdString(platform::systemName(file))));
}

bool ReportPrinter::printToFile(const qoredit::ReportContent& report, const AnsiString& file) {
  const QString target = QFile::decodeName(QByteArray::fromStdString(platform::systemName(file)));
  const QString temporary = target + ".tmp";
  bool written = false;
  {
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, report);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(temporary);
    render(report, printer);
  }
  const QFileInfo made(temporary);
  if (made.exists() && made.size() > 0) {
    // rename replaces an existing file in one step: a reader never sees half a report.
    written = std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0;
  }
  if (!written) {
    QFile::remove(temporary);
    platform::messageBox(Spredit::Text(9114) + "\n" + file, Spredit::Text(9008), platform::Buttons::Ok,
                         platform::Icon::Warning);
  }
  return written;
}

}  // namespace qorforms
