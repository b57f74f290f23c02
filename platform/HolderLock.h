#pragma once
// A lock that says a file's holder is alive: taken on a lock file, it lasts
// while its object lives and goes with the process however that ends (the
// system lets go of it), so a lock that stands is a live holder's. Two
// objects conflict also within one process.
#include <memory>
#include <string>

namespace platform {

class HolderLock {
 public:
  // Takes the lock on the file (made when missing); null when another holder
  // has it or the file cannot be made. error (when given) takes the system's
  // error number when the file cannot be made, else 0.
  static std::unique_ptr<HolderLock> tryTake(const std::string& path, int* error = nullptr);
  // Whether a holder has the file's lock now; a missing file has none.
  static bool isHeld(const std::string& path);
  // Lets go and leaves the file behind, as a killed holder does: a file
  // without a holder tells whoever looks that its holder went without ending.
  static void leave(std::unique_ptr<HolderLock> lock);

  // Lets go and removes the file.
  ~HolderLock();
  HolderLock(const HolderLock&) = delete;
  HolderLock& operator=(const HolderLock&) = delete;

 private:
  HolderLock(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  std::string path_;
  int fd_;
};

}  // namespace platform
