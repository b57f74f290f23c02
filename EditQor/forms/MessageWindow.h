#pragma once
// The floating window of a configuration window's quick-help pane: it
// carries the pane's rich text, docks into the pane's place or floats when
// the user drags it out, and tells its configuration window both and when
// the user closes it while it floats.
#include <QDockWidget>

namespace qorforms {

class RichTextView;

class MessageWindow : public QDockWidget {
  Q_OBJECT

 public:
  explicit MessageWindow(QWidget* parent = nullptr);

  RichTextView& text() const { return *text_; }

 signals:
  // The window now floats (the user dragged it out) or is docked again.
  void endDock(bool floating);
  // The user closed the floating window: the pane goes.
  void closedByUser();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  RichTextView* text_;
};

}  // namespace qorforms
