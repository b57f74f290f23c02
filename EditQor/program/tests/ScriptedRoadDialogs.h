#pragma once
// The roads' file dialogs, answered from the test: the file name given
// (empty: cancelled), and what was asked.
#include <vector>

#include "IRoadDialogs.h"

class ScriptedRoadDialogs : public qoredit::IRoadDialogs {
 public:
  bool saveFile(const qoredit::FileDialogRequest& r, AnsiString& fileName) override { return answer(r, fileName); }
  bool openFile(const qoredit::FileDialogRequest& r, AnsiString& fileName) override { return answer(r, fileName); }
  AnsiString name;
  std::vector<qoredit::FileDialogRequest> asked;

 private:
  bool answer(const qoredit::FileDialogRequest& r, AnsiString& fileName) {
    asked.push_back(r);
    if (name.empty()) return false;
    fileName = name;
    return true;
  }
};
