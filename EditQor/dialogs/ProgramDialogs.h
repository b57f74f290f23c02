#pragma once
// The dialogs the program opens on its current device (IProgramDialogs),
// handed to the open devices while this lives. The options and the
// global-parameter windows come from the frame (SetOptionsDialog,
// SetGlobalParameterDialogs); without them those two do nothing. GUI thread only.
#include "IProgramDialogs.h"
#include "TDlgOptionen.h"

class OpenDevices;
class TDM;
class TFormMain;

namespace qoredit {

class IGlobalParameterDialogs;

class ProgramDialogs : public IProgramDialogs {
 public:
  ProgramDialogs(TFormMain& main, TDM& dm, OpenDevices& devices);
  ~ProgramDialogs() override;
  ProgramDialogs(const ProgramDialogs&) = delete;
  ProgramDialogs& operator=(const ProgramDialogs&) = delete;

  void SetOptionsDialog(RunDlgOptionen run) { runOptions_ = std::move(run); }
  void SetGlobalParameterDialogs(IGlobalParameterDialogs* dialogs) { globalParameterDialogs_ = dialogs; }
  TDM& DataModule() const { return dm_; }

  int options() override;
  int globalParameter(TTreeNode* selectedNode) override;
  void linkToGroupAddress(TDataBasis* selected) override;
  bool selectGroupAddresses(TDeviceInstanz& device, TDataBasis* object,
                            std::vector<std::pair<int, int>>& links) override;

 private:
  TFormMain& main_;
  TDM& dm_;
  OpenDevices& devices_;
  RunDlgOptionen runOptions_;
  IGlobalParameterDialogs* globalParameterDialogs_ = nullptr;
};

}  // namespace qoredit
