#include "SaveFolder.h"

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Prompt.h"
#include "Spredit.h"
#include "Trace.h"

namespace qoredit {

SaveFolder forceSaveFolder(const std::string& folder, std::string& made) {
  namespace fs = std::filesystem;
  made = findCaseInsensitive(folder.empty() ? std::string(".") : folder);
  if (made.back() != '/') made += '/';
  std::error_code error;
  if (fs::is_directory(made, error)) return SaveFolder::Ready;
  fs::create_directories(made, error);
  if (!error && fs::is_directory(made, error)) return SaveFolder::Made;
  const int code = error.value();
  if (code == ENAMETOOLONG || code == EINVAL || code == ELOOP || code == EILSEQ) return SaveFolder::BadName;
  return SaveFolder::NotMade;
}

bool saveIntoFolder(std::string_view data, const AnsiString& target, const std::function<AnsiString()>& secondPlace,
                    const SaveTraceNames& names) {
  const auto trace = [&](const AnsiString& text) { QOR_TRACE_TEXT(names.function, kSaveTraceLevel, text); };
  const AnsiString stream = names.stream;
  bool saved = false;
  try {
    const auto slash = target.find_last_of('/');
    const AnsiString folder = slash == AnsiString::npos ? AnsiString() : target.substr(0, slash + 1);
    const AnsiString name = slash == AnsiString::npos ? target : target.substr(slash + 1);
    trace("!!Path:" + folder);
    std::string made;
    const SaveFolder found = forceSaveFolder(folder, made);
    if (found != SaveFolder::Ready) trace("!!Directory not found");
    switch (found) {
      case SaveFolder::Ready:
      case SaveFolder::Made:
        platform::writeFileAtomically(made + name, data);
        saved = true;
        if (found == SaveFolder::Made) trace("!!Saved to file: " + target);
        break;
      case SaveFolder::NotMade:
        trace("!!Can't Create Directory" + folder);
        platform::messageBox("Cannot create save file:\n" + target, "Error Autosave");
        break;
      case SaveFolder::BadName: {
        trace("!!Exception: ForceDirectories");
        const AnsiString second = secondPlace ? secondPlace() : AnsiString();
        if (second.empty()) break;
        trace("!!Try: " + stream + "->SaveToFile(s);" + folder);
        // The second place is only tried; its folder may not exist.
        try {
          platform::writeFileAtomically(second, data);
          saved = true;
        } catch (const std::exception&) {
          trace("!!Exception: " + stream + "->SaveToFile(s):" + target);
        } catch (...) {
          trace("!!Unknown Exception: " + stream + "->SaveToFile: " + target);
        }
        break;
      }
    }
  } catch (...) {
    trace("!!Unknown Ecxeption: Can't Create Directory / WriteFile" + target);
    saved = false;
  }
  // Nothing written anywhere is a failure, also when no further place was tried.
  if (!saved) {
    platform::messageBox(Spredit::Text(Spredit::FehlerSchreibenDatei) + "\n" + target, Spredit::Text(Spredit::Hinweis),
                         platform::Buttons::Ok);
  }
  return saved;
}

void removeStaleSaveFiles(const std::string& programFolder, const std::string& settingsFile) {
  std::string base = programFolder;
  if (!base.empty() && base.back() != '/') base += '/';
  // The folders that the device instances write (found whatever their case).
  for (const char* own : {"Qor/AutoSave/", "Qor/Reconstruction/"})
    platform::removeStaleTemporaryFiles(findCaseInsensitive(base + own));
  const std::filesystem::path settings(settingsFile);
  if (settings.has_filename())
    platform::removeStaleTemporaryFiles(settings.parent_path().empty() ? "." : settings.parent_path().string(),
                                        settings.filename().string());
}

}  // namespace qoredit
