#include "SettingsFile.h"

#include <cerrno>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "FileNames.h"
#include "FileWriteText.h"
#include "ProfileFile.h"
#include "Prompt.h"
#include "Spredit.h"
#include "UserFolders.h"

namespace qoredit {

namespace {

// The write; where the settings are the user's own (they have the installation's as defaults), a folder that is
// not there (the user's folder that the start could not make, or one removed since) is made as the start makes it
// and the write tried once more. Where it cannot be made, its reason is the write's: "missing" would not say why.
void writeInFolder(const AnsiString& file, const std::function<void()>& write) {
  try {
    write();
  } catch (const platform::FileError& e) {
    if (!platform::isMissing(e.Code) || settingsDefaults(file).empty()) throw;
    const std::filesystem::path folder = platform::systemPath(file).parent_path();
    if (folder.empty()) throw;
    if (const int made = platform::makePrivateFolders(folder))
      throw platform::FileError(e.what(), e.Path, made == EEXIST ? ENOTDIR : made);
    write();
  }
}

}  // namespace

bool writeSettings(const AnsiString& file, const std::function<void()>& write) {
  try {
    writeInFolder(file, write);
    return true;
  } catch (const platform::FileError& e) {
    // Settings that cannot be read are said at the start and never written.
    if (platform::ProfileFile(platform::systemName(file)).unreadable()) return false;
    static std::mutex mutex;
    static std::set<AnsiString> said;
    {
      std::lock_guard lock(mutex);
      if (!said.insert(file).second) return false;
    }
    platform::messageBox(qortext::fileNotWritten(file, e.Code) +
                             platform::utf8ToCp1252("\nDas Programm arbeitet weiter, speichert aber bis zu seinem Ende "
                                                    "keine Einstellungen und Fensterpositionen."),
                         Spredit::Text(Spredit::Achtung), platform::Buttons::Ok, platform::Icon::Warning);
    return false;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

std::mutex& defaultsMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<AnsiString, AnsiString>& defaultsOf() {
  static std::map<AnsiString, AnsiString> files;
  return files;
}

}  // namespace

void setSettingsDefaults(const AnsiString& file, const AnsiString& defaults) {
  std::lock_guard lock(defaultsMutex());
  if (defaults.empty() || defaults == file)
    defaultsOf().erase(file);
  else
    defaultsOf()[file] = defaults;
}

AnsiString settingsDefaults(const AnsiString& file) {
  std::lock_guard lock(defaultsMutex());
  const auto it = defaultsOf().find(file);
  return it == defaultsOf().end() ? AnsiString() : it->second;
}

}  // namespace qoredit
