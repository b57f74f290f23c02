#pragma once
// A file in memory alone, for a writer that takes nothing but a file name
// (Qt's printer): its name leads to this file and no other, whatever the file
// system holds, so that the bytes can go to their place the one way every
// file of the program goes (writeFileAtomically).
#include <string>

namespace platform {

class MemoryFile {
 public:
  MemoryFile();
  ~MemoryFile();
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  // The system's error number where no such file could be made; 0 otherwise.
  int error() const { return error_; }
  // The name a writer opens; empty where the file could not be made.
  const std::string& name() const { return name_; }
  // What was written to it; throws FileError when it cannot be read.
  std::string bytes() const;

 private:
  int fd_ = -1;
  int error_ = 0;
  std::string name_;
};

}  // namespace platform
