#pragma once
// The modal dialogs the core opens. Each dialog's logic lives in the core;
// the host shows it to the user and answers its modal result (1 OK, 2 cancel
// or closed, 3 the cancel button of the check and change dialogs). The GUI
// puts its Qt host in place; without one nobody is there to choose and every
// dialog is cancelled, while the text prompt asks the current user prompt.
// Tests put a scripted host in place with DialogHostScope.
#include "AnsiString.h"

class TDlgSelGrpAddr;
class TDlgLinkToGrpAddr;
class TFDlgGrpAddrChange;
class TFDlgGaCheck;
class TFDlgImport;

namespace qoredit {

class IDialogHost {
 public:
  virtual ~IDialogHost() = default;
  virtual int showSelGrpAddr(TDlgSelGrpAddr& dialog) = 0;
  virtual int showLinkToGrpAddr(TDlgLinkToGrpAddr& dialog) = 0;
  virtual int showGrpAddrChange(TFDlgGrpAddrChange& dialog) = 0;
  virtual int showGaCheck(TFDlgGaCheck& dialog) = 0;
  // With or without the template's group addresses.
  virtual int showImport(TFDlgImport& dialog) = 0;
  // The one-line text prompt: 1 with the text written (also an empty one), 2 with it unchanged.
  virtual int showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) = 0;
};

class HeadlessDialogHost : public IDialogHost {
 public:
  int showSelGrpAddr(TDlgSelGrpAddr&) override { return 2; }
  int showLinkToGrpAddr(TDlgLinkToGrpAddr&) override { return 2; }
  int showGrpAddrChange(TFDlgGrpAddrChange&) override { return 3; }
  int showGaCheck(TFDlgGaCheck&) override { return 2; }
  int showImport(TFDlgImport&) override { return 2; }
  int showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) override;
};

IDialogHost& currentDialogHost();
// Replaces the current host (null restores the headless one); answers the previous one.
IDialogHost* setCurrentDialogHost(IDialogHost* host);

class DialogHostScope {
 public:
  explicit DialogHostScope(IDialogHost& host) : previous_(setCurrentDialogHost(&host)) {}
  ~DialogHostScope() { setCurrentDialogHost(previous_); }
  DialogHostScope(const DialogHostScope&) = delete;
  DialogHostScope& operator=(const DialogHostScope&) = delete;

 private:
  IDialogHost* previous_;
};

// The text prompt through the current host.
int PromptText(const AnsiString& caption, const AnsiString& prompt, AnsiString& text);

}  // namespace qoredit
