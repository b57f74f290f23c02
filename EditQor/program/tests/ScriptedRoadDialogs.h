#pragma once
// The roads' file dialogs, answered from the test: the file name given
// (empty: cancelled), and what was asked.
#include <vector>

#include "IRoadDialogs.h"

class ScriptedRoadDialogs : public qoredit::IRoadDialogs {
 public:
  // As the file system names it (UTF-8).
  std::string name;
  std::vector<qoredit::FileDialogRequest> asked;

 protected:
  bool chooseSaveFile(const qoredit::FileDialogRequest& r, std::string& fileName) override {
    return answer(r, fileName);
  }
  bool chooseOpenFile(const qoredit::FileDialogRequest& r, std::string& fileName) override {
    return answer(r, fileName);
  }

 private:
  bool answer(const qoredit::FileDialogRequest& r, std::string& fileName) {
    asked.push_back(r);
    if (name.empty()) return false;
    fileName = name;
    return true;
  }
};
