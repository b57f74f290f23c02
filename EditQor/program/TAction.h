#pragma once
// One command of the data module's action list: its name, category, shortcut
// (the class library's key value: key code plus 0x2000 Shift, 0x4000 Ctrl,
// 0x8000 Alt), caption, state and what it runs.
#include <functional>

#include "AnsiString.h"

struct TAction {
  AnsiString Name;
  AnsiString Category;
  int ShortCut = 0;  // 0: none
  AnsiString Caption;
  bool Enabled = true;
  bool Visible = true;
  std::function<void()> OnExecute;

  // Runs the command when it is enabled and has one; true when it ran.
  bool Execute() const {
    if (!Enabled || !OnExecute) return false;
    OnExecute();
    return true;
  }
};
