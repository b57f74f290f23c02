#include "ProgramPrintDialog.h"

#include <QDialogButtonBox>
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
  // Qt's print button checks the field by its own rule before accept(): the
  // program's reading of the typed name comes first, then Qt's check.
  if (auto* buttons = findChild<QDialogButtonBox*>()) {
    disconnect(buttons, &QDialogButtonBox::accepted, this, nullptr);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
      if (takeTypedName()) QMetaObject::invokeMethod(this, "_q_checkFields");
    });
  }
}

void ProgramPrintDialog::showEvent(QShowEvent* event) {
  QPrintDialog::showEvent(event);
  const auto* field = findChild<QLineEdit*>(QStringLiteral("filename"));
  if (field == nullptr || !offeredFolder_.empty()) return;
  const QFileInfo offered(field->text());
  if (offered.isAbsolute()) offeredFolder_ = QFile::encodeName(offered.absolutePath()).toStdString();
}

void ProgramPrintDialog::accept() {
  if (takeTypedName()) QPrintDialog::accept();
}

bool ProgramPrintDialog::takeTypedName() {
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
        return false;
      case qoredit::TypedName::Kind::InFolder:
        // Qt goes on with the path as the file system reads it (a folder alone it refuses as a folder).
        field->setText(QFile::decodeName(QByteArray::fromStdString(qoredit::pathOf(typed))));
        break;
    }
  }
  return true;
}

}  // namespace qorforms
