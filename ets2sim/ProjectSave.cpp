#include "ProjectSave.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <filesystem>
#include <system_error>

#include "Exception.h"

namespace ets2sim {
namespace {

namespace fs = std::filesystem;

std::string reason(int code) { return std::error_code(code, std::generic_category()).message(); }

// The system's error number with which a new file in the folder cannot be made; 0 when one can. Only a try tells:
// a read-only file system, or a folder that the access rights of the file system (not its mode) keep shut.
int newFileFailure(const std::string& folder) {
  std::string probe = folder + "/.ets2simXXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.c_str());
  return 0;
}

}  // namespace

std::optional<std::string> saveTargetFault(const std::string& file) {
  std::error_code error;
  const fs::file_status entry = fs::symlink_status(file, error);
  if (fs::is_directory(fs::status(file, error))) return "it is a folder";
  // The save renames its file over the name: a device or a pipe there would be lost.
  if (fs::exists(entry) && !fs::is_regular_file(entry) && !fs::is_symlink(entry)) return "it is no plain file";
  const fs::path path = fs::absolute(file, error);
  if (error) return reason(error.value());
  const fs::path folder = path.parent_path();
  const fs::file_status place = fs::status(folder, error);
  if (!fs::exists(place)) return "the folder " + folder.string() + " does not exist";
  if (!fs::is_directory(place)) return folder.string() + " is a file, not a folder";
  const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (longest > 0 && path.filename().string().size() > static_cast<std::size_t>(longest))
    return "its name is longer than the " + std::to_string(longest) + " bytes a name may have";
  if (const int code = newFileFailure(folder.string()))
    return "the folder " + folder.string() + " cannot take a new file: " + reason(code);
  return std::nullopt;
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
