#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

std::string withoutTrailingSlash(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::optional<std::string> accountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') return std::nullopt;
  return std::string(found->pw_dir);
}

}  // namespace

std::optional<std::string> userBaseFolder(const std::optional<std::string>& variable,
                                          const std::optional<std::string>& home, const char* belowHome) {
  if (variable && !variable->empty() && variable->front() == '/') return withoutTrailingSlash(*variable);
  if (home && !home->empty()) return withoutTrailingSlash(*home) + "/" + belowHome;
  return std::nullopt;
}

bool anotherUsersFolder(const std::string& folder, uid_t user) {
  std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  while (true) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return st.st_uid != user && st.st_uid != 0;
    // A folder the user may not look into (one on its way another user's private folder) is none of his: nothing
    // of his could be made or read there.
    if (errno == EACCES) return true;
    // One that cannot be looked at for another reason is no other user's known one; its use says why.
    if (errno != ENOENT || !path.has_relative_path()) return false;
    path = path.parent_path();
  }
}

std::optional<std::string> userHome() {
  if (std::optional<std::string> home = variable("HOME");
      home && !home->empty() && !anotherUsersFolder(*home, ::geteuid()))
    return home;
  return accountHome();
}

std::optional<std::string> userFolderVariable(const char* name) {
  std::optional<std::string> value = variable(name);
  if (value && !value->empty() && value->front() == '/' && anotherUsersFolder(*value, ::geteuid())) return std::nullopt;
  return value;
}

void takeOwnHome() {
  if (const char* home = std::getenv("HOME"); home && *home && anotherUsersFolder(home, ::geteuid())) {
    if (const std::optional<std::string> own = accountHome())
      ::setenv("HOME", own->c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
    if (!userFolderVariable(name)) ::unsetenv(name);
}

std::optional<std::string> userConfigHome() {
  return userBaseFolder(userFolderVariable("XDG_CONFIG_HOME"), userHome(), ".config");
}

std::optional<std::string> userDataHome() {
  return userBaseFolder(userFolderVariable("XDG_DATA_HOME"), userHome(), ".local/share");
}

int makePrivateFolders(const std::filesystem::path& folder) {
  std::filesystem::path path;
  for (const auto& part : folder) {
    path /= part;
    if (::mkdir(path.c_str(), 0700) == 0) continue;
    const int error = errno;
    if (error != EEXIST) return error;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace platform
