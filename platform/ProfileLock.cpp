#include "ProfileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <map>

namespace platform {
namespace {

// The profiles whose lock this thread holds: the lock file's descriptor and
// how many objects share it. The lock goes with the last of them.
struct Held {
  int fd;
  int holders;
};
thread_local std::map<std::string, Held> heldHere;

int lockedFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  int taken;
  do {
    taken = ::flock(fd, LOCK_EX);
  } while (taken != 0 && errno == EINTR);
  if (taken == 0) return fd;
  ::close(fd);
  return -1;
}

}  // namespace

std::string ProfileLock::lockFile(const std::string& profilePath) { return profilePath + ".lock"; }

ProfileLock::ProfileLock(const std::string& profilePath) : path_(profilePath) {
  if (path_.empty()) return;
  if (auto outer = heldHere.find(path_); outer != heldHere.end()) {
    ++outer->second.holders;
    held_ = true;
    return;
  }
  const int fd = lockedFile(lockFile(path_));
  if (fd < 0) return;
  heldHere[path_] = Held{fd, 1};
  held_ = true;
}

ProfileLock::~ProfileLock() {
  if (!held_) return;
  auto own = heldHere.find(path_);
  if (own == heldHere.end() || --own->second.holders > 0) return;
  ::close(own->second.fd);
  heldHere.erase(own);
}

}  // namespace platform
