#pragma once
// The platform's user-facing services with Qt dialogs: message and input
// boxes, the detail error box, the step progress and about dialogs and the
// busy cursor. Each is called on the GUI thread only (the program puts the
// GuiThread wrappers of the platform in front of them).
#include <QPointer>
#include <QProgressDialog>

#include "BusyCursor.h"
#include "DialogKit.h"
#include "DocumentOpener.h"
#include "ErrorBox.h"
#include "Prompt.h"

class QWidget;

namespace qorforms {

class QtPrompt : public platform::IUserPrompt {
 public:
  // parent: the window the boxes belong to (may change, may be null).
  explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  platform::Answer ask(const platform::PromptRequest& request) override;
  bool askText(const platform::PromptRequest& request, AnsiString& value) override;
  void beep() override;

 private:
  QPointer<QWidget> parent_;
};

class QtErrorBox : public platform::IErrorBox {
 public:
  explicit QtErrorBox(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void show(const platform::ErrorDetail& detail) override;

 private:
  QPointer<QWidget> parent_;
};

// The step progress dialogs (one of each kind at a time), the about box and
// the language dialog. The cancel button of the extended progress dialog posts
// WM_USER_PROGRESS_EX_CANCEL to the record's owner window.
class QtDialogKit : public platform::IDialogKit {
 public:
  explicit QtDialogKit(QWidget* parent = nullptr) : parent_(parent) {}
  ~QtDialogKit() override;
  void setParent(QWidget* parent) { parent_ = parent; }
  void startProgress(bool extended, const RecDlgProgressEx& record) override;
  void setProgress(bool extended, int step, const RecDlgProgressEx& record) override;
  void stopProgress(bool extended) override;
  void showInfo(const RecDlgInfoEx& record) override;
  std::optional<AnsiString> chooseLanguage(const RecDlgDprache& record, const AnsiString& present) override;
  QProgressDialog* progress(bool extended) const { return progress_[extended ? 1 : 0]; }

 private:
  QPointer<QWidget> parent_;
  QPointer<QProgressDialog> progress_[2];
};

// Documents open with the desktop's handler for their type (QDesktopServices).
class QtDocumentOpener : public platform::IDocumentOpener {
 public:
  bool open(const std::string& target) override;
};

class QtBusyIndicator : public platform::IBusyIndicator {
 public:
  void setBusy(bool busy) override;
};

}  // namespace qorforms
