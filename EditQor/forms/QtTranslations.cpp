#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include "LanguageCode.h"

namespace qorforms {

bool installQtTranslations(const AnsiString& languageCode, const QString& folder) {
  // One set of Qt's texts at a time: a language loaded before goes.
  static QPointer<QTranslator> installed;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed.data();
  }
  const std::string language = platform::isoLanguageOf(languageCode);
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
