#pragma once
// The open devices of the program: one device instance per ETS2 device id,
// the current one among them, and the roads that open, create, delete, save
// and close them for the ETS2 command service. It is also the main window's
// side of the device instances (paths, settings, auto-save timer), without
// windows: the configuration window stays hidden.
//
// Runs on the GUI thread (the command service hands every command's body to
// it); takes no lock.
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "HeadlessMainWindow.h"
#include "IDeviceRoads.h"
#include "ProjectFiles.h"
#include "Recovery.h"

class TDM;
class TDeviceInstanz;
class TEts2Cdi;
class TFormMain;
class MainRoads;

namespace qoredit {
class IProgramDialogs;
}

class OpenDevices : public IDeviceRoads, public qoredit::HeadlessMainWindow {
 public:
  OpenDevices(TFormMain& main, TDM& dm);
  ~OpenDevices() override;
  OpenDevices(const OpenDevices&) = delete;
  OpenDevices& operator=(const OpenDevices&) = delete;

  // Makes the device current (found in the map or made and inserted) and loads its data from ETS2.
  bool SetDevice(int deviceId, bool visible);
  // A command of ETS2 gave the device being edited a new model, which ETS2
  // holds now: it is read anew as an edit's open reads it (reconciled with
  // ETS2, its address and links as ETS2 has them), so that the windows show
  // what a fresh open shows. Nothing for a device no window shows.
  void ReadEditedAgain(TDeviceInstanz* device);
  void ReadShownAgain(int deviceId) override;

  // --- the roads -------------------------------------------------------------
  TDeviceInstanz* CurrentDevice() override { return AktDevInst; }
  bool OpenMivoVisible(int deviceId) override;
  void SelectObject(int deviceObjectId) override;
  bool CreateDevice(const DAL_DEVICE& record) override;
  void DeleteDevice(int deviceId) override;
  int Download(const DownloadCommand& command) override;
  int LinkObjToSubGroup(int deviceId, int objectNumber, int subGroupId) override;
  int UnlinkObjFromSubGroup(int deviceId, int objectNumber, int subGroupId) override;
  int ExportDevice(int deviceId, TStringList& files) override;
  bool ImportDevice(int deviceId) override;
  bool CopyDevice(int newDeviceId, int sourceDeviceId, bool option) override;
  int Reconstruct(int deviceId, int deviceTypeNumber, int mode, const AnsiString& path) override;
  bool SaveToFile(const AnsiString& fileName) override;
  void ForgetCurrentDevice() override { AktDevInst = nullptr; }
  void MakeCurrent(TDeviceInstanz* device) override {
    if (IsOpen(device)) AktDevInst = device;
  }

  // --- recovery ----------------------------------------------------------------
  // The marks of unended edits, the auto-save copies and the editors' locks
  // are the recovery unit's (Recovery.h, with its rules). opening: the edit's
  // open lists the device; a mark with its copy asks whether to restore it,
  // one without has ETS2's objects checked. closing: the edit has ended with
  // ETS2 holding its data.
  void RecoveryCheck(bool opening, int deviceId) override;
  // The editor ended; saved: ETS2 holds its data.
  void EditEnded(int deviceId, bool saved) override;
  // ETS2 deleted the device: its mark and its auto-save copy go (nothing will
  // read the copy of a device that is gone), unless another program edits it.
  // ETS2 no longer tells a deleted device's project: it is the project ETS2
  // has open, unless this program knew the device.
  void DeviceDeleted(int deviceId) override;
  // Asks, then imports the current device's auto-save copy with its group
  // addresses (the check dialog may ask) while the windows hold still, and
  // checks ETS2's objects. The auto-save timer is off meanwhile. Whether the
  // offer is settled: the user declined the restore, or the copy was restored
  // (an end that comes after that, under the check's boxes, changes nothing);
  // false when the edit's end closed the question unanswered or stopped the restore.
  bool RestoreSaveCopy();

