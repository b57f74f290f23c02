#include "ProgramPlaces.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "Cp1252.h"
#include "Exception.h"
#include "FileNames.h"
#include "NewFileTry.h"
#include "UserFolders.h"

namespace qoredit {
namespace {

AnsiString withSlash(AnsiString folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

AnsiString ProgramPlaces::dataFolder() const { return qoredit::dataFolder(ownFolder); }

AnsiString ProgramPlaces::installedDataFolder() const { return qoredit::dataFolder(programFolder); }

PlacesEnvironment PlacesEnvironment::current() {
  // The base folders by the user's folders' rule, which looks at the home's way too: the home itself is then none
  // of the choice's.
  return {platform::userDataHome(), platform::userConfigHome(), std::nullopt};
}

ProgramPlaces choosePlaces(const AnsiString& exeName, const PlacesEnvironment& environment, int programFolderFailure,
                           bool installed, AnsiString (*defaultsOf)(const AnsiString& exeName)) {
  const std::filesystem::path exe(exeName);
  const AnsiString name = exe.stem().string();
  ProgramPlaces places;
  places.programFolder = exe.has_parent_path() ? withSlash(exe.parent_path().string()) : AnsiString("./");
  places.ownFolder = places.programFolder;
  places.settingsFile = std::filesystem::path(exeName).replace_extension(".ini").string();
  if (!installed && (programFolderFailure == 0 || platform::isMissing(programFolderFailure))) return places;
  const std::optional<std::string> data =
      platform::userBaseFolder(environment.dataHome, environment.home, ".local/share");
  const std::optional<std::string> config =
      platform::userBaseFolder(environment.configHome, environment.home, ".config");
  if (!data || !config) {
    if (installed)
      throw Exception(platform::utf8ToCp1252(
          "Das Programm ist installiert und schreibt nur in die Ordner seines Benutzers, doch weder HOME noch "
          "XDG_DATA_HOME und XDG_CONFIG_HOME nennen sie, und das Benutzerkonto nennt kein Heimatverzeichnis, "
          "das ihm allein gehört."));
    return places;
  }
  places.defaultSettingsFile =
      installed ? (defaultsOf ? defaultsOf : installationSettingsFile)(exeName) : places.settingsFile;
  places.ownFolder = withSlash(platform::programName(platform::joinFolder(*data, platform::systemName(name))));
  places.settingsFile = platform::programName(
      platform::joinFolder(*config, platform::systemName(name) + "/" + platform::systemName(name) + ".ini"));
  return places;
}

AnsiString installationPrefix(const AnsiString& exeName) {
  const std::string layout = QOR_INSTALL_PROGRAM_DIR;
  AnsiString prefix = std::filesystem::path(exeName).parent_path().string();
  // The program's folder lies as many folders below the prefix as the layout names.
  for (auto levels = 1 + std::count(layout.begin(), layout.end(), '/'); levels > 0; --levels) {
    while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
    const std::size_t slash = prefix.rfind('/');
    prefix = slash == AnsiString::npos ? AnsiString(".") : prefix.substr(0, slash == 0 ? 1 : slash);
  }
  return prefix;
}

std::optional<AnsiString> markedSettingsFile(const AnsiString& exeName) {
  std::string mark;
  try {
    mark = platform::readNamedFile(platform::systemName(installationMark(exeName)), kMarkLimit);
  } catch (const platform::FileError&) {
    return std::nullopt;
  }
  std::istringstream lines(mark);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kMarkedDefaults)) continue;
    std::string file = line.substr(std::string_view(kMarkedDefaults).size());
    if (!file.empty() && file.back() == '\r') file.pop_back();
    if (file.empty()) return std::nullopt;
    // Relative: from the program's folder, into the installation's own configuration folder. Either way with one
    // slash between folders, as a box names it ("//qoredit/..." of an install into the root folder's).
    file = (file.front() == '/' ? std::filesystem::path(file) : platform::systemPath(exeName).parent_path() / file)
               .lexically_normal()
               .string();
    AnsiString name;
    return platform::tryProgramName(file, name) ? std::optional<AnsiString>(name) : std::nullopt;
  }
  return std::nullopt;
}

AnsiString installationSettingsFile(const AnsiString& exeName) {
  if (std::optional<AnsiString> marked = markedSettingsFile(exeName)) return *marked;
  return prefixSettingsFile(exeName);
}

AnsiString prefixSettingsFile(const AnsiString& exeName) {
  const std::string configuration = QOR_INSTALL_SYSCONFDIR;
  const AnsiString prefix = installationPrefix(exeName);
  AnsiString folder;
  if (!configuration.empty() && configuration.front() == '/')
    folder = configuration;
  else if (prefix == "/" || prefix == "/usr")
    folder = "/" + configuration;
  else if (prefix.rfind("/opt/", 0) == 0 && prefix.rfind("/opt/homebrew/", 0) != 0)
    folder = "/" + configuration + prefix;
  else
    folder = prefix + "/" + configuration;
  const AnsiString name = std::filesystem::path(exeName).stem().string();
  return std::filesystem::path(platform::joinFolder(folder, name + "/" + name + ".ini")).lexically_normal().string();
}

AnsiString installationMark(const AnsiString& exeName) {
  return std::filesystem::path(exeName).replace_extension(".installed").string();
}

bool isInstallation(const AnsiString& exeName) {
  struct stat st {};
  if (::lstat(platform::systemName(installationMark(exeName)).c_str(), &st) == 0) return true;
  // Only a mark that is surely not there makes the folder the program's own: one that cannot be looked at
  // may be there.
  return errno != ENOENT && errno != ENOTDIR;
}

ProgramPlaces decidePlaces(const AnsiString& exeName) {
  const std::filesystem::path folder = platform::systemPath(exeName).parent_path();
  const std::string systemFolder = folder.empty() ? std::string(".") : folder.string();
  const bool installed = isInstallation(exeName);
  // An installation is never tried: root could write there, and would then write into every user's defaults.
  const int failure = installed ? 0 : platform::newFileFailure(systemFolder);
  PlacesEnvironment environment = PlacesEnvironment::current();
  // A base whose folder of the program's, or the data folder in it, is not the user's alone (made by another user
  // first) counts as unset, as the base would.
  const std::string name = platform::systemPath(exeName).stem().string();
  const uid_t user = ::geteuid();
  if (environment.configHome &&
      !platform::ownWayBelow(*environment.configHome, platform::joinFolder(*environment.configHome, name), user))
    environment.configHome.reset();
  if (environment.dataHome &&
      !platform::ownWayBelow(*environment.dataHome, platform::joinFolder(*environment.dataHome, name + "/Qor"), user))
    environment.dataHome.reset();
  ProgramPlaces places = choosePlaces(exeName, environment, failure, installed);
  if (places.inUserFolders()) {
    platform::makePrivateFolders(platform::systemPath(places.ownFolder));
    platform::makePrivateFolders(platform::systemPath(places.settingsFile).parent_path());
  }
  return places;
}

}  // namespace qoredit
