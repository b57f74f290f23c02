/*
 * Each call builds the Qt view on the stack around the core's dialog object, runs it modally and
 * returns its result translated by modalResult(). The call blocks until the user closes the view,
 * while the core's object stays with the caller.
 */
#include "QtDialogHost.h"

#include "DialogHelpers.h"
#include "DlgGaCheck.h"
#include "DlgGrpAddrChange.h"
#include "DlgImport.h"
#include "DlgLinkToGroupAddr.h"
#include "DlgPromptText.h"
#include "DlgSelGrpAddr.h"

namespace qorforms {

using namespace dialogs;

int QtDialogHost::showSelGrpAddr(TDlgSelGrpAddr& dialog) {
  DlgSelGrpAddr d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showLinkToGrpAddr(TDlgLinkToGrpAddr& dialog) {
  DlgLinkToGroupAddr d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showGrpAddrChange(TFDlgGrpAddrChange& dialog) {
  DlgGrpAddrChange d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showGaCheck(TFDlgGaCheck& dialog) {
  DlgGaCheck d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showImport(TFDlgImport& dialog) {
  DlgImport d(dialog, parent_);
  return modalResult(d.exec());
}

int QtDialogHost::showPrompt(const AnsiString& caption, const AnsiString& prompt, AnsiString& text) {
  // The text goes in by address, so the view can write to the caller's own string.
  DlgPromptText d(caption, prompt, &text, parent_);
  return modalResult(d.exec());
}

}  // namespace qorforms
