// The current device's data saved into a file: its auto-save copy or a file
// the caller names. The copy is exactly the device's BLOB text.
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "CaseInsensitivePath.h"
#include "OpenDevices.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "SaveFolder.h"
#include "Spredit.h"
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

bool OpenDevices::SaveToFile(const AnsiString& fileName) {
  QOR_TRACE("TFormMain::SaveToFile");
  // A device whose data did not load has no root; its empty model never
  // replaces the auto-save copy, the last good data of the device.
  if (!AktDevInst || AktDevInst->GetDevice() == nullptr) return false;
  QOR_TRACE_TEXT("TFormMain::SaveToFile", qoredit::kSaveTraceLevel, "!!SaveFile:" + AktDevInst->GetAutoSaveFile());
  const bool autoSavePath = fileName.empty() || fileName == "0";
  if (autoSavePath && !recovery_.mayWriteCopy(AktDevInst->GetDeviceId(), AktDevInst->GetProject(), main_.Visible()))
    return false;
  const AnsiString target = autoSavePath ? AktDevInst->GetAutoSaveFile() : fileName;
  TMemoryStream stream;
  try {
    AktDevInst->CopyStrukturDatenToDB(nullptr, &stream);
  } catch (const std::exception&) {
    QOR_TRACE_TEXT("TFormMain::SaveToFile", qoredit::kSaveTraceLevel,
                   "!!Unknown Ecxeption: Can't Create Directory / WriteFile" + target);
    platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + target, Spredit::Text(Spredit::Hinweis));
    return false;
  }
  // Only the copy has a second place; an explicit file name has none.
  std::function<AnsiString()> second;
  if (autoSavePath) second = [this] { return fallbackFile(Cdi(), AktDevInst->GetAutoSaveFile()); };
  return qoredit::saveIntoFolder(stream.view(), target, second, {"TFormMain::SaveToFile", "Stream"});
}
