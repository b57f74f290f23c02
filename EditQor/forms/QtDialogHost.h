/*
 * Declares the Qt side of the core's dialog interface, whose calls each take the core's object or
 * texts by reference.
 */
#pragma once
// Shows the core's modal dialogs over the parent window.
#include "DialogHost.h"

class QWidget;

namespace qorforms {

class QtDialogHost : public qoredit::IDialogHost {
 public:
  explicit QtDialogHost(QWidget* parent = nullptr) : parent_(parent) {}
  int showSelGrpAddr(TDlgSelGrpAddr& dialog) override;
  int showLinkToGrpAddr(TDlgLinkToGrpAddr& dialog) override;
  int showGrpAddrChange(TFDlgGrpAddrChange& dialog) override;
  int showGaCheck(TFDlgGaCheck& dialog) override;
  int showImport(TFDlgImport& dialog) override;
  int showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) override;

 private:
  // Not owned and not tracked: a window given here must still exist whenever a dialog is shown.
  QWidget* parent_;
};

}  // namespace qorforms
