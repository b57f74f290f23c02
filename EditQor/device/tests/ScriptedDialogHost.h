#pragma once
// A dialog host for tests: each dialog runs the script the test gave it
// (acting on the dialog's logic as a user would) and answers its result;
// a dialog without a script is cancelled. Counts how often each was shown.
#include <functional>

#include "DialogHost.h"

namespace qoredit::test {

class ScriptedDialogHost : public IDialogHost {
 public:
  int showSelGrpAddr(TDlgSelGrpAddr& d) override { return run(onSelect, d, shownSelect, 2); }
  int showLinkToGrpAddr(TDlgLinkToGrpAddr& d) override { return run(onLink, d, shownLink, 2); }
  int showGrpAddrChange(TFDlgGrpAddrChange& d) override { return run(onChange, d, shownChange, 3); }
  int showGaCheck(TFDlgGaCheck& d) override { return run(onCheck, d, shownCheck, 2); }
  int showImport(TFDlgImport& d) override { return run(onImport, d, shownImport, 2); }
  int showPrompt(const AnsiString&, const AnsiString& prompt, AnsiString& text) override {
    ++shownPrompt;
    lastPrompt = prompt;
    return onPrompt ? onPrompt(text) : 2;
  }

  std::function<int(TDlgSelGrpAddr&)> onSelect;
  std::function<int(TDlgLinkToGrpAddr&)> onLink;
  std::function<int(TFDlgGrpAddrChange&)> onChange;
  std::function<int(TFDlgGaCheck&)> onCheck;
  std::function<int(TFDlgImport&)> onImport;
  std::function<int(AnsiString&)> onPrompt;
  int shownSelect = 0, shownLink = 0, shownChange = 0, shownCheck = 0, shownImport = 0, shownPrompt = 0;
  AnsiString lastPrompt;

 private:
  template <class Dialog>
  static int run(const std::function<int(Dialog&)>& script, Dialog& d, int& shown, int cancel) {
    ++shown;
    return script ? script(d) : cancel;
  }
};

}  // namespace qoredit::test
