/*
 * Keeps the opened devices, one instance for each device id, and runs their opening, creating,
 * saving and closing. devInstMap_ owns the instances, while AktDevInst merely points at the
 * current one and has to be cleared before that instance is erased. Opening goes from SetDevice()
 * through FindOrMake() to a fresh read of the data; EndEditing() writes the current device back
 * and removes it. The auto-save timer's callback leads into SaveToFile().
 */
#include "OpenDevices.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TFormMain.h"
#include "Trace.h"

OpenDevices::OpenDevices(TFormMain& main, TDM& dm) : main_(main), dm_(dm) {
  // The callback holds this object, so the destructor takes it away again. "0" selects the
  // auto-save copy.
  dm_.OnAutoSave = [this] { SaveToFile("0"); };
}

OpenDevices::~OpenDevices() {
  dm_.OnAutoSave = nullptr;
  AktDevInst = nullptr;
  devInstMap_.clear();
}

TEts2Cdi* OpenDevices::Cdi() const { return main_.Cdi(); }

AnsiString OpenDevices::longExeName() { return dm_.ExeName; }

AnsiString OpenDevices::programFolder() {
  const std::filesystem::path folder = std::filesystem::path(dm_.ExeName).parent_path();
  // A bare program name has no parent path and gives "./"; either way the result ends in a slash,
  // so a file name can be appended directly.
  return folder.empty() ? AnsiString("./") : AnsiString(folder.string() + "/");
}

int OpenDevices::grpAdrLevel() { return dm_.GetGrpAdrLevel(); }

void OpenDevices::setTimerAutoSave(bool on) { dm_.SetTimerAutoSave(on); }

AnsiString OpenDevices::iniFileName() { return dm_.IniFile; }

DAL_DEVICE OpenDevices::ReadDeviceRecord(int deviceId) const {
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (Cdi()->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &record) != DAL_OK) {
    // Emptied again so that nothing a failed call may have written remains; the record then
    // carries just the id.
    record = etsext::emptyRecord<DAL_DEVICE>();
    record.lDeviceId = deviceId;
  }
  return record;
}

TDeviceInstanz* OpenDevices::FindOrMake(int deviceId) {
  auto found = devInstMap_.find(deviceId);
  if (found == devInstMap_.end()) {
    // The record is read when the instance is made; an instance found in the map keeps the one it
    // has.
    auto made = std::make_unique<TDeviceInstanzQor>(*this, Cdi(), ReadDeviceRecord(deviceId));
    found = devInstMap_.emplace(deviceId, std::move(made)).first;
  }
  AktDevInst = found->second.get();
  return AktDevInst;
}

bool OpenDevices::SetDevice(int deviceId, bool /*visible*/) {
  QOR_TRACE("TFormMain::SetDevice");
  TDeviceInstanz* device = FindOrMake(deviceId);
  if (!device) return false;
  // The data are read again on every open: ETS2 may have changed the device meanwhile.
  if (!device->GetDataFromServer(false)) return false;
  // ETS is given the id after the data were read, so a failed read leaves its parameter unchanged.
  main_.SetParamDeviceIdToEts(deviceId);
  return true;
}

bool OpenDevices::OpenMivoVisible(int deviceId) {
  QOR_TRACE("TFormMain::OpenMivoVisible");
  if (!SetDevice(deviceId, true)) return false;
  main_.ShowMain();
  dm_.SetTimerAutoSave(true);
  return true;
}

void OpenDevices::SelectObject(int) {}

bool OpenDevices::CreateDevice(const DAL_DEVICE& record) {
  QOR_TRACE("TFormMain::CreateDevice");
  const int deviceId = record.lDeviceId;
  // A device that is open already is replaced: the old instance goes with its model.
  if (auto old = devInstMap_.find(deviceId); old != devInstMap_.end()) {
    if (AktDevInst == old->second.get()) AktDevInst = nullptr;
    // The erase is also needed for the emplace below: a map keeps an existing entry, and the new
    // instance would die at the end of this function with AktDevInst still pointing at it.
    devInstMap_.erase(old);
  }
  auto made = std::make_unique<TDeviceInstanzQor>(*this, Cdi(), record);
  AktDevInst = made.get();
  devInstMap_.emplace(deviceId, std::move(made));
  if (!AktDevInst->CreateNewDevice()) return false;
  if (!AktDevInst->WriteBlob()) return false;
  main_.SetParamDeviceIdToEts(deviceId);
  return true;
}

void OpenDevices::DeleteDevice(int deviceId) {
  QOR_TRACE("TFormMain::DeleteDevice");
  auto found = devInstMap_.find(deviceId);
  if (found == devInstMap_.end()) return;
  // Cleared before the erase, which destroys the instance.
  AktDevInst = nullptr;
  devInstMap_.erase(found);
}

int OpenDevices::Download(const DownloadCommand&) { return 0; }
int OpenDevices::LinkObjToSubGroup(int, int, int) { return 0; }
int OpenDevices::UnlinkObjFromSubGroup(int, int, int) { return 0; }
int OpenDevices::ExportDevice(int, TStringList&) { return 0; }
bool OpenDevices::ImportDevice(int) { return false; }
bool OpenDevices::CopyDevice(int, int, bool) { return false; }
int OpenDevices::Reconstruct(int, int, int, const AnsiString&) { return 0; }

bool OpenDevices::SaveToFile(const AnsiString& fileName) {
  QOR_TRACE("TFormMain::SaveToFile");
  if (!AktDevInst) return false;
  // An empty name and "0" both mean the auto-save copy, whose path the device supplies. For any
  // other name the device's data go through a memory stream into that file.
  const bool autoSavePath = fileName.empty() || fileName == "0";
  const AnsiString target = autoSavePath ? AktDevInst->GetAutoSaveFile() : fileName;
  bool saved = false;
  try {
    if (autoSavePath) {
      saved = AktDevInst->WriteAutoSave();
    } else {
      TMemoryStream stream;
      AktDevInst->CopyStrukturDatenToDB(nullptr, &stream);
      const std::filesystem::path path(target);
      std::string file = path.filename().string();
      // A name without a folder is used as it stands; otherwise the folders are made first and the
      // file name is joined to the path that makeFolders() returns.
      if (path.has_parent_path()) file = qoredit::makeFolders(path.parent_path().string()) + file;
      platform::writeFileAtomically(file, stream.view());
      saved = true;
    }
  } catch (const std::exception&) {
    // An exception ends like a plain failure: one message naming the target, and false.
    saved = false;
  }
  if (!saved) {
    platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + target, Spredit::Text(Spredit::Hinweis));
  }
  return saved;
}

// Without writing, the current pointer is dropped but the instance stays in the map, where a later
// SetDevice() finds it and reads its data again. With writing, the result is that of WriteBlob()
// alone; a failed auto-save copy shows its message but does not change it.
bool OpenDevices::EndEditing(bool write) {
  QOR_TRACE("TFormMain::EndEditing");
  if (!write) {
    AktDevInst = nullptr;
    return true;
  }
  if (!AktDevInst) return false;
  const bool written = AktDevInst->WriteBlob();
  SaveToFile("0");
  // Last, because it destroys the instance the two calls above work on.
  DeleteDevice(AktDevInst->GetDeviceId());
  return written;
}
