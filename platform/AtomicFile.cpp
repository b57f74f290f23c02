#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "Exception.h"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
  throw FileError(what + " '" + path + "': " + std::strerror(err), path, err);
}

std::mutex& failuresMutex() {
  static std::mutex mutex;
  return mutex;
}

// How a scope makes a write fail: with the code, before the first byte or
// after bytesTaken of them.
struct Failure {
  int code = 0;
  std::optional<std::size_t> bytesTaken;
};

// The places whose writes fail.
std::map<std::string, Failure>& failures() {
  static std::map<std::string, Failure> places;
  return places;
}

// The places whose reads fail, with their codes.
std::map<std::string, int>& readFailures() {
  static std::map<std::string, int> places;
  return places;
}

// A file or folder as the scopes name it.
std::string placeOf(const std::string& fileOrFolder) {
  std::string place = std::filesystem::path(fileOrFolder).lexically_normal().string();
  while (place.size() > 1 && place.back() == '/') place.pop_back();
  return place;
}

// How a write (or read) of the file is to fail; a value of its kind's default for not at all.
template <typename How>
How injectedFailure(const std::map<std::string, How>& places, const std::string& path) {
  std::lock_guard lock(failuresMutex());
  if (places.empty()) return {};
  const std::filesystem::path file = std::filesystem::path(path).lexically_normal();
  for (const std::string& place : {file.string(), file.parent_path().string()}) {
    const auto it = places.find(place);
    if (it != places.end()) return it->second;
  }
  return {};
}
Failure injectedFailure(const std::string& path) { return injectedFailure(failures(), path); }

// The writer's own temporary names: the same length whatever the target's.
constexpr std::string_view kOwnStart = ".qor-";
constexpr std::string_view kOwnEnd = ".tmp";
constexpr std::size_t kTemporaryLetters = 6;  // what mkstemp puts in place of XXXXXX

bool lettersOrDigits(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))) return false;
  }
  return true;
}

// ".qor-", six letters or digits, ".tmp".
bool isOwnTemporaryName(std::string_view name) {
  return name.size() == kOwnStart.size() + kTemporaryLetters + kOwnEnd.size() && name.starts_with(kOwnStart) &&
         name.ends_with(kOwnEnd) && lettersOrDigits(name.substr(kOwnStart.size(), kTemporaryLetters));
}

// The temporary file of one write: closed and removed unless it went into place.
struct Temporary {
  std::string name;
  int fd = -1;
  ~Temporary() {
    if (fd >= 0) ::close(fd);
    if (!name.empty()) ::unlink(name.c_str());
  }
};

// Makes the file new under the name, its last six letters before ".tmp"
// chosen until the name is one the folder does not hold; the descriptor, or
// -1 with errno. The system gives it the mode less what the user's umask (or
// the folder's default ACL) takes away, as it does every new file.
int createTemporary(std::string& name, mode_t mode) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr int kAttempts = 1000;
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::size_t at = name.size() - kOwnEnd.size() - kTemporaryLetters;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    for (std::size_t i = 0; i < kTemporaryLetters; ++i) name[at + i] = kLetters[random() % kLetters.size()];
    // O_CREAT | O_EXCL: a name that is there, a link included, is never taken.
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The replaced file's owner, group and mode on the file that replaces it.
// Only a privileged user gives a file away; another keeps the file his own,
// with the group where he is one of it. The mode comes last: a change of
// owner takes the set-user and set-group bits off.
void keepOwnerAndMode(int fd, const struct stat& replaced) {
  struct stat made {};
  if (::fstat(fd, &made) == 0 && (made.st_uid != replaced.st_uid || made.st_gid != replaced.st_gid) &&
      ::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
    [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
  }
  ::fchmod(fd, replaced.st_mode & 07777);
}

std::string folderOfName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether a link on the way from the name to its file lies among a process's
// open files (/dev/stdin leads to /proc/self/fd/0): such a link names what the
// process holds open, a terminal, a pipe or a file, never a file of a folder.
bool leadsThroughOpenFiles(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the system follows them
  std::string at = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat st {};
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    const std::string folder = folderOfName(at);
    struct statfs fs {};
    if (::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC) return true;
    char target[4096];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) return false;
    const std::string to(target, static_cast<std::size_t>(n));
    at = to.front() == '/' ? to : folder + "/" + to;
  }
  return false;
}

// What writeTargetFailure says, and the plain file that is there (through a link too) where it answers 0.
int writeTargetFailure(const std::string& path, std::optional<struct stat>& plain) {
  plain.reset();
  struct stat st {};
  // Nothing there, or a name the system refuses: the write says why.
  if (::lstat(path.c_str(), &st) != 0) return 0;
  if (S_ISLNK(st.st_mode)) {
    if (leadsThroughOpenFiles(path)) return ENXIO;
    if (::stat(path.c_str(), &st) != 0) return errno == ELOOP || errno == EACCES ? errno : ENXIO;
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return ENXIO;
  plain = st;
  return 0;
}

}  // namespace

