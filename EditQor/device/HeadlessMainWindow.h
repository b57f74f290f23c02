#pragma once
// The main window's services without windows, for tests, the demo and the benchmark.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "FileVersion.h"
#include "IMainWindow.h"

namespace qoredit {

// Without windows: fixed paths, three levels unless told otherwise, no
// global-parameter markers, the status texts, tree brackets and notices kept
// for whoever wants to look, the selection dialog and the file-open dialog
// answered by hooks (cancelled without one).
class HeadlessMainWindow : public IMainWindow {
 public:
  explicit HeadlessMainWindow(AnsiString folder = "./", AnsiString exeName = "qoredit");

  AnsiString longExeName() override { return exeName_; }
  // The data folder below the folder.
  AnsiString dataFolder() override;
  AnsiString swVersion() override { return version; }
  int grpAdrLevel() override { return level; }
  void setTimerAutoSave(bool on) override { autoSaveTimer = on; }
  AnsiString iniFileName() override { return iniFile; }
  void setStatusText(const AnsiString& text) override { statusTexts.push_back(text); }
  bool showGlobalParameterTag() override { return showTag; }
  void treeUpdate(int mode) override { treeUpdates.push_back(mode); }
  void createGroupAddressNodes(TMivoGrpAdrBasis* main, TMivoGrpAdrBasis* middle, TMivoGrpAdrBasis* sub) override;
  void updateObjektAnzahl(int count, int maximum) override {
    objectCount = count;
    objectMaximum = maximum;
  }
  bool selectGroupAddresses(TDataBasis* object, std::vector<std::pair<int, int>>& links) override;
  std::optional<AnsiString> chooseDeviceDataFile(const AnsiString& typeText) override {
    if (!onChooseFile) return std::nullopt;
    return onChooseFile(typeText);
  }
  void deviceDataFileImported(const AnsiString& path) override { importedDataFiles.push_back(path); }
  void post(const MainNotice& notice) override { notices.push_back(notice); }
  void objectsGone(const ObjectSet& objects) override { forgetObjects(notices, objects); }

  // The names of the notices posted, in order.
  std::vector<std::string> noticeNames() const;

  // The running program's version unless a test pins one.
  AnsiString version = platform::programFileVersion();
  int level = 3;
  bool autoSaveTimer = false;
  AnsiString iniFile;
  std::vector<AnsiString> statusTexts;
  bool showTag = false;
  // The tree brackets asked for, in order (1 begin, 0 end).
  std::vector<int> treeUpdates;
  std::vector<MainNotice> notices;
  std::vector<AnsiString> importedDataFiles;
  int createdNodeCalls = 0;
  int objectCount = -1;
  int objectMaximum = -1;
  // The selection dialog: edits the links and answers whether the user accepted.
  std::function<bool(TDataBasis*, std::vector<std::pair<int, int>>&)> onSelect;
  // Answers the file-open dialog of a new device's init data (cancelled without one).
  std::function<std::optional<AnsiString>(const AnsiString&)> onChooseFile;

 private:
  AnsiString folder_;
  AnsiString exeName_;
};

}  // namespace qoredit
