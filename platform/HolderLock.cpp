#include "HolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Open-file-description locks: they belong to the open file, not to the
// process, so two holders in one process conflict, and testing for one takes nothing.
struct flock wholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return lock;
}

}  // namespace

std::unique_ptr<HolderLock> HolderLock::tryTake(const std::string& path, int* error) {
  if (error) *error = 0;
  // A holder that lets go removes the file: a lock taken on the removed file
  // is no lock on the name, and the name is tried again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (error) *error = errno;
      return nullptr;
    }
    struct flock lock = wholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      ::close(fd);
      return nullptr;
    }
    struct stat opened {
    }, named{};
    if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino)
      return std::unique_ptr<HolderLock>(new HolderLock(path, fd));
    ::close(fd);
  }
  return nullptr;
}

bool HolderLock::isHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct flock lock = wholeFile(F_WRLCK);
  const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
  ::close(fd);
  return held;
}

void HolderLock::leave(std::unique_ptr<HolderLock> lock) {
  if (lock) lock->path_.clear();
}

HolderLock::~HolderLock() {
  // Removed while still held: nobody takes the name's lock on a file about to go.
  if (!path_.empty()) ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace platform
