// The current device's data saved into a file: its auto-save copy or a file
// the caller names. The copy is exactly the device's BLOB text.
#include <exception>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "OpenDevices.h"
#include "Prompt.h"
#include "SaveFolder.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TMemoryStream.h"
#include "Trace.h"

namespace {

namespace fs = std::filesystem;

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
  bool saved = false;
  try {
    TMemoryStream stream;
    AktDevInst->CopyStrukturDatenToDB(nullptr, &stream);
    const fs::path path(target);
    const std::string folder = path.parent_path().string();
    std::string made;
    switch (qoredit::forceSaveFolder(folder, made)) {
      case qoredit::SaveFolder::Ready:
        platform::writeFileAtomically(made + path.filename().string(), stream.view());
        saved = true;
        break;
      case qoredit::SaveFolder::NotMade:
        platform::messageBox("Cannot create save file:\n" + target, "Error Autosave");
        break;
      case qoredit::SaveFolder::BadName:
        if (autoSavePath) {
          const AnsiString second = fallbackFile(Cdi(), AktDevInst->GetDeviceId());
          try {
            if (!second.empty()) {
              platform::writeFileAtomically(second, stream.view());
              saved = true;
            }
          } catch (const std::exception&) {
            // The second place is only tried; its folder may not exist.
          }
        }
        break;
    }
  } catch (const std::exception&) {
    saved = false;
  }
  // Nothing written anywhere is a failure, also when no further place was tried.
  if (!saved) {
    platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + target, Spredit::Text(Spredit::Hinweis));
  }
  return saved;
}
