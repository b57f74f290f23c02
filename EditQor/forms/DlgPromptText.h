#pragma once
// The one-line text prompt: OK writes the edit's text (also an empty one).
#include <QDialog>

#include "AnsiString.h"

class QLineEdit;
class QPushButton;

namespace qorforms {

class DlgPromptText : public QDialog {
  Q_OBJECT
 public:
  DlgPromptText(const AnsiString& caption, const AnsiString& prompt, AnsiString* result, QWidget* parent = nullptr);
  QLineEdit* edit() const { return edit_; }
  QPushButton* okButton() const { return ok_; }

 private:
  AnsiString* result_;
  QLineEdit* edit_;
  QPushButton* ok_;
};

}  // namespace qorforms
