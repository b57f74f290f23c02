#pragma once
// The program's help window: the help pages (HTML, one per help context) in
// a text browser whose links lead from page to page. The data module decides
// which page or what to say; this window only draws it.
#include <QWidget>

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

 private:
  void bringToFront();
  QTextBrowser* browser_;
};

}  // namespace qorforms
