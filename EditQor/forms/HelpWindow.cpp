#include "HelpWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QKeyEvent>
#include <QScreen>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "HelpPages.h"
#include "QtText.h"
#include "WindowTiling.h"

namespace qorforms {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 520;

// The size a picture's header states, read without decoding the picture.
std::optional<std::pair<int, int>> pictureSize(const std::string& bytes) {
  QByteArray data = QByteArray::fromStdString(bytes);
  QBuffer buffer(&data);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  if (!size.isValid()) return std::nullopt;
  return std::make_pair(size.width(), size.height());
}

// Loads what a page names only as the help limits allow. What is refused
// answers an empty text, never nothing: the document would read the file
// itself then, without a bound.
class HelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  QVariant loadResource(int type, const QUrl& name) override {
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (!url.isLocalFile()) return QByteArray("");
    const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
    switch (type) {
      case QTextDocument::HtmlResource: {
        const qoredit::HelpContent page = qoredit::readHelpPage(path, {}, pictureSize);
        if (page.ok) return QString::fromUtf8(page.data.data(), static_cast<qsizetype>(page.data.size()));
        return QStringLiteral("<html><body><p>%1</p></body></html>")
            .arg(toQString(page.message).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
      }
      case QTextDocument::ImageResource: {
        const qoredit::HelpContent file = qoredit::readHelpResource(path);
        if (!file.ok) return QByteArray("");
        QByteArray bytes = QByteArray::fromStdString(file.data);
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (!size.isValid() || !qoredit::helpImageSizeAllowed(size.width(), size.height())) return QByteArray("");
        const QImage image = reader.read();
        if (image.isNull()) return QByteArray("");
        return image;
      }
      case QTextDocument::StyleSheetResource: {
        const qoredit::HelpContent file = qoredit::readHelpResource(path);
        if (!file.ok) return QString();
        return QString::fromUtf8(file.data.data(), static_cast<qsizetype>(file.data.size()));
      }
      default:
        return QByteArray("");
    }
  }
};

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new HelpBrowser(this)) {
  setWindowTitle(QStringLiteral("Hilfe"));
  setObjectName(QStringLiteral("HelpWindow"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  // Pages link to each other; an address of the web opens in the desktop's browser.
  browser_->setOpenExternalLinks(true);
  browser_->document()->setDocumentMargin(12);
  resize(kWidth, kHeight);
  owners_.emplace_back(parent);
}

void HelpWindow::showPage(const std::string& path) {
  const QUrl page = QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(path)));
  // The page shown is read again: it may have changed on disk since (the browser keeps what it read).
  if (browser_->source() == page)
    browser_->reload();
  else
    browser_->setSource(page);
  bringToFront();
}

void HelpWindow::showMessage(const AnsiString& text) {
  browser_->setPlainText(toQString(text));
  bringToFront();
}

void HelpWindow::bringToFront() {
  followModalDialog();
  if (!placed_) placeOnScreen();
  show();
  raise();
  activateWindow();
}

void HelpWindow::followModalDialog() {
  QWidget* dialog = QApplication::activeModalWidget();
  if (dialog == nullptr || dialog == this || dialog == parentWidget() || isAncestorOf(dialog)) return;
  owners_.emplace_back(parentWidget());
  moveTo(dialog);
  dialog->installEventFilter(this);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && watched == parentWidget()) returnFrom(parentWidget());
  return QWidget::eventFilter(watched, event);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Cancel)) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HelpWindow::returnFrom(QWidget* dialog) {
  dialog->removeEventFilter(this);
  QWidget* owner = nullptr;
  while (owner == nullptr && owners_.size() > 1) {
    owner = owners_.back();
    owners_.pop_back();
  }
  if (owner == nullptr) owner = owners_.front();
  moveTo(owner);
}

void HelpWindow::moveTo(QWidget* owner) {
  // A new parent hides the window and may move it: it stays where the user sees it.
  const bool visible = isVisible();
  const QRect place = geometry();
  setParent(owner, Qt::Window);
  setGeometry(place);
  if (visible) show();
}

void HelpWindow::placeOnScreen() {
  QWidget* owner = parentWidget();
  QScreen* screen = owner != nullptr ? owner->screen() : this->screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  placed_ = true;
  const QRect area = screen->availableGeometry();
  // Below and right of its owner's corner, or in the screen's corner.
  const QPoint corner = owner != nullptr ? owner->frameGeometry().topLeft() + QPoint(40, 40) : area.topLeft();
  const qoredit::FrameMargins frame = qoredit::kFrameGuess;
  qoredit::WindowPlacement wanted;
  wanted.left = corner.x();
  wanted.top = corner.y();
  wanted.width = width();
  wanted.height = height();
  // The corner found is the frame's, the size the client area's.
  const qoredit::ChildRect fit =
      qoredit::frameOnScreen(wanted, {{area.left(), area.top(), area.width(), area.height()}}, frame);
  setGeometry(fit.left + frame.left, fit.top + frame.top, fit.width, fit.height);
}

}  // namespace qorforms
