#pragma once
// The status report of the global-parameter transfer: the report in a
// read-only rich-text view, saved as RTF or text and printed.
#include <QDialog>
#include <functional>
#include <optional>

#include "TDlgGlobalParameterStatus.h"

class QPrinter;
class QPushButton;
class QTextEdit;

namespace qorforms {

class DlgGlobalParameterStatusForm : public QDialog, public IDlgGlobalParameterStatusView {
  Q_OBJECT

 public:
  DlgGlobalParameterStatusForm(TDlgGlobalParameterStatus& core, QWidget* parent = nullptr);
  ~DlgGlobalParameterStatusForm() override;

  void refresh() override;
  std::optional<std::string> askSaveFileName(const AnsiString& path, const AnsiString& filter, int filterIndex,
                                             const AnsiString& defaultExt) override;
  bool printerSetup(const AnsiString& printFile) override;
  void print(const std::vector<platform::RtfRun>& runs, const AnsiString& title) override;

  // In place of the file and printer dialogs (the tests answer them).
  std::function<std::optional<AnsiString>(const QString& path, const QStringList& filters, int index)> saveDialog;
  std::function<bool(QPrinter& printer)> printDialog;

  QTextEdit* report() const { return report_; }
  QPushButton* okButton() const { return ok_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* saveAsButton() const { return saveAs_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Escape, and whoever closes the program's modal windows (ETS2's close), end the window as its close does:
  // the device choice under it waits for that end.
  void reject() override;

 private:
  TDlgGlobalParameterStatus& core_;
  QTextEdit* report_;
  QPushButton* ok_;
  QPushButton* print_;
  QPushButton* saveAs_;
  std::unique_ptr<QPrinter> printer_;
};

// The report's runs as a Qt rich-text document's content, appended at the cursor.
void appendRuns(QTextEdit& edit, const std::vector<platform::RtfRun>& runs);

}  // namespace qorforms
