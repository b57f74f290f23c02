#pragma once
// Work handed to the GUI thread. The GUI thread makes the GuiThread; run()
// from any thread runs the work there and returns once it is done, handling
// the messages sent to the calling thread meanwhile (so a GUI thread that
// waits for the caller does not lock up). The GUI thread runs it when it
// handles its messages: in its own message loop, or in a GUI toolkit's loop
// that drives the platform queue through its wake hook.
//
// The process-wide prompt, error box and dialog kit are called from command
// threads too; GuiThreadPrompt, GuiThreadErrorBox and GuiThreadDialogKit put
// a GUI implementation in place that is only ever called on the GUI thread.
#include <functional>

#include "DialogKit.h"
#include "ErrorBox.h"
#include "Prompt.h"
#include "Window.h"

namespace platform {

class GuiThread : public Window {
 public:
  // False when the GUI thread has ended and the work did not run.
  bool run(const std::function<void()>& work);

 protected:
  MessageResult windowProc(MessageId message, WParam wParam, LParam lParam) override;
};

class GuiThreadPrompt : public IUserPrompt {
 public:
  GuiThreadPrompt(GuiThread& gui, IUserPrompt& prompt) : gui_(gui), prompt_(prompt) {}
  // A box that cannot be shown any more answers its first button, as with nobody there.
  Answer ask(const PromptRequest& request) override;
  void beep() override;
  bool askText(const PromptRequest& request, AnsiString& value) override;

 private:
  GuiThread& gui_;
  IUserPrompt& prompt_;
};

class GuiThreadErrorBox : public IErrorBox {
 public:
  GuiThreadErrorBox(GuiThread& gui, IErrorBox& box) : gui_(gui), box_(box) {}
  void show(const ErrorDetail& detail) override;

 private:
  GuiThread& gui_;
  IErrorBox& box_;
};

class GuiThreadDialogKit : public IDialogKit {
 public:
  GuiThreadDialogKit(GuiThread& gui, IDialogKit& kit) : gui_(gui), kit_(kit) {}
  void startProgress(bool extended, const RecDlgProgressEx& record) override;
  void setProgress(bool extended, int step, const RecDlgProgressEx& record) override;
  void stopProgress(bool extended) override;
  void showInfo(const RecDlgInfoEx& record) override;
  // Cancelled when the GUI thread has ended.
  std::optional<AnsiString> chooseLanguage(const RecDlgDprache& record, const AnsiString& present) override;

 private:
  GuiThread& gui_;
  IDialogKit& kit_;
};

}  // namespace platform
