// The current device's data saved into a file: its auto-save copy or a file
// the caller names. The copy is exactly the device's BLOB text.
#include <cerrno>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "OpenDevices.h"
#include "Prompt.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TMemoryStream.h"
#include "Trace.h"

namespace {

namespace fs = std::filesystem;

enum class Folder { Ready, NotMade, BadName };

// Makes the folder with its parents. A name the system cannot take at all
// (too long, not valid) is told apart from a folder it refuses to make.
Folder forceFolder(const std::string& folder, std::string& made) {
  made = qoredit::findCaseInsensitive(folder);
  std::error_code error;
  if (fs::is_directory(made, error)) return Folder::Ready;
  fs::create_directories(made, error);
  if (!error && fs::is_directory(made, error)) return Folder::Ready;
  const int code = error.value();
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    if (code == ENAMETOOLONG || code == EINVAL || code == ELOOP || code == EILSEQ) return Folder::BadName;
  }
  return Folder::NotMade;
}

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
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
    std::string made;
    switch (forceFolder(folder, made)) {
      case Folder::Ready:
        platform::writeFileAtomically((fs::path(made) / path.filename()).string(), stream.view());
        saved = true;
        break;
      case Folder::NotMade:
        platform::messageBox("Cannot create save file:\n" + target, "Error Autosave");
        break;
      case Folder::BadName:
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
