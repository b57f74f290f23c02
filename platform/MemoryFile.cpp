#include "MemoryFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include "AtomicFile.h"

namespace platform {

MemoryFile::MemoryFile() {
  fd_ = ::memfd_create("qor-memory-file", MFD_CLOEXEC);
  if (fd_ < 0) {
    error_ = errno;
    return;
  }
  // Opened by this name, the file is opened anew, from its start.
  name_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string MemoryFile::bytes() const {
  if (fd_ < 0) throw FileError("Cannot read the memory file", name_, error_);
  return readWholeFile(name_);
}

}  // namespace platform
