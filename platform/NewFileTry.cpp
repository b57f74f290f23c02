#include "NewFileTry.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "AtomicFile.h"

namespace platform {
namespace {

std::atomic<int> unnamedFilesRefused{0};

}  // namespace

UnnamedFilesRefusedScope::UnnamedFilesRefusedScope() { ++unnamedFilesRefused; }
UnnamedFilesRefusedScope::~UnnamedFilesRefusedScope() { --unnamedFilesRefused; }

int newFileFailure(const std::string& folder) {
  int fd = -1;
  if (unnamedFilesRefused.load() > 0)
    errno = EOPNOTSUPP;
  else
    fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  // A file system that makes no file without a name: one under a temporary name, removed at once.
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string probe = folder + (folder.empty() || folder.back() != '/' ? "/" : "") + ".qor-XXXXXX.tmp";
    fd = ::mkostemps(probe.data(), 4, O_CLOEXEC);
    if (fd >= 0) ::unlink(probe.c_str());
  }
  if (fd < 0) return errno;
  ::close(fd);
  // The folder took the file; a scope of the tests may still refuse it.
  return folderWriteFailure(folder);
}

}  // namespace platform
