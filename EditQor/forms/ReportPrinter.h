#pragma once
// The report of a device's configuration on paper: the core's report content
// laid out as a document (the header, then each node of the tree indented by
// its depth with its parameter rows as a two-column table) and put out on the
// page preview, the printer or into a PDF file, through Qt's printing support.
#include <QString>
#include <functional>

#include "ReportContent.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace qorforms {

class ReportPrinter : public qoredit::IReportPrinter {
 public:
  explicit ReportPrinter(QWidget* parent = nullptr) : parent_(parent) {}

  void preview(const qoredit::ReportContent& report) override;
  void print(const qoredit::ReportContent& report) override;
  // Writes the PDF whole or not at all; false, after a box naming the file
  // and why, when it cannot be written.
  bool printToFile(const qoredit::ReportContent& report, const AnsiString& file) override;

  // The report as the document's HTML.
  static QString html(const qoredit::ReportContent& report);
  // Lays the report out on the printer's pages.
  static void render(const qoredit::ReportContent& report, QPrinter& printer);
  // Qt offers the home folder for a print to a file; the program's printed files lie in its data folder: the
  // dialog offers the file there. The printer chosen stays the default one.
  static void offerPrintFile(QPrintDialog& dialog, const AnsiString& file);

 private:
  QWidget* parent_;
};

// Puts the pages out through paint. A print into a file is written whole or
// not at all, as every file of the program (writeFileAtomically); a file that
// cannot be written is said in one box with the file, as the file system names
// it, and the reason, and the answer is false.
bool printWhole(QPrinter& printer, const std::function<void(QPrinter&)>& paint);

}  // namespace qorforms
