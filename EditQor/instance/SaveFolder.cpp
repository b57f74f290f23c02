/*
 * Writes bytes into a file whose folder may first have to be made. forceSaveFolder() sorts the
 * outcome into three cases, and saveIntoFolder() writes, reports or turns to the caller's second
 * place accordingly. Every failed save ends in sayNotSaved().
 */
#include "SaveFolder.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Prompt.h"
#include "Spredit.h"

namespace qoredit {

SaveFolder forceSaveFolder(const std::string& folder, std::string& made) {
  namespace fs = std::filesystem;
  // An empty folder means the current one. The slash added next lets the caller append the file
  // name directly.
  made = findCaseInsensitive(folder.empty() ? std::string(".") : folder);
  if (made.back() != '/') made += '/';
  std::error_code error;
  if (fs::is_directory(made, error)) return SaveFolder::Ready;
  fs::create_directories(made, error);
  if (!error && fs::is_directory(made, error)) return SaveFolder::Ready;
  const int code = error.value();
  // These codes concern the name itself: too long, invalid, a loop of links or bytes that cannot
  // be converted. Other errors, such as a missing permission, give NotMade.
  if (code == ENAMETOOLONG || code == EINVAL || code == ELOOP || code == EILSEQ) return SaveFolder::BadName;
  return SaveFolder::NotMade;
}

bool saveIntoFolder(const AnsiString& path, std::string_view bytes, const std::function<AnsiString()>& secondPlace) {
  bool saved = false;
  try {
    const std::filesystem::path file(path);
    std::string made;
    switch (forceSaveFolder(file.parent_path().string(), made)) {
      case SaveFolder::Ready:
        platform::writeFileAtomically(made + file.filename().string(), bytes);
        saved = true;
        break;
      case SaveFolder::NotMade:
        // This message comes in addition to the general one at the end.
        platform::messageBox("Cannot create save file:\n" + path, "Error Autosave");
        break;
      case SaveFolder::BadName:
        try {
          // secondPlace may be an empty function or return an empty path; both mean there is no
          // second place.
          if (const AnsiString second = secondPlace ? secondPlace() : AnsiString(); !second.empty()) {
            platform::writeFileAtomically(second, bytes);
            saved = true;
          }
        } catch (const std::exception&) {
          // The second place is only tried; its folder may not exist.
        }
        break;
    }
  } catch (const std::exception&) {
    saved = false;
  }
  // Nothing written anywhere is a failure, also when no second place was tried.
  if (!saved) sayNotSaved(path);
  return saved;
}

void sayNotSaved(const AnsiString& path) {
  platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + path, Spredit::Text(Spredit::Hinweis),
                       platform::Buttons::Ok);
}

}  // namespace qoredit
