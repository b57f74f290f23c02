#include "ProgramFileDialog.h"

#include <QFile>
#include <QLineEdit>

#include "Prompt.h"
#include "QtText.h"
#include "TypedFileName.h"

namespace qorforms {

void ProgramFileDialog::accept() {
  // The desktop's own dialog has no name box of Qt's.
  auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (edit == nullptr || !edit->isVisible()) {
    QFileDialog::accept();
    return;
  }
  const qoredit::TypedName typed = qoredit::readTypedName(QFile::encodeName(edit->text()).toStdString(),
                                                          QFile::encodeName(directory().absolutePath()).toStdString());
  switch (typed.kind) {
    case qoredit::TypedName::Kind::AsTyped:
      QFileDialog::accept();
      return;
    case qoredit::TypedName::Kind::Refused:
      platform::messageBox(typed.message, windowTitle().isEmpty() ? AnsiString("Datei") : toAnsi(windowTitle()),
                           platform::Buttons::Ok, platform::Icon::Warning);
      return;
    case qoredit::TypedName::Kind::InFolder:
      setDirectory(QFile::decodeName(QByteArray::fromStdString(typed.folder)));
      edit->setText(QFile::decodeName(QByteArray::fromStdString(typed.name)));
      if (!typed.name.empty()) QFileDialog::accept();
      return;
  }
}

}  // namespace qorforms
