#include "ProjectSave.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "AtomicFile.h"
#include "Ets2Server.h"
#include "Exception.h"
#include "NewFileTry.h"

namespace ets2sim {
namespace {

namespace fs = std::filesystem;

std::string reason(int code) { return std::error_code(code, std::generic_category()).message(); }

// Whether this process may act as the owner of any file (CAP_FOWNER), as the kernel asks before it lets a file in
// a sticky folder be replaced by another user.
bool actsAsAnyOwner() {
  std::string status;
  if (!platform::tryReadWholeFile("/proc/self/status", status)) return ::geteuid() == 0;
  constexpr std::string_view kEffective = "\nCapEff:";
  const std::size_t at = status.find(kEffective);
  if (at == std::string::npos) return ::geteuid() == 0;
  constexpr unsigned long long kFowner = 1ULL << 3;
  return (std::strtoull(status.c_str() + at + kEffective.size(), nullptr, 16) & kFowner) != 0;
}

// Why this user cannot put a new file in the place of the one there: in a folder with the sticky bit (as /tmp) only
// the file's owner, the folder's or one who acts as any file's owner may; nullopt when nothing is there or it may.
std::optional<std::string> replaceFault(const fs::path& file, const fs::path& folder) {
  struct stat there {};
  struct stat place {};
  if (::lstat(file.c_str(), &there) != 0 || ::stat(folder.c_str(), &place) != 0) return std::nullopt;
  const uid_t me = ::geteuid();
  if ((place.st_mode & S_ISVTX) == 0 || there.st_uid == me || place.st_uid == me || actsAsAnyOwner())
    return std::nullopt;
  const passwd* owner = ::getpwuid(there.st_uid);
  const std::string whose =
      owner ? std::string("the user ") + owner->pw_name : "user id " + std::to_string(there.st_uid);
  return "it belongs to " + whose + ", and its folder " + folder.string() +
         " lets only a file's owner replace it: " + reason(EPERM);
}

// Why the writer refuses what stands at the name (platform::writeTargetFailure), in words; a link is named with
// where it leads.
std::optional<std::string> targetFault(const std::string& file) {
  const int code = platform::writeTargetFailure(file);
  if (code == 0) return std::nullopt;
  std::error_code error;
  const bool link = fs::is_symlink(fs::symlink_status(file, error));
  const std::string leads = link ? "it is a link to " + fs::read_symlink(file, error).string() + ", " : "it is ";
  switch (code) {
    case EISDIR:
      return link ? leads + "a folder" : "it is a folder";
    case ELOOP:
      return "it is a link whose links lead round in a loop";
    case ENXIO: {
      struct stat st {};
      if (link && ::stat(file.c_str(), &st) != 0) return leads + "which is not there";
      if (link && S_ISREG(st.st_mode)) return leads + "an open file of a process, no plain file";
      return link ? leads + "which is no plain file" : "it is no plain file";
    }
    default:
      return reason(code);
  }
}

}  // namespace

std::optional<std::string> saveTargetFault(const std::string& file) {
  std::error_code error;
  // The save renames its file over the name: a device or a pipe there would be lost, and a link that leads to one
  // refused as the device itself is.
  if (const std::optional<std::string> refused = targetFault(file)) return refused;
  const fs::path path = fs::absolute(file, error);
  if (error) {
    if (const std::optional<std::string> gone = removedWorkingFolder())
      return "the working folder " + *gone + " has been removed";
    return reason(error.value());
  }
  const fs::path folder = path.parent_path();
  const fs::file_status place = fs::status(folder, error);
  if (!fs::exists(place)) return "the folder " + folder.string() + " does not exist";
  if (!fs::is_directory(place)) return folder.string() + " is a file, not a folder";
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest > 0 && path.filename().string().size() > static_cast<std::size_t>(longest))
    return "its name is longer than the " + std::to_string(longest) + " bytes a name may have";
  if (const int code = platform::newFileFailure(folder.string()))
    return "the folder " + folder.string() + " cannot take a new file: " + reason(code);
  return replaceFault(path, folder);
}

std::size_t removeSaveLeftovers(const std::string& file) {
  const fs::path path(file);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  return platform::removeStaleTemporaryFiles(folder);
}

std::vector<std::string> saveProject(const ProjectDatabase& project, const std::vector<std::string>& targets) {
  std::vector<std::string> failures;
  for (const std::string& target : targets) {
    try {
      project.save(target);
    } catch (const Exception& e) {
      failures.push_back("the project is not saved to " + target + ": " + e.Message);
    } catch (const std::exception& e) {
      failures.push_back("the project is not saved to " + target + ": " + e.what());
    }
  }
  return failures;
}

}  // namespace ets2sim
