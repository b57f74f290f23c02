#pragma once
// The program's help window: the help pages (HTML, one per help context) in
// a text browser whose links lead from page to page. The data module decides
// which page or what to say; this window only draws it. Every page, picture
// and style sheet it loads passes the core's help limits first, so a page it
// cannot render is said, never tried.
#include <QPointer>
#include <QWidget>
#include <vector>

#include "IHelpView.h"

class QTextBrowser;

namespace qorforms {

class HelpWindow : public QWidget, public qoredit::IHelpView {
  Q_OBJECT

 public:
  // parent: the frame it belongs to; it shows as a window of its own.
  explicit HelpWindow(QWidget* parent = nullptr);
  void showPage(const std::string& path) override;
  void showMessage(const AnsiString& text) override;
  QTextBrowser* browser() const { return browser_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape closes it, as it closes every dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void bringToFront();
  // Called from a modal dialog (its "Hilfe" button), the window belongs to
  // that dialog while it is open: above it and not blocked by it.
  void followModalDialog();
  void returnFrom(QWidget* dialog);
  void placeOnScreen();
  void moveTo(QWidget* owner);

  QTextBrowser* browser_;
  // The owners it belonged to before the dialog it belongs to now, the frame first.
  std::vector<QPointer<QWidget>> owners_;
  bool placed_ = false;
};

}  // namespace qorforms
