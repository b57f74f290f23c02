/*
 * Shows a picture in a label and routes title, position and stacking to the MDI child window
 * carrying it. Without a frame, or once the frame is deleted and the QPointer turns null, most
 * calls act on the label itself. closed_ runs at most once, and not after destroy().
 */
#include "PreviewWindow.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>

#include "QtText.h"

namespace qorforms {

PreviewWindow::PreviewWindow(std::function<void()> closed) : closed_(std::move(closed)) {
  setObjectName(QStringLiteral("FDlgVorschau"));
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setFixedSize(151, 275);
}

bool PreviewWindow::showPicture(const AnsiString& path) {
  QPixmap picture;
  // A failed load leaves the previous picture and size in place.
  if (!picture.load(toQString(path))) return false;
  setPixmap(picture);
  setFixedSize(picture.size());
  if (frame_) frame_->adjustSize();
  return true;
}

void PreviewWindow::setCaption(const AnsiString& caption) {
  setWindowTitle(toQString(caption));
  if (frame_) frame_->setWindowTitle(windowTitle());
}

void PreviewWindow::moveTo(int top, int left) {
  if (frame_)
    frame_->move(left, top);
  else
    move(left, top);
}

int PreviewWindow::top() { return frame_ ? frame_->y() : y(); }
int PreviewWindow::left() { return frame_ ? frame_->x() : x(); }

qoredit::ChildRect PreviewWindow::placement() {
  const QRect r = frame_ ? frame_->geometry() : geometry();
  return {r.left(), r.top(), r.width(), r.height()};
}

void PreviewWindow::bringToFront() {
  if (!frame_) return;
  if (frame_->isMinimized()) frame_->showNormal();
  frame_->raise();
  if (frame_->mdiArea()) frame_->mdiArea()->setActiveSubWindow(frame_);
}

void PreviewWindow::destroy() {
  // Set before hiding, so a close event during the teardown does not reach closed_.
  silent_ = true;
  QWidget* carrier = frame_ ? static_cast<QWidget*>(frame_.data()) : this;
  carrier->hide();
  // Deletion waits for the event loop, so destroy() may be called from within closed_.
  carrier->deleteLater();
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
  if (!silent_) {
    silent_ = true;
    if (closed_) closed_();
  }
  event->accept();
}

}  // namespace qorforms
