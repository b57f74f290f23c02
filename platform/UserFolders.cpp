#include "UserFolders.h"

#include <grp.h>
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

bool absolute(const std::optional<std::string>& folder) { return folder && !folder->empty() && folder->front() == '/'; }

// The account's entry of the user: his home, name and group.
struct Account {
  std::string home, name;
  gid_t group = 0;
};

std::optional<Account> accountOf(uid_t user) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr) return std::nullopt;
  return Account{found->pw_dir ? found->pw_dir : "", found->pw_name ? found->pw_name : "", found->pw_gid};
}

std::optional<std::string> accountHome() {
  const std::optional<Account> account = accountOf(::getuid());
  if (!account || account->home.empty()) return std::nullopt;
  return account->home;
}

// Whether the group is the user's own alone: his account's group, with no other member named.
bool groupOfHisAlone(gid_t group, uid_t user) {
  const std::optional<Account> account = accountOf(user);
  if (!account || account->group != group) return false;
  long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  struct group entry {};
  struct group* found = nullptr;
  while (::getgrgid_r(group, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr) return false;
  for (char** member = found->gr_mem; member != nullptr && *member != nullptr; ++member)
    if (account->name != *member) return false;
  return true;
}

// Whether users other than the owner (and the user himself) may make, rename or remove names in the folder: one
// open to every user, as /tmp is, sticky bit or not, or to a group that is not his alone.
bool openToOthers(const struct stat& st, uid_t user) {
  if ((st.st_mode & S_IWOTH) != 0) return true;
  return (st.st_mode & S_IWGRP) != 0 && !groupOfHisAlone(st.st_gid, user);
}

// The base folder of the convention whose way is the user's own: the variable where it names one, else the folder
// below the home, else below the account's home; none where neither is.
std::optional<std::string> ownBaseFolder(const char* name, const char* belowHome) {
  if (const std::optional<std::string> named = userFolderVariable(name); absolute(named))
    return withoutTrailingSlash(*named);
  const uid_t user = ::geteuid();
  for (const std::optional<std::string>& home : {userHome(), accountHome()}) {
    if (!absolute(home)) continue;
    const std::string base = *userBaseFolder(std::nullopt, home, belowHome);
    if (ownWayBelow(*home, base, user)) return base;
  }
  return std::nullopt;
}

}  // namespace

// Whether every folder there is on the way from below named (not named itself) down to folder is the user's own and
// no other user may change it: nobody else could have made it first or could change it later. The folders not there
// yet are the user's to make.
bool ownWayBelow(const std::string& named, const std::string& folder, uid_t user) {
  const std::filesystem::path top = std::filesystem::path(named).lexically_normal();
  std::filesystem::path path = top;
  const std::filesystem::path rest = std::filesystem::path(folder).lexically_normal().lexically_relative(top);
  if (rest.empty() || *rest.begin() == "..") return false;
  for (const auto& part : rest) {
    if (part == "." || part.empty()) continue;
    path /= part;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode) || st.st_uid != user || openToOthers(st, user)) return false;
  }
  return true;
}

std::string joinFolder(const std::string& folder, const std::string& below) {
  return folder.ends_with('/') ? folder + below : folder + "/" + below;
}

std::optional<std::string> userBaseFolder(const std::optional<std::string>& variable,
                                          const std::optional<std::string>& home, const char* belowHome) {
  if (absolute(variable)) return withoutTrailingSlash(*variable);
  if (absolute(home)) return joinFolder(withoutTrailingSlash(*home), belowHome);
  return std::nullopt;
}

bool anotherUsersFolder(const std::string& folder, uid_t user) {
  // A relative name is the working folder's, whoever's it is.
  if (folder.empty() || folder.front() != '/') return true;
  std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
  while (true) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return (st.st_uid != user && st.st_uid != 0) || openToOthers(st, user);
    // A folder the user may not look into (one on its way another user's private folder) is none of his: nothing
    // of his could be made or read there.
    if (errno == EACCES) return true;
    // One that cannot be looked at for another reason is no other user's known one; its use says why.
    if (errno != ENOENT || !path.has_relative_path()) return false;
    path = path.parent_path();
  }
}

std::optional<std::string> userHome() {
  if (std::optional<std::string> home = variable("HOME"); absolute(home) && !anotherUsersFolder(*home, ::geteuid()))
    return home;
  return accountHome();
}

std::optional<std::string> userFolderVariable(const char* name) {
  std::optional<std::string> value = variable(name);
  if (absolute(value) && anotherUsersFolder(*value, ::geteuid())) return std::nullopt;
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

std::optional<std::string> userConfigHome() { return ownBaseFolder("XDG_CONFIG_HOME", ".config"); }

std::optional<std::string> userDataHome() { return ownBaseFolder("XDG_DATA_HOME", ".local/share"); }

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
