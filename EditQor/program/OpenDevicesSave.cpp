// The current device's data saved into a file: its auto-save copy or a file
// the caller names. The copy is exactly the device's BLOB text.
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "CaseInsensitivePath.h"
#include "Cp1252.h"
#include "DeviceRecords.h"
#include "OpenDevices.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SaveFolder.h"
#include "Spredit.h"
#include "SystemErrorText.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TFormMain.h"
#include "TMemoryStream.h"
#include "Trace.h"

namespace {

// The copy's second place when its folder's name cannot be taken: below
// ETS2's library folder, in a folder that is never made here.
AnsiString fallbackFile(TEts2Cdi* cdi, const AnsiString& copyFile) {
  tagETSINFO info;
  if (cdi == nullptr || !cdi->GetEtsInfo(info) || info.DllWorkDir.empty()) return {};
  AnsiString folder = info.DllWorkDir;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return qoredit::findCaseInsensitive(folder + "../ZvExt/ Qor/AutoSave/" +
                                      std::filesystem::path(copyFile).stem().string() + ".ids");
}

}  // namespace

bool OpenDevices::SaveToFile(const AnsiString& fileName) { return SaveDataFile(fileName, {}); }

bool OpenDevices::SaveDataFile(const AnsiString& fileName, const std::function<void(int error)>& notWritten) {
  QOR_TRACE("TFormMain::SaveToFile");
  // A device whose data did not load has no root; its empty model never
  // replaces the auto-save copy, the last good data of the device.
  if (!AktDevInst || AktDevInst->GetDevice() == nullptr) return false;
  QOR_TRACE_TEXT("TFormMain::SaveToFile", qoredit::kSaveTraceLevel, "!!SaveFile:" + AktDevInst->GetAutoSaveFile());
  const bool autoSavePath = fileName.empty() || fileName == "0";
  const int deviceId = AktDevInst->GetDeviceId();
  const qoredit::EtsProject project = AktDevInst->GetProject();
  const AnsiString target = autoSavePath ? AktDevInst->GetAutoSaveFile() : fileName;
  if (autoSavePath) {
    int cannotWrite = 0;
    if (!recovery_.mayWriteCopy(deviceId, project, main_.Visible(), &cannotWrite)) {
      if (cannotWrite != 0) CopyNotWritten(deviceId, project, target, cannotWrite);
      return false;
    }
  }
  TMemoryStream stream;
  try {
    TDatenManager<TDatenStruktur> records;
    AktDevInst->CopyStrukturDatenToDB(&records, &stream);
    // Records that are no one device's, which no road reads back, are written nowhere; the caller says so.
    if (!qoredit::deviceRecordsFault(records).empty()) return false;
  } catch (const std::exception&) {
    QOR_TRACE_TEXT("TFormMain::SaveToFile", qoredit::kSaveTraceLevel,
                   "!!Unknown Ecxeption: Can't Create Directory / WriteFile" + target);
    platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + target, Spredit::Text(Spredit::Hinweis));
    return false;
  }
  // Only the copy has a second place and its own word of a failure; an explicit file name has neither,
  // unless its caller has its own word.
  std::function<AnsiString()> second;
  std::function<void(int)> failed = notWritten;
  if (autoSavePath) {
    second = [this] { return fallbackFile(Cdi(), AktDevInst->GetAutoSaveFile()); };
    failed = [&](int error) { CopyNotWritten(deviceId, project, target, error); };
  }
  const bool saved =
      qoredit::saveIntoFolder(stream.view(), target, second, {"TFormMain::SaveToFile", "Stream"}, failed);
  if (saved && autoSavePath) recovery_.copyWritten(deviceId, project);
  return saved;
}

void OpenDevices::CopyNotWritten(int deviceId, const qoredit::EtsProject& project, const AnsiString& file, int error) {
  // Once for an edit, not at every tick; again once a write has succeeded since.
  if (!recovery_.copyNotWritten(deviceId, project)) return;
  platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + file + "\n" + platform::reasonLine(error) +
                           "\n" +
                           platform::utf8ToCp1252("Bis die automatische Sicherung wieder geschrieben werden kann, "
                                                  "geht bei einem Absturz verloren, was seit der letzten Sicherung "
                                                  "geändert wurde."),
                       Spredit::Text(Spredit::Hinweis), platform::Buttons::Ok, platform::Icon::Warning);
}