int writeTargetFailure(const std::string& path) {
  std::optional<struct stat> plain;
  return writeTargetFailure(path, plain);
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  // A plain file that is replaced keeps its mode and, where the user may give it, its owner and group; a new file
  // gets what the system gives every new file. What is no plain file is never replaced, nor its mode taken.
  std::optional<struct stat> there;
  if (const int refused = writeTargetFailure(path, there)) fail("Cannot replace", path, refused);
  const bool replaces = there.has_value();
  struct stat replaced {};
  if (there) replaced = *there;
  Temporary tmp;
  const std::size_t slash = path.rfind('/');
  tmp.name = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + std::string(kOwnStart) +
             std::string(kTemporaryLetters, 'X') + std::string(kOwnEnd);
  tmp.fd = createTemporary(tmp.name, replaces ? replaced.st_mode & 0777 : 0666);
  if (tmp.fd < 0) {
    const int err = errno;
    tmp.name.clear();
    fail("Cannot create a temporary file for", path, err);
  }
  // Held until the file is closed: a cleaner tells a write at work from one
  // whose process died (removeStaleTemporaryFiles).
  ::flock(tmp.fd, LOCK_EX | LOCK_NB);
  const Failure injected = injectedFailure(path);
  if (injected.code != 0 && !injected.bytesTaken) fail("Cannot write", path, injected.code);
  std::string_view left = bytes;
  if (injected.code != 0) left = left.substr(0, *injected.bytesTaken);
  while (!left.empty()) {
    const ssize_t n = ::write(tmp.fd, left.data(), left.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", path, errno);
    }
    left.remove_prefix(static_cast<std::size_t>(n));
  }
  if (injected.code != 0) fail("Cannot write", path, injected.code);
  if (replaces) keepOwnerAndMode(tmp.fd, replaced);
  if (::fsync(tmp.fd) != 0) fail("Cannot write", path, errno);
  const int closed = ::close(tmp.fd);
  tmp.fd = -1;
  if (closed != 0) fail("Cannot write", path, errno);
  if (::rename(tmp.name.c_str(), path.c_str()) != 0) fail("Cannot replace", path, errno);
  tmp.name.clear();
}

