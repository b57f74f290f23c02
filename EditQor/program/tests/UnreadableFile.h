#pragma once
// Ways to have a file that is there but cannot be read, even by root (tests
// run as root, who reads a file of mode 000): a folder in its place, or a
// link to a folder. Each says whether the place is still as it was made.
#include <filesystem>
#include <functional>
#include <vector>

namespace qoredit::test {

struct UnreadableFile {
  const char* what;
  std::function<void()> make;
  std::function<bool()> unchanged;
};

// For the file; target is an existing empty folder the link points to.
inline std::vector<UnreadableFile> unreadableFiles(const std::filesystem::path& file,
                                                   const std::filesystem::path& target) {
  namespace fs = std::filesystem;
  return {
      {"a folder in its place", [file] { fs::create_directory(file); },
       [file] { return fs::is_directory(file) && !fs::is_symlink(file); }},
      {"a link to a folder", [file, target] { fs::create_directory_symlink(target, file); },
       [file, target] { return fs::is_symlink(file) && fs::read_symlink(file) == target; }},
  };
}

}  // namespace qoredit::test
