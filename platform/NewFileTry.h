#pragma once
// Whether a folder takes a new file, found by making one: only a try tells
// where a read-only file system, the access rules of the file system or of
// the system (not a folder's mode) keep it shut, or where the running user
// is root, who writes where the mode says no.
#include <string>

namespace platform {

// The system's error number with which a new file in the folder (a file
// system's name) cannot be made; 0 when one can. The try leaves nothing
// behind, also when its process is killed during it (a file without a name,
// or, where the file system makes none, a temporary file in the form that
// removeStaleTemporaryFiles takes away). A write-failure scope on the folder
// that fails before the first byte gives its code.
int newFileFailure(const std::string& folder);

// For tests: while one lives, every try takes the road of a file system that
// makes no file without a name (one that refuses O_TMPFILE with EOPNOTSUPP).
class UnnamedFilesRefusedScope {
 public:
  UnnamedFilesRefusedScope();
  ~UnnamedFilesRefusedScope();
  UnnamedFilesRefusedScope(const UnnamedFilesRefusedScope&) = delete;
  UnnamedFilesRefusedScope& operator=(const UnnamedFilesRefusedScope&) = delete;
};

}  // namespace platform
