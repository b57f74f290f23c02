// Whether a folder takes a whole-file write, asked before the first byte: the
// system's reason where it does not, the same code a write-failure scope gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

TEST(FolderWriteFailure, TheFoldersReasonOrNoneAndAScopesCode) {
  platform::test::TestFolder folder("qor_takes_");
  const std::string base = folder.path().string();
  fs::create_directories(base + "/da");
  platform::writeFileAtomically(base + "/datei", "x");
  const struct {
    std::string folder;
    int code;
  } cases[] = {
      {base + "/da", 0},
      {base + "/da/", 0},
      {base + "/fehlt", ENOENT},
      {base + "/datei", ENOTDIR},
      {base + "/datei/unter", ENOTDIR},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::folderWriteFailure(c.folder), c.code) << c.folder;

  {
    platform::WriteFailureScope full(base + "/da", ENOSPC);
    EXPECT_EQ(platform::folderWriteFailure(base + "/da"), ENOSPC);
    EXPECT_EQ(platform::folderWriteFailure(base + "/da/"), ENOSPC);
    // A scope on a file of the folder is that file's; the folder still takes others.
    platform::WriteFailureScope one(base + "/datei", EACCES);
    EXPECT_EQ(platform::folderWriteFailure(base), 0);
  }
  {
    // A disk that fills during the write: the folder takes the file.
    platform::WriteFailureScope filling(base + "/da", ENOSPC, 100);
    EXPECT_EQ(platform::folderWriteFailure(base + "/da"), 0);
  }
  EXPECT_EQ(platform::folderWriteFailure(base + "/da"), 0);
}
