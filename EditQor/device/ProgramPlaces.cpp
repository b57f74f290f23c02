#include "ProgramPlaces.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "AtomicFile.h"
#include "CaseInsensitivePath.h"
#include "FileNames.h"
#include "NewFileTry.h"

namespace qoredit {
namespace {

AnsiString withSlash(AnsiString folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The base folder of the convention: the variable where it names an absolute
// path, else the home's folder below it; none without either.
std::optional<std::string> baseFolder(const std::optional<std::string>& variable,
                                      const std::optional<std::string>& home, const char* belowHome) {
  if (variable && !variable->empty() && variable->front() == '/') return withoutTrailingSlash(*variable);
  if (home && !home->empty()) return withoutTrailingSlash(*home) + "/" + belowHome;
  return std::nullopt;
}

// Makes the folder with the parents it lacks, each new one of mode 0700 as
// the desktop's conventions make them; what cannot be made stays unmade.
void makePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path path;
  for (const auto& part : folder) {
    path /= part;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return;
  }
}

}  // namespace

AnsiString ProgramPlaces::dataFolder() const { return qoredit::dataFolder(ownFolder); }

AnsiString ProgramPlaces::installedDataFolder() const { return qoredit::dataFolder(programFolder); }

PlacesEnvironment PlacesEnvironment::current() {
  return {variable("XDG_DATA_HOME"), variable("XDG_CONFIG_HOME"), variable("HOME")};
}

ProgramPlaces choosePlaces(const AnsiString& exeName, const PlacesEnvironment& environment, int programFolderFailure) {
  const std::filesystem::path exe(exeName);
  const AnsiString name = exe.stem().string();
  ProgramPlaces places;
  places.programFolder = exe.has_parent_path() ? withSlash(exe.parent_path().string()) : AnsiString("./");
  places.ownFolder = places.programFolder;
  places.settingsFile = std::filesystem::path(exeName).replace_extension(".ini").string();
  if (programFolderFailure == 0 || platform::isMissing(programFolderFailure)) return places;
  const std::optional<std::string> data = baseFolder(environment.dataHome, environment.home, ".local/share");
  const std::optional<std::string> config = baseFolder(environment.configHome, environment.home, ".config");
  if (!data || !config) return places;
  places.defaultSettingsFile = places.settingsFile;
  places.ownFolder = withSlash(platform::programName(*data + "/" + platform::systemName(name)));
  places.settingsFile =
      platform::programName(*config + "/" + platform::systemName(name) + "/" + platform::systemName(name) + ".ini");
  return places;
}

ProgramPlaces decidePlaces(const AnsiString& exeName) {
  const std::filesystem::path folder = platform::systemPath(exeName).parent_path();
  const int failure = platform::newFileFailure(folder.empty() ? std::string(".") : folder.string());
  ProgramPlaces places = choosePlaces(exeName, PlacesEnvironment::current(), failure);
  if (places.inUserFolders()) {
    makePrivateFolders(platform::systemPath(places.ownFolder));
    makePrivateFolders(platform::systemPath(places.settingsFile).parent_path());
  }
  return places;
}

}  // namespace qoredit
