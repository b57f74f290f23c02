#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "Exception.h"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
  throw Exception(what + " '" + path + "': " + std::strerror(err));
}

constexpr std::string_view kTemporaryMark = ".tmp";
constexpr std::size_t kTemporaryLetters = 6;  // what mkstemp puts in place of XXXXXX

bool isLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A target's name, then ".tmp" and six letters or digits.
bool isTemporaryName(std::string_view name) {
  const std::size_t tail = kTemporaryMark.size() + kTemporaryLetters;
  if (name.size() <= tail || name.substr(name.size() - tail, kTemporaryMark.size()) != kTemporaryMark) return false;
  for (const char c : name.substr(name.size() - kTemporaryLetters))
    if (!isLetterOrDigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  std::string tmp = path + ".tmpXXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) fail("Cannot create a temporary file for", path, errno);
  // Held until the file is closed: a cleaner tells a write at work from one
  // whose process died (removeStaleTemporaryFiles).
  ::flock(fd, LOCK_EX | LOCK_NB);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      ::unlink(tmp.c_str());
      fail("Cannot write", path, err);
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0)
    ::fchmod(fd, st.st_mode & 07777);
  else
    ::fchmod(fd, 0644);
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    fail("Cannot write", path, err);
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    int err = errno;
    ::unlink(tmp.c_str());
    fail("Cannot replace", path, err);
  }
}

std::size_t removeStaleTemporaryFiles(const std::string& folder, std::string_view targetName) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  std::string base = folder;
  if (!base.empty() && base.back() != '/') base += '/';
  const std::time_t now = std::time(nullptr);
  std::size_t removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (!isTemporaryName(name)) continue;
    if (!targetName.empty() && (name.size() != targetName.size() + kTemporaryMark.size() + kTemporaryLetters ||
                                name.substr(0, targetName.size()) != targetName))
      continue;
    const std::string path = base + std::string(name);
    // Only plain files, never what a link points to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat st {};
    // Young files may belong to a write between its start and its lock, or
    // between its close and its rename.
    const bool stale = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > kStaleTemporarySeconds;
    if (stale && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) ++removed;
    ::close(fd);
  }
  ::closedir(dir);
  return removed;
}

bool tryReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      out.clear();
      errno = err;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool readWholeFileIfPresent(const std::string& path, std::string& out) {
  if (tryReadWholeFile(path, out)) return true;
  const int err = errno;
  if (err == ENOENT || err == ENOTDIR) return false;
  fail("Cannot read", path, err);
}

std::string readWholeFile(const std::string& path) {
  std::string out;
  if (!tryReadWholeFile(path, out)) fail("Cannot read", path, errno);
  return out;
}

}  // namespace platform
