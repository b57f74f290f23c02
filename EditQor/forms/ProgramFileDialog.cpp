#include "ProgramFileDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>

#include "Prompt.h"
#include "QtText.h"
#include "TypedFileName.h"

namespace qorforms {
namespace {

std::string systemName(const QString& name) { return QFile::encodeName(name).toStdString(); }

QString shown(const std::string& systemName) { return QFile::decodeName(QByteArray::fromStdString(systemName)); }

}  // namespace

void ProgramFileDialog::accept() {
  // The desktop's own dialog has no name box of Qt's; a list of files or a folder alone is Qt's to read.
  auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (edit == nullptr || !edit->isVisible() || fileMode() == QFileDialog::ExistingFiles ||
      fileMode() == QFileDialog::Directory) {
    QFileDialog::accept();
    return;
  }
  qoredit::TypedNameUse use;
  use.save = acceptMode() == QFileDialog::AcceptSave;
  use.defaultSuffix = systemName(defaultSuffix());
  use.writtenName = writtenName_;
  const qoredit::TypedName typed =
      qoredit::readTypedName(systemName(edit->text()), systemName(directory().absolutePath()), use);
  switch (typed.kind) {
    case qoredit::TypedName::Kind::AsTyped:
      QFileDialog::accept();
      return;
    case qoredit::TypedName::Kind::Refused:
      platform::messageBoxUtf8(typed.message, typed.shown,
                               windowTitle().isEmpty() ? AnsiString("Datei") : toAnsi(windowTitle()),
                               platform::Buttons::Ok, platform::Icon::Warning);
      return;
    case qoredit::TypedName::Kind::InFolder:
      setDirectory(shown(typed.folder));
      // Qt reads a name that starts with "~" as a home folder: such a name goes whole, or after "./" where the
      // folder's name holds a quote.
      if (!typed.name.empty() && typed.name.front() == '~')
        edit->setText(shown(typed.folder.find('"') != std::string::npos ? "./" + typed.name
                            : typed.folder == "/"                       ? "/" + typed.name
                                                                        : typed.folder + "/" + typed.name));
      else
        edit->setText(shown(typed.name));
      if (!typed.name.empty()) QFileDialog::accept();
      return;
  }
}

void ProgramFileDialog::setWrittenName(std::function<std::string(const std::string&)> writtenName) {
  writtenName_ = std::move(writtenName);
  showNameLength();
}

void ProgramFileDialog::showEvent(QShowEvent* event) {
  QFileDialog::showEvent(event);
  if (tooLong_ != nullptr) return;
  auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (edit == nullptr || grid == nullptr) return;
  // Below the rows of the name and the type, across the dialog.
  tooLong_ = new QLabel(this);
  tooLong_->setObjectName(QStringLiteral("nameTooLong"));
  tooLong_->setWordWrap(true);
  tooLong_->hide();
  grid->addWidget(tooLong_, grid->rowCount(), 0, 1, grid->columnCount());
  connect(edit, &QLineEdit::textChanged, this, [this] { showNameLength(); });
  connect(this, &QFileDialog::directoryEntered, this, [this] { showNameLength(); });
  showNameLength();
}

void ProgramFileDialog::showNameLength() {
  auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (tooLong_ == nullptr || edit == nullptr) return;
  const std::string text = systemName(edit->text());
  const std::string name = text.substr(text.rfind('/') == std::string::npos ? 0 : text.rfind('/') + 1);
  qoredit::TypedNameUse use;
  use.defaultSuffix = systemName(defaultSuffix());
  use.writtenName = writtenName_;
  const AnsiString message =
      name.empty() ? AnsiString()
                   : qoredit::nameTooLong(qoredit::writtenName(name, use), systemName(directory().absolutePath()));
  tooLong_->setText(toQString(message));
  tooLong_->setVisible(!message.empty());
}

void useProgramFileChooser(QPrintDialog& dialog) {
  auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
  auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
  auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
  if (browse == nullptr || file == nullptr) return;
  QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
  QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, file, printers] {
    // As Qt's own chooser: the file as it stands in the box, no question about an existing one.
    ProgramFileDialog chooser(&dialog, QPrintDialog::tr("Print To File ..."));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    if (!file->text().isEmpty()) chooser.selectFile(file->text());
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    file->setText(chooser.selectedFiles().front());
    // The file goes out through the print to a file, the last of the printers.
    if (printers != nullptr && printers->count() > 0) printers->setCurrentIndex(printers->count() - 1);
  });
}

}  // namespace qorforms
