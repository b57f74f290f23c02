#pragma once
// The one binder of the data module's 31 actions, each to its handler: the
// main window's (ending or discarding the edit, its windows, trees, copy and
// paste, quick help, device picture), the roads' on the current device
// (printing, template import and export, the reconstruction menu), the open
// devices' restore of the auto-save copy, the data module's (about, language)
// and the program's dialogs (options, global-parameter transfer, linking the
// selected object to a new group address), and the device help.
// Without a current device the roads and dialogs do nothing (the restore says
// so); the language dialog runs with or without one. The options, the
// global-parameter transfer and the link open through the program's dialogs
// (OpenDevices::SetDialogs); without them those actions do nothing.
//
// Binds every action while it lives, and takes them all back when it goes.
// GUI thread only.
#include <functional>

#include "AnsiString.h"

class OpenDevices;
class TDM;
class TFormMain;
class TTreeNode;

namespace qoredit {

class MainActions {
 public:
  MainActions(TFormMain& main, TDM& dm, OpenDevices& devices);
  ~MainActions();
  MainActions(const MainActions&) = delete;
  MainActions& operator=(const MainActions&) = delete;

  TDM& DataModule() const { return dm_; }

  // --- the actions' work -----------------------------------------------------
  // The options dialog for the current device; its modal result (0 when it did not run).
  int AOptionExecute();
  // The global-parameter transfer for the selected node; the first dialog's modal result (0 when it did not run).
  int CreateDlgGlobalParameter();
  void CreateDlgLinkToGrpAddr();
  // The help action: the help file's contents, through the data module's help
  // viewer (the options dialog's help button opens it at its context).
  void ShowHelp();

 private:
  void Bind(bool bind);
  // The selected node of the main window's current configuration window; null when none.
  TTreeNode* Selection() const;

  TFormMain& main_;
  TDM& dm_;
  OpenDevices& devices_;
};

}  // namespace qoredit
