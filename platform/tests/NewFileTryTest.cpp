// Whether a folder takes a new file is found by making one, not read from its
// mode: root makes files where the mode says no, a file system may take none
// whatever the mode, and the try leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "NewFileTry.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

TEST(NewFileTry, TheFolderIsTriedAndKeepsNothingOfTheTry) {
  platform::test::TestFolder folder("qor_try_");
  const std::string base = folder.path().string();
  fs::create_directories(base + "/da");
  fs::create_directories(base + "/lesen");
  fs::permissions(base + "/lesen", fs::perms::owner_read | fs::perms::owner_exec);
  platform::writeFileAtomically(base + "/datei", "x");
  // Root writes into a folder whatever its mode says; any other user does not.
  const int readOnly = ::geteuid() == 0 ? 0 : EACCES;
  const struct {
    std::string folder;
    int code;
  } cases[] = {
      {base + "/da", 0},         {base + "/da/", 0},         {base + "/lesen", readOnly},
      {base + "/fehlt", ENOENT}, {base + "/datei", ENOTDIR},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::newFileFailure(c.folder), c.code) << c.folder;
  // The kernel's file system takes no new file, for root neither.
  EXPECT_NE(platform::newFileFailure("/sys"), 0);
  for (const char* name : {"da", "lesen"})
    EXPECT_TRUE(fs::is_empty(base + "/" + name)) << name << ": nothing of the try is left";
  fs::permissions(base + "/lesen", fs::perms::owner_all);
}

// A test's write-failure scope on the folder refuses the new file as the
// system would; one that fails only after bytes were written does not.
TEST(NewFileTry, AScopeOnTheFolderRefusesBeforeTheFirstByte) {
  platform::test::TestFolder folder("qor_try_");
  const std::string base = folder.path().string();
  {
    platform::WriteFailureScope shut(base, EACCES);
    EXPECT_EQ(platform::newFileFailure(base), EACCES);
  }
  {
    platform::WriteFailureScope filling(base, ENOSPC, 100);
    EXPECT_EQ(platform::newFileFailure(base), 0);
  }
  EXPECT_EQ(platform::newFileFailure(base), 0);
  EXPECT_TRUE(fs::is_empty(base));
}
