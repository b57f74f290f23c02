/*
 * Turns the path into a local-file URL and returns the desktop's answer; the two numbers go
 * unused.
 */
#include "HelpFile.h"

#include <QDesktopServices>
#include <QUrl>

#include "QtText.h"

namespace qorforms {

bool openHelpFile(const AnsiString& path, int, int) {
  return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
}

}  // namespace qorforms
