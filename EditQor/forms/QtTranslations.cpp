#include "QtTranslations.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include "FileDialogDelegate.h"
#include "LanguageCode.h"

namespace qorforms {
namespace {

// Each of Qt's file dialogs, the program's and those Qt opens itself (the
// print dialog's file), lists dates and sizes in the program's language.
class FileDialogLanguage : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* dialog = qobject_cast<QFileDialog*>(watched)) FileDialogDelegate::followProgramLanguage(*dialog);
    }
    return false;
  }
};

void followInFileDialogs() {
  static QPointer<FileDialogLanguage> installed;
  if (installed || qApp == nullptr) return;
  installed = new FileDialogLanguage(qApp);
  qApp->installEventFilter(installed);
}

}  // namespace

bool installQtTranslations(const AnsiString& languageCode, const QString& folder) {
  // One set of Qt's texts at a time: a language loaded before goes.
  static QPointer<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  const std::string language = platform::isoLanguageOf(languageCode);
  // Dates and numbers in Qt's dialogs follow the language as their texts do;
  // a language Qt does not know leaves the system's.
  QLocale::setDefault(language.empty() ? QLocale::system() : QLocale(QString::fromStdString(language)));
  followInFileDialogs();
  if (language.empty() || QCoreApplication::instance() == nullptr) return false;
  // Qt speaks English itself.
  if (language == "en") return true;
  const QString where = folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language), where) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return false;
  }
  installed = translator;
  return true;
}

}  // namespace qorforms
