#include "HelpWindow.h"

#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "QtText.h"

namespace qorforms {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
  setWindowTitle(QStringLiteral("Hilfe"));
  setObjectName(QStringLiteral("HelpWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // Pages link to each other; an address of the web opens in the desktop's browser.
  browser_->setOpenExternalLinks(true);
  browser_->document()->setDocumentMargin(12);
  resize(640, 520);
}

void HelpWindow::showPage(const std::string& path) {
  browser_->setSource(QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path))));
  bringToFront();
}

void HelpWindow::showMessage(const AnsiString& text) {
  browser_->setPlainText(toQString(text));
  bringToFront();
}

void HelpWindow::bringToFront() {
  show();
  raise();
  activateWindow();
}

}  // namespace qorforms
