#include "ProgramPrintDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include "ProgramFileDialog.h"
#include "Prompt.h"
#include "QtText.h"
#include "TypedFileName.h"

namespace qorforms {

ProgramPrintDialog::ProgramPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
  useProgramFileChooser(*this);
}

void ProgramPrintDialog::showEvent(QShowEvent* event) {
  QPrintDialog::showEvent(event);
  const auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
  if (field == nullptr || !offeredFolder_.empty()) return;
  const QFileInfo offered(field->text());
  if (offered.isAbsolute()) offeredFolder_ = QFile::encodeName(offered.absolutePath()).toStdString();
}

void ProgramPrintDialog::accept() {
  // The field counts only for a print to a file.
  auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
  if (field != nullptr && field->isEnabled()) {
    qoredit::TypedNameUse use;
    use.save = true;
    const std::string folder =
        offeredFolder_.empty() ? QFile::encodeName(QDir::currentPath()).toStdString() : offeredFolder_;
    const qoredit::TypedName typed =
        qoredit::readTypedName(QFile::encodeName(field->text()).toStdString(), folder, use);
    switch (typed.kind) {
      case qoredit::TypedName::Kind::AsTyped:
        break;
      case qoredit::TypedName::Kind::Refused:
        platform::messageBoxUtf8(typed.message, typed.shown, toAnsi(windowTitle()), platform::Buttons::Ok,
                                 platform::Icon::Warning);
        return;
      case qoredit::TypedName::Kind::InFolder:
        // Qt goes on with the path as the file system reads it (a folder alone it refuses as a folder).
        field->setText(QFile::decodeName(QByteArray::fromStdString(qoredit::pathOf(typed))));
        break;
    }
  }
  QPrintDialog::accept();
}

}  // namespace qorforms