  // --- the main window's side of the instances -------------------------------
  AnsiString longExeName() override;
  AnsiString dataFolder() override;
  // The data module's: the running program's own version.
  AnsiString swVersion() override;
  int grpAdrLevel() override;
  void setTimerAutoSave(bool on) override;
  AnsiString iniFileName() override;
  void updateObjektAnzahl(int count, int maximum) override;
  // The main window's: its status bar, its option and its trees' bracket.
  void setStatusText(const AnsiString& text) override;
  bool showGlobalParameterTag() override;
  void treeUpdate(int mode) override;
  // The open configuration windows show a group address just created.
  void createGroupAddressNodes(TMivoGrpAdrBasis* main, TMivoGrpAdrBasis* middle, TMivoGrpAdrBasis* sub) override;
  // Handed to the main window, which delivers it once the present handler is done.
  void post(const qoredit::MainNotice& notice) override;
  // The main window's queue lets go of them.
  void objectsGone(const qoredit::ObjectSet& objects) override;
  // The user picks a new device's template (proposed: the device's last one).
  std::optional<AnsiString> chooseDeviceDataFile(const AnsiString& typeText) override;
  // An imported template is kept in the settings as the type's last one.
  void deviceDataFileImported(const AnsiString& path) override;
  // The group-address selection dialog of one object of the current device
  // through the program's dialogs; cancelled without them.
  bool selectGroupAddresses(TDataBasis* object, std::vector<std::pair<int, int>>& links) override;

  // The ETS2 project of the device a command names: its instance's or that of
  // ETS2's record; where ETS2 tells none, the project ETS2 has open.
  qoredit::EtsProject CommandProject(int deviceId) const;

  TDeviceInstanz* AktDevInst = nullptr;
  // The compile, download, read-out, reconstruction and printing roads on the current device.
  MainRoads& Roads() { return *mainRoads_; }
  const std::map<int, std::unique_ptr<TDeviceInstanz>>& DevInstMap() const { return devInstMap_; }
  // The dialogs the program opens on its current device; null when none are there.
  void SetDialogs(qoredit::IProgramDialogs* dialogs) { dialogs_ = dialogs; }
  qoredit::IProgramDialogs* Dialogs() const { return dialogs_; }

 private:
  TEts2Cdi* Cdi() const;
  // SetDevice; handOverEdit: the changes of an edit of the device go to ETS2 first.
  bool LoadDevice(int deviceId, bool visible, bool handOverEdit);
  // The device's ETS2 record; only its id when ETS2 cannot deliver it.
  DAL_DEVICE ReadDeviceRecord(int deviceId) const;
  // The map's instance of the device, made from its record and inserted when missing; it becomes current.
  TDeviceInstanz* FindOrMake(int deviceId, const DAL_DEVICE& record);
  // The ETS2 project of the device: its instance's, or that of ETS2's record.
  qoredit::EtsProject ProjectOf(int deviceId) const;
  // Whether the instance is one of the open devices still.
  bool IsOpen(const TDeviceInstanz* device) const;
  // The project ETS2 has open; id 0 when ETS2 does not tell.
  qoredit::EtsProject OpenProject() const;
  // Whether to restore the current device's copy, and when the copy was written.
  AnsiString RestoreQuestion() const;
  // The device's auto-save copy holds exactly the data of the model just read from ETS2.
  bool CopyHoldsOnlyEtsData() const;
  // Why the open device's auto-save copy cannot be read, as its box says it; empty where it is gone, none where
  // it can be read.
  std::optional<AnsiString> CopyRefused() const;
  // The import file that ETS2 placed for the device exported under oldId; empty when the user gave none.
  AnsiString ImportFileName(int oldId);
  // SaveToFile; a file other than the copy that cannot be written calls
  // notWritten (when given) with the system's error number in place of the
  // boxes of its own.
  bool SaveDataFile(const AnsiString& fileName, const std::function<void(int error)>& notWritten);
  // The device's auto-save copy (file) could not be written (error: the
  // system's number): one box says which and why, once an edit and again
  // only after a write that succeeded.
  void CopyNotWritten(int deviceId, const qoredit::EtsProject& project, const AnsiString& file, int error);

  TFormMain& main_;
  TDM& dm_;
  std::map<int, std::unique_ptr<TDeviceInstanz>> devInstMap_;
  // The projects of the devices made in this run, kept after their instances
  // go: a device deleted in ETS2 is told by ETS2 no longer.
  std::map<int, qoredit::EtsProject> projects_;
  qoredit::Recovery recovery_{*this};
  std::unique_ptr<MainRoads> mainRoads_;
  qoredit::IProgramDialogs* dialogs_ = nullptr;
};
