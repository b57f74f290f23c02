#include "HelpFile.h"

#include <QDesktopServices>
#include <QUrl>
#include <filesystem>

#include "CaseInsensitivePath.h"
#include "Prompt.h"
#include "QtText.h"
#include "Spredit.h"

namespace qorforms {

bool showHelpFile(QWidget*, const AnsiString& file, int, int) {
  const std::string path = qoredit::findCaseInsensitive(file);
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(path, ec)) {
    platform::messageBox(Spredit::Text(Spredit::DateiNichtGefunden) + "\n" + file, Spredit::Text(Spredit::Hinweis),
                         platform::Buttons::Ok, platform::Icon::Warning);
    return false;
  }
  return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
}

}  // namespace qorforms
