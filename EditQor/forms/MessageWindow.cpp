/*
 * Builds the dock window around a read-only rich-text view and passes Qt's float and close events
 * on as its two signals.
 */
#include "MessageWindow.h"

#include <QCloseEvent>

#include "QorColors.h"
#include "QtText.h"
#include "RichTextView.h"
#include "Spredit.h"

namespace qorforms {
namespace {

constexpr std::uint32_t kClInfoBk = 0x80000018;

}  // namespace

MessageWindow::MessageWindow(QWidget* parent) : QDockWidget(parent), text_(new RichTextView(this)) {
  setObjectName(QStringLiteral("FDockMeld"));
  setWindowTitle(toQString(Spredit::Text(9178)));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  setAllowedAreas(Qt::TopDockWidgetArea);
  text_->setObjectName(QStringLiteral("RichEditMeld"));
  text_->setReadOnly(true);
  QPalette look = text_->palette();
  look.setColor(QPalette::Base, toQColor(kClInfoBk, look));
  text_->setPalette(look);
  setWidget(text_);
  resize(537, 88);
  connect(this, &QDockWidget::topLevelChanged, this, &MessageWindow::endDock);
}

// The base class decides first, and the signal goes out only for a close it accepted. A close()
// called from code comes through here too, while a plain hide() does not.
void MessageWindow::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  if (event->isAccepted()) emit closedByUser();
}

}  // namespace qorforms
