#pragma once
// The device picture window: a child window of the main window showing one
// picture, its client area the picture's size, not resizable.
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

#include "IMainWindowView.h"

namespace qorforms {

class PreviewWindow : public QLabel, public qoredit::IPreviewView {
  Q_OBJECT

 public:
  // closed: what it calls when the user closes it.
  explicit PreviewWindow(std::function<void()> closed);

  // The child window that carries it; set by the frame.
  void setFrame(QMdiSubWindow* frame) { frame_ = frame; }
  QMdiSubWindow* frame() const { return frame_; }

  bool showPicture(const AnsiString& path) override;
  void setCaption(const AnsiString& caption) override;
  void moveTo(int top, int left) override;
  int top() override;
  int left() override;
  qoredit::ChildRect placement() override;
  void bringToFront() override;
  void destroy() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  std::function<void()> closed_;
  QPointer<QMdiSubWindow> frame_;
  bool silent_ = false;
};

}  // namespace qorforms
