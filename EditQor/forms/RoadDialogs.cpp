/*
 * Shows one modal file dialog for a request, to save or to open, and hands back the chosen name.
 * Both entry points go through run, which sets the dialog up from the request, has the filter
 * string turned into Qt's form, may add a help button, and writes the result only after the dialog
 * is accepted.
 */
#include "RoadDialogs.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>

#include "ProgramFileDialog.h"
#include "QtText.h"

namespace qorforms {

QStringList RoadDialogs::nameFilters(const AnsiString& filter) {
  const QStringList parts = toQString(filter).split('|');
  QStringList filters;
  if (parts.size() == 1 && !parts[0].isEmpty() && !parts[0].contains('(')) {
    filters << parts[0] + " (*." + parts[0] + ")";
    return filters;
  }
  // Texts and patterns alternate, hence the step of two: "Hex|*.x19;*.hex|All" becomes "Hex (*.x19
  // *.hex)" and "All". An entry with an empty text is dropped together with its pattern.
  for (int i = 0; i < parts.size(); i += 2) {
    QString text = parts[i];
    if (text.isEmpty()) continue;
    QString pattern = i + 1 < parts.size() ? parts[i + 1] : QString();
    pattern.replace(';', ' ');
    pattern = pattern.trimmed();
    // The pattern stands in the text already ("Hex-File (*.x19)"): Qt reads it from there.
    if (!pattern.isEmpty() && !text.contains('(')) text += " (" + pattern + ")";
    filters << text;
  }
  return filters;
}

bool RoadDialogs::run(const qoredit::FileDialogRequest& request, bool save, std::string& fileName) {
  ProgramFileDialog dialog(parent_, toQString(request.title), toQString(request.initialDir));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(toQString(request.defaultExt));
  if (request.writtenName) dialog.setWrittenName(request.writtenName);
  const QStringList filters = nameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // The request counts from 1, so 2 picks filters[1]; 0 or a number past the list leaves the
    // dialog's own choice. Dropped entries are not counted.
    const int index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
  }
  if (!request.fileName.empty()) dialog.selectFile(toQString(request.fileName));
  if (request.helpContext != 0 && request.help) {
    // Only Qt's own dialog takes a further button; it goes below the others,
    // whose column beside the name rows has room for two.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Looked up after the option is set, as a native dialog need not have these widgets. If either
    // is missing, the dialog opens without the help button.
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (grid && buttons) {
      auto* help = new QPushButton(QStringLiteral("Hilfe"), &dialog);
      help->setObjectName(QStringLiteral("helpButton"));
      help->setAutoDefault(false);
      int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
      grid->getItemPosition(grid->indexOf(buttons), &row, &column, &rowSpan, &columnSpan);
      // rowCount() is one past the last row, so the button gets a new row in the button box's
      // column.
      grid->addWidget(help, grid->rowCount(), column);
      QObject::connect(help, &QPushButton::clicked,
                       [run = request.help, context = request.helpContext] { run(context); });
    }
  }
  // On a cancel fileName keeps what the caller had in it.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  fileName = QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  return true;
}

bool RoadDialogs::chooseSaveFile(const qoredit::FileDialogRequest& request, std::string& fileName) {
  return run(request, true, fileName);
}

bool RoadDialogs::chooseOpenFile(const qoredit::FileDialogRequest& request, std::string& fileName) {
  return run(request, false, fileName);
}

}  // namespace qorforms
