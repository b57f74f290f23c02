#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exception.h"

namespace platform {
namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path, int err) {
  throw Exception(what + " '" + path + "': " + std::strerror(err));
}

}  // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
  std::string tmp = path + ".tmpXXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) fail("Cannot create a temporary file for", path, errno);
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
