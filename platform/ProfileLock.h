#pragma once
// The lock of one profile (ini) file between programs: while it is held, no
// other holder reads and writes the file back, so a change read, made and
// written under it is never lost to another program's write of the same
// file. Taken by waiting; held on a lock file beside the profile (its path
// and ".lock"), which stays, so that a waiter never locks a file that is
// gone. Two objects of one process exclude each other as two programs do,
// except on one thread, where a second lock of the same path is the first
// one's (a write under the lock of a change may take the lock again). A
// killed holder's lock goes with its process.
#include <string>

namespace platform {

class ProfileLock {
 public:
  // Waits until the lock is this object's. Without a lock file (an empty
  // path, a folder nobody may write into) the object holds nothing: a
  // profile that cannot be written there has no change to lose.
  explicit ProfileLock(const std::string& profilePath);
  ~ProfileLock();
  ProfileLock(const ProfileLock&) = delete;
  ProfileLock& operator=(const ProfileLock&) = delete;

  // Whether the lock is held (by this object, or by this thread's outer lock of the same path).
  bool held() const { return held_; }
  // The lock file of the profile.
  static std::string lockFile(const std::string& profilePath);

 private:
  std::string path_;
  bool held_ = false;
};

}  // namespace platform
