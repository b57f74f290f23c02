// A file the user named is read whole only when it is a plain file within its
// bound; every other case is the system's reason, never a wait, never a file
// read into memory beyond the bound. A read-failure scope makes a read fail as
// a file without permission or a failing disk does, also for tests that run
// as root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

// The code with which the bounded read fails, 0 when it reads; what it read.
int boundedReadCode(const std::string& path, std::uintmax_t limit, std::string* read = nullptr) {
  try {
    const std::string bytes = platform::readNamedFile(path, limit);
    if (read) *read = bytes;
    return 0;
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Path, path);
    return e.Code;
  }
}

}  // namespace

TEST(FileReadFailure, BoundedReadTakesOnlyAPlainFileWithinItsBound) {
  platform::test::TestFolder folder("qor_reads_");
  const std::string base = folder.path().string();
  platform::writeFileAtomically(base + "/zehn", "0123456789");
  platform::writeFileAtomically(base + "/leer", "");
  fs::create_directories(base + "/ordner");
  fs::create_symlink(base + "/schleife", base + "/schleife");
  fs::create_symlink(base + "/zehn", base + "/verweis");
  ASSERT_EQ(::mkfifo((base + "/rohr").c_str(), 0600), 0);
  const struct {
    const char* what;
    std::string path;
    std::uintmax_t limit;
    int code;
  } cases[] = {
      {"a file at its bound", base + "/zehn", 10, 0},
      {"an empty file", base + "/leer", 0, 0},
      {"a link to a file", base + "/verweis", 10, 0},
      {"a file one byte beyond its bound", base + "/zehn", 9, EFBIG},
      {"a folder", base + "/ordner", 1000, EISDIR},
      {"a folder named with a slash", base + "/ordner/", 1000, EISDIR},
      {"a link loop", base + "/schleife", 1000, ELOOP},
      // Read as a file, a pipe without a writer would wait for ever.
      {"a pipe", base + "/rohr", 1000, ENXIO},
      {"a device", "/dev/zero", 1000, ENXIO},
      {"no file", base + "/fehlt", 1000, ENOENT},
      {"a file in place of a folder", base + "/zehn/unter", 1000, ENOTDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string read = "vorher";
    EXPECT_EQ(boundedReadCode(c.path, c.limit, &read), c.code);
    if (c.code == 0) {
      EXPECT_EQ(read, c.limit == 0 ? "" : "0123456789");
    }
  }
}

// Either scope, on the file or on its folder, fails every read of it with its
// code until it ends; a read of another place, and every write, go on.
TEST(FileReadFailure, ScopeFailsTheReadsOfItsFileOrFolderAlone) {
  platform::test::TestFolder folder("qor_reads_");
  const std::string base = folder.path().string();
  fs::create_directories(base + "/da");
  platform::writeFileAtomically(base + "/da/datei", "Inhalt");
  platform::writeFileAtomically(base + "/andere", "andere");
  for (const std::string& place : {base + "/da/datei", base + "/da", base + "/da/"}) {
    for (const int code : {EACCES, EIO}) {
      SCOPED_TRACE(place + " " + std::to_string(code));
      {
        platform::ReadFailureScope scope(place, code);
        EXPECT_EQ(boundedReadCode(base + "/da/datei", 100), code);
        std::string out = "vorher";
        EXPECT_FALSE(platform::tryReadWholeFile(base + "/da/datei", out));
        EXPECT_EQ(errno, code);
        EXPECT_EQ(out, "");
        try {
          platform::readWholeFile(base + "/da/datei");
          ADD_FAILURE() << "read";
        } catch (const platform::FileError& e) {
          EXPECT_EQ(e.Code, code);
        }
        EXPECT_EQ(platform::readWholeFile(base + "/andere"), "andere");
        // A file beyond its bound is refused before a byte of it is read.
        EXPECT_EQ(boundedReadCode(base + "/da/datei", 5), EFBIG);
        EXPECT_EQ(platform::folderWriteFailure(base + "/da"), 0);
        platform::writeFileAtomically(base + "/da/datei", "Inhalt");
      }
      EXPECT_EQ(platform::readNamedFile(base + "/da/datei", 100), "Inhalt");
    }
  }
}
