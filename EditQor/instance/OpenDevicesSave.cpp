// The current device's data saved into a file: its auto-save copy or a file
// the caller names. The copy is exactly the device's BLOB text.
#include <exception>
#include <string>

#include "CaseInsensitivePath.h"
#include "OpenDevices.h"
#include "SaveFolder.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TMemoryStream.h"
#include "Trace.h"

namespace {

// The copy's second place when its folder's name cannot be taken: below
// ETS2's library folder, in a folder that is never made here.
AnsiString fallbackFile(TEts2Cdi* cdi, int deviceId) {
  tagETSINFO info;
  if (cdi == nullptr || !cdi->GetEtsInfo(info) || info.DllWorkDir.empty()) return {};
  AnsiString folder = info.DllWorkDir;
  if (folder.back() != '/' && folder.back() != '\\') folder += '/';
  return qoredit::findCaseInsensitive(folder + "../ZvExt/ Qor/AutoSave/" + std::to_string(deviceId) + ".ids");
}

}  // namespace

bool OpenDevices::SaveToFile(const AnsiString& fileName) {
  QOR_TRACE("TFormMain::SaveToFile");
  if (!AktDevInst) return false;
  const bool autoSavePath = fileName.empty() || fileName == "0";
  const AnsiString target = autoSavePath ? AktDevInst->GetAutoSaveFile() : fileName;
  TMemoryStream stream;
  try {
    AktDevInst->CopyStrukturDatenToDB(nullptr, &stream);
  } catch (const std::exception&) {
    qoredit::sayNotSaved(target);
    return false;
  }
  // Only the auto-save copy has a second place.
  return qoredit::saveIntoFolder(target, stream.view(), [&]() -> AnsiString {
    return autoSavePath ? fallbackFile(Cdi(), AktDevInst->GetDeviceId()) : AnsiString();
  });
}
