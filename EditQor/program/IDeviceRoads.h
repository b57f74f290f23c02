#pragma once
// Where the device instances plug into the ETS2 command service: the roads of
// the main window that open, create, load, save and export devices. The
// command service does each command's common steps (device id of the last
// delete, version check, trace, idle close, auto-save timer, data-changed
// flag, send-return flag) and calls the road for the work on the device.
#include <cstdint>

#include "AnsiString.h"
#include "DalRecords.h"
#include "TStringList.h"

class TDeviceInstanz;

// The download command's fields.
struct DownloadCommand {
  std::uint16_t meterHandle = 0;
  std::int32_t deviceId = 0;
  std::uint16_t physicalAddress = 0;
  std::uint16_t word8 = 0;
  std::int32_t value10 = 0;
  std::int32_t value14 = 0;
  std::int32_t value18 = 0;
  std::uint16_t flags = 0;  // bit 0: ETS2 downloads from its own database
};

class IDeviceRoads {
 public:
  virtual ~IDeviceRoads() = default;

  // The current device; null when none.
  virtual TDeviceInstanz* CurrentDevice() { return nullptr; }

  // Opens the device and shows the editor; false when it failed.
  virtual bool OpenMivoVisible(int deviceId) = 0;
  // After the edit-object command opened the editor: selects the object's node.
  virtual void SelectObject(int deviceObjectId) = 0;
  // Creates the device from its ETS2 record; false when it failed.
  virtual bool CreateDevice(const DAL_DEVICE& record) = 0;
  // Deletes the device (open or not).
  virtual void DeleteDevice(int deviceId) = 0;
  // Compile and download; the command's result (1 when the download succeeded).
  virtual int Download(const DownloadCommand& command) = 0;
  // Link and unlink of an object and a sub group; the command's result.
  virtual int LinkObjToSubGroup(int deviceId, int objectNumber, int subGroupId) = 0;
  virtual int UnlinkObjFromSubGroup(int deviceId, int objectNumber, int subGroupId) = 0;
  // Writes the export file after the device id went to ETS2; appends it to files. The command's result.
  virtual int ExportDevice(int deviceId, TStringList& files) = 0;
  virtual bool ImportDevice(int deviceId) = 0;
  virtual bool CopyDevice(int newDeviceId, int sourceDeviceId, bool option) = 0;
  // Read-out (mode 0) and reconstruction (mode 2); the command's result.
  virtual int Reconstruct(int deviceId, int deviceTypeNumber, int mode, const AnsiString& path) = 0;
  // Saves the current device into a file ("0": its auto-save file); false when nothing was written.
  virtual bool SaveToFile(const AnsiString& fileName) = 0;
  // No device is current any more; its instance stays open until the program ends.
  virtual void ForgetCurrentDevice() = 0;
  // ETS2's data of the device were put back after a command failed: the
  // windows that show it show them, read anew.
  virtual void ReadShownAgain(int /*deviceId*/) {}
  // The device becomes the current one again, if it is still open.
  virtual void MakeCurrent(TDeviceInstanz* /*device*/) {}
  // The list of devices whose editing has not ended properly: opening lists
  // the device (and offers its auto-save copy when it was listed already);
  // closing takes it off.
  virtual void RecoveryCheck(bool opening, int deviceId) = 0;
  // The editor of the device has ended: saved, ETS2 holds its data and the
  // device leaves the list; otherwise it stays listed for its copy.
  virtual void EditEnded(int deviceId, bool saved) {
    if (saved) RecoveryCheck(false, deviceId);
  }
  // ETS2 has deleted the device: it leaves the list.
  virtual void DeviceDeleted(int deviceId) { RecoveryCheck(false, deviceId); }
};
