/*
 * Writes a file into a folder that may first have to be made, and clears away temporary files left
 * by earlier saves. saveIntoFolder splits the target, lets forceSaveFolder find or make the
 * folder, and chooses by its verdict between writing, giving up and trying a second place.
 * Failures of the write arrive as exceptions and end in the same final report as a missing folder.
 * removeStaleSaveFiles works apart from this and shares no state with it.
 */
#include "SaveFolder.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "FileNames.h"
#include "ProjectFiles.h"
#include "Prompt.h"
#include "Spredit.h"
#include "Trace.h"

namespace qoredit {

SaveFolder forceSaveFolder(const std::string& folder, std::string& made, int* error) {
  namespace fs = std::filesystem;
  // An empty folder means the current one, so made becomes "./" and a file name can be appended
  // directly.
  made = findCaseInsensitive(folder.empty() ? std::string(".") : folder);
  if (made.back() != '/') made += '/';
  std::error_code failure;
  if (fs::is_directory(platform::systemPath(made), failure)) return SaveFolder::Ready;
  fs::create_directories(platform::systemPath(made), failure);
  // The folder is tested again, since only an existing directory counts as made; if there is no
  // error number but still no directory, ENOTDIR stands in.
  if (!failure && fs::is_directory(platform::systemPath(made), failure)) return SaveFolder::Made;
  const int code = failure ? failure.value() : ENOTDIR;
  if (error) *error = code;
  // These errors concern the name itself, so trying again later would not help; they lead
  // saveIntoFolder to its second place.
  if (code == ENAMETOOLONG || code == EINVAL || code == ELOOP || code == EILSEQ) return SaveFolder::BadName;
  return SaveFolder::NotMade;
}

bool saveIntoFolder(std::string_view data, const AnsiString& target, const std::function<AnsiString()>& secondPlace,
                    const SaveTraceNames& names, const std::function<void(int error)>& failed) {
  const auto trace = [&](const AnsiString& text) { QOR_TRACE_TEXT(names.function, kSaveTraceLevel, text); };
  const AnsiString stream = names.stream;
  bool saved = false;
  // Why nothing was written: the first place's reason.
  int error = 0;
  try {
    // The slash stays with the folder: "/a/b.txt" gives "/a/" and "b.txt". Without a slash the
    // folder is empty and the file goes into the current one.
    const auto slash = target.find_last_of('/');
    const AnsiString folder = slash == AnsiString::npos ? AnsiString() : target.substr(0, slash + 1);
    const AnsiString name = slash == AnsiString::npos ? target : target.substr(slash + 1);
    trace("!!Path:" + folder);
    std::string made;
    const SaveFolder found = forceSaveFolder(folder, made, &error);
    if (found != SaveFolder::Ready) trace("!!Directory not found");
    switch (found) {
      case SaveFolder::Ready:
      case SaveFolder::Made:
        platform::writeFileAtomically(platform::systemName(made + name), data);
        saved = true;
        if (found == SaveFolder::Made) trace("!!Saved to file: " + target);
        break;
      case SaveFolder::NotMade:
        trace("!!Can't Create Directory" + folder);
        // Without a failed callback this box is followed by the general one at the end, since
        // saved is still false.
        if (!failed) platform::messageBox("Cannot create save file:\n" + target, "Error Autosave");
        break;
      case SaveFolder::BadName: {
        trace("!!Exception: ForceDirectories");
        const AnsiString second = secondPlace ? secondPlace() : AnsiString();
        if (second.empty()) break;
        trace("!!Try: " + stream + "->SaveToFile(s);" + folder);
        // The second place is only tried; its folder may not exist.
        try {
          // If this write fails too, the inner handlers leave error alone, so the caller is told
          // why the first place was refused.
          platform::writeFileAtomically(platform::systemName(second), data);
          saved = true;
        } catch (const std::exception&) {
          trace("!!Exception: " + stream + "->SaveToFile(s):" + target);
        } catch (...) {
          trace("!!Unknown Exception: " + stream + "->SaveToFile: " + target);
        }
        break;
      }
    }
  } catch (const platform::FileError& e) {
    trace("!!Unknown Ecxeption: Can't Create Directory / WriteFile" + target);
    // The folder was ready by now, so error held no reason yet; the write's own number is reported
    // instead.
    error = e.Code;
    saved = false;
  } catch (...) {
    trace("!!Unknown Ecxeption: Can't Create Directory / WriteFile" + target);
    saved = false;
  }
  // Nothing written anywhere is a failure, also when no further place was tried.
  if (!saved && failed) {
    // A successful second place does not come here, although error may still hold the first
    // place's number.
    failed(error);
  } else if (!saved) {
    platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + target, Spredit::Text(Spredit::Hinweis),
                         platform::Buttons::Ok);
  }
  return saved;
}

namespace {

// The folder below base, found whatever its case, when neither it nor a
// folder between is a link; empty otherwise.
std::string realFolderBelow(const std::string& base, const std::string& relative) {
  const std::string folder = findCaseInsensitive(base + relative);
  std::error_code error;
  // Walks upwards from the folder and stops at the base, which is not tested itself. For base
  // "/a/" and "Qor/AutoSave/" it tests /a/Qor/AutoSave and /a/Qor. The trailing slash gives an
  // empty file name first, which is skipped.
  for (std::filesystem::path path = folder; path.string().size() > base.size(); path = path.parent_path()) {
    // The loop runs on the program's form of the names; the test on the system's.
    if (path.filename().empty()) continue;
    if (std::filesystem::is_symlink(platform::systemPath(path.string()), error)) return {};
  }
  return folder;
}

}  // namespace

void removeStaleSaveFiles(const std::string& ownFolder, const std::string& settingsFile) {
  std::string base = ownFolder;
  if (!base.empty() && base.back() != '/') base += '/';
  const std::filesystem::path settings(settingsFile);
  const std::string settingsFolder = settings.parent_path().empty() ? "." : settings.parent_path().string();
  // Both paths get a trailing slash before they are compared, so "/a" and "/a/" count as the same
  // folder and it is not swept twice.
  const bool settingsBeside =
      std::filesystem::path(base).lexically_normal() == (std::filesystem::path(settingsFolder) / "").lexically_normal();
  // The folders the program writes whole files into.
  for (const char* own : {"", "Qor/", "Qor/AutoSave/", "Qor/Reconstruction/", "Qor/GlobalParameter/"}) {
    // An empty answer from realFolderBelow means a link was met, and that folder is skipped.
    const std::string folder = *own == '\0' ? base : realFolderBelow(base, own);
    if (!folder.empty()) platform::removeStaleTemporaryFiles(platform::systemName(folder));
  }
  if (!settings.filename().empty() && !settingsBeside)
    platform::removeStaleTemporaryFiles(platform::systemName(settingsFolder));
}

}  // namespace qoredit