int folderWriteFailure(const std::string& folder) {
  {
    std::lock_guard lock(failuresMutex());
    if (const auto it = failures().find(placeOf(folder)); it != failures().end() && !it->second.bytesTaken)
      return it->second.code;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
}

WriteFailureScope::WriteFailureScope(std::string fileOrFolder, int code) : place_(placeOf(fileOrFolder)) {
  std::lock_guard lock(failuresMutex());
  failures()[place_] = {code, std::nullopt};
}

WriteFailureScope::WriteFailureScope(std::string fileOrFolder, int code, std::size_t bytesTaken)
    : place_(placeOf(fileOrFolder)) {
  std::lock_guard lock(failuresMutex());
  failures()[place_] = {code, bytesTaken};
}

WriteFailureScope::~WriteFailureScope() {
  std::lock_guard lock(failuresMutex());
  failures().erase(place_);
}

namespace {

struct FileId {
  dev_t device;
  ino_t inode;
  bool operator<(const FileId& o) const { return device != o.device ? device < o.device : inode < o.inode; }
};

// The files that some process has open, but for one descriptor of ours.
std::set<FileId> filesOpenAnywhere(int ownDescriptorToSkip) {
  std::set<FileId> open;
  DIR* proc = ::opendir("/proc");
  if (!proc) return open;
  const std::string self = std::to_string(::getpid());
  while (const dirent* process = ::readdir(proc)) {
    const std::string_view pid = process->d_name;
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const std::string fdFolder = "/proc/" + std::string(pid) + "/fd";
    DIR* fds = ::opendir(fdFolder.c_str());
    if (!fds) continue;
    while (const dirent* fd = ::readdir(fds)) {
      const std::string_view number = fd->d_name;
      if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) continue;
      if (pid == self && number == std::to_string(ownDescriptorToSkip)) continue;
      struct stat st {};
      if (::stat((fdFolder + "/" + std::string(number)).c_str(), &st) == 0 && S_ISREG(st.st_mode))
        open.insert({st.st_dev, st.st_ino});
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return open;
}

}  // namespace

std::size_t removeStaleTemporaryFiles(const std::string& folder) {
  // The folder itself, never a folder that its name links to.
  const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folderFd < 0) return 0;
  DIR* dir = ::fdopendir(folderFd);
  if (!dir) {
    ::close(folderFd);
    return 0;
  }
  const std::time_t now = std::time(nullptr);
  const uid_t user = ::geteuid();
  struct Candidate {
    std::string name;
    FileId id;
  };
  std::vector<Candidate> candidates;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // A name of another form may be the user's own, whatever it looks like.
    if (!isOwnTemporaryName(name)) continue;
    struct stat st {};
    // Only plain files of the running user, never what a link points to.
    // Young files may belong to a write between its start and its lock, or
    // between its close and its rename.
    if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) && st.st_uid == user &&
        now - st.st_mtime > kStaleTemporarySeconds)
      candidates.push_back({std::string(name), {st.st_dev, st.st_ino}});
  }
  std::size_t removed = 0;
  for (const Candidate& c : candidates) {
    const int fd = ::openat(folderFd, c.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // The lock tells a writer of ours at work; a file open in any process,
    // locked or not, is somebody's still.
    const bool same = ::fstat(fd, &st) == 0 && st.st_dev == c.id.device && st.st_ino == c.id.inode;
    if (same && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && filesOpenAnywhere(fd).count(c.id) == 0 &&
        ::unlinkat(folderFd, c.name.c_str(), 0) == 0)
      ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

ReadFailureScope::ReadFailureScope(std::string fileOrFolder, int code) : place_(placeOf(fileOrFolder)) {
  std::lock_guard lock(failuresMutex());
  readFailures()[place_] = code;
}

ReadFailureScope::~ReadFailureScope() {
  std::lock_guard lock(failuresMutex());
  readFailures().erase(place_);
}

namespace {

// Reads the whole file into out (left empty on failure): 0, or the system's
// error number. A folder is never read; with plainOnly no other file than a
// plain one either, which is opened without waiting for a pipe's writer.
// size is the file's size where it is beyond the limit (EFBIG).
int readInto(const std::string& path, std::uintmax_t limit, bool plainOnly, std::string& out, std::uintmax_t& size) {
  out.clear();
  size = 0;
  // Some devices act when they are opened (a watchdog, a tape, a modem line): what is not plain is never opened,
  // and what becomes something else before the open is told by the open file below.
  if (plainOnly) {
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0) return errno;
    if (S_ISDIR(named.st_mode)) return EISDIR;
    if (!S_ISREG(named.st_mode)) return ENXIO;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (plainOnly ? O_NONBLOCK : 0));
  if (fd < 0) return errno;
  int err = 0;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    err = errno;
  } else if (S_ISDIR(st.st_mode)) {
    err = EISDIR;
  } else if (plainOnly && !S_ISREG(st.st_mode)) {
    err = ENXIO;
  } else if (S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) > limit) {
    err = EFBIG;
    size = static_cast<std::uintmax_t>(st.st_size);
  } else {
    err = injectedFailure(readFailures(), path);
  }
  char buf[65536];
  while (err == 0) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno != EINTR) err = errno;
      continue;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // A file that grows while it is read is still held to the limit.
    if (out.size() > limit) {
      err = EFBIG;
      size = out.size();
    }
  }
  ::close(fd);
  if (err != 0) out.clear();
  return err;
}

int readInto(const std::string& path, std::uintmax_t limit, bool plainOnly, std::string& out) {
  std::uintmax_t size = 0;
  return readInto(path, limit, plainOnly, out, size);
}

[[noreturn]] void failNamed(const std::string& path, int err, std::uintmax_t size, std::uintmax_t limit) {
  FileError error("Cannot read '" + path + "': " + std::strerror(err), path, err);
  if (err == EFBIG) {
    error.Size = size;
    error.Limit = limit;
  }
  throw error;
}

}  // namespace

bool tryReadWholeFile(const std::string& path, std::string& out) {
  const int err = readInto(path, kNoFileLimit, false, out);
  errno = err;
  return err == 0;
}

bool isMissing(int code) { return code == ENOENT || code == ENOTDIR; }

bool fileMissing(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) != 0 && isMissing(errno);
}

bool readWholeFileIfPresent(const std::string& path, std::string& out) {
  if (tryReadWholeFile(path, out)) return true;
  const int err = errno;
  if (isMissing(err)) return false;
  fail("Cannot read", path, err);
}

std::string readWholeFile(const std::string& path) {
  std::string out;
  if (!tryReadWholeFile(path, out)) fail("Cannot read", path, errno);
  return out;
}

std::string readNamedFile(const std::string& path, std::uintmax_t limit) {
  std::string out;
  std::uintmax_t size = 0;
  if (const int err = readInto(path, limit, true, out, size)) failNamed(path, err, size, limit);
  return out;
}

bool tryReadNamedFile(const std::string& path, std::string& out, std::uintmax_t limit) {
  const int err = readInto(path, limit, true, out);
  errno = err;
  return err == 0;
}

bool readNamedFileIfPresent(const std::string& path, std::string& out, std::uintmax_t limit) {
  std::uintmax_t size = 0;
  const int err = readInto(path, limit, true, out, size);
  if (err == 0) return true;
  if (isMissing(err)) return false;
  failNamed(path, err, size, limit);
}

}  // namespace platform
