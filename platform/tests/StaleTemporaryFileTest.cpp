// What a whole-file write killed midway leaves, removed at the next start:
// only temporary names of the writer's own form, only when no writer holds
// them and they are not fresh, only in the folder given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

namespace {

void makeFile(const fs::path& path, std::chrono::hours age) {
  platform::writeFileAtomically(path.string(), "left");
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

}  // namespace

TEST(StaleTemporaryFiles, OnlyTheWritersOwnNamesWhoseWriterIsGoneGo) {
  platform::test::TestFolder folder("qor_stale_");
  const fs::path dir = folder.path();
  fs::create_directories(dir / "below");
  struct Case {
    const char* name;
    std::chrono::hours age;
    bool goes;
  };
  const Case cases[] = {
      {"1.qvs.tmpAb12Cd", std::chrono::hours(1), true},
      {"qoredit.ini.tmpzzzzzz", std::chrono::hours(48), true},
      {"1.qvs.tmp12345", std::chrono::hours(1), false},    // five letters: not the writer's form
      {"1.qvs.tmpAb12C-", std::chrono::hours(1), false},   // not a letter or digit
      {"1.qvs.tmpAb12Cd7", std::chrono::hours(1), false},  // seven
      {".tmpAb12Cd", std::chrono::hours(1), false},        // no target's name before it
      {"1.qvs", std::chrono::hours(1), false},             // the copy itself
      {"1.qvs.tmpFresh1", std::chrono::hours(-1), false},  // too young to tell from a write at work
      {"below/1.qvs.tmpAb12Cd", std::chrono::hours(1), false},
      {".qor-Ab12Cd.tmp", std::chrono::hours(1), true},  // the writer's own, of any target
      {".qor-Ab12C.tmp", std::chrono::hours(1), false},
      {".qor-Ab12C-.tmp", std::chrono::hours(1), false},
      {".qor-Ab12Cd.tmp1", std::chrono::hours(1), false},
      {"x.qor-Ab12Cd.tmp", std::chrono::hours(1), false},
      {".qor-Fresh1.tmp", std::chrono::hours(-1), false},
      {"below/.qor-Ab12Cd.tmp", std::chrono::hours(1), false},
  };
  for (const Case& c : cases) makeFile(dir / c.name, c.age);
  // A writer still at work holds its file.
  const fs::path held = dir / "2.qvs.tmpHeld00";
  makeFile(held, std::chrono::hours(1));
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // A link in the temporary form is not followed, nor removed.
  const fs::path target = dir / "target.txt";
  makeFile(target, std::chrono::hours(1));
  fs::create_symlink(target, dir / "3.qvs.tmpLink00");

  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 3u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.goes) << c.name;
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::is_symlink(dir / "3.qvs.tmpLink00"));
  EXPECT_TRUE(fs::exists(target));
  ::close(fd);
  // Once its writer is gone, it goes too.
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 1u);
  EXPECT_FALSE(fs::exists(held));
}

TEST(StaleTemporaryFiles, ATargetsNameLimitsThemToItsOwnAndAMissingFolderHasNone) {
  platform::test::TestFolder folder("qor_stale_");
  const fs::path dir = folder.path();
  for (const char* name :
       {"qoredit.ini.tmpAb12Cd", "other.ini.tmpAb12Cd", "qoredit.ini.bak.tmpAb12Cd", ".qor-Ab12Cd.tmp"})
    makeFile(dir / name, std::chrono::hours(1));
  // The writer's own name tells no target: it goes with any.
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string(), "qoredit.ini"), 2u);
  EXPECT_FALSE(fs::exists(dir / "qoredit.ini.tmpAb12Cd"));
  EXPECT_FALSE(fs::exists(dir / ".qor-Ab12Cd.tmp"));
  EXPECT_TRUE(fs::exists(dir / "other.ini.tmpAb12Cd"));
  EXPECT_TRUE(fs::exists(dir / "qoredit.ini.bak.tmpAb12Cd"));
  EXPECT_EQ(platform::removeStaleTemporaryFiles((dir / "missing").string()), 0u);
}

// The caller names the targets it writes; a file somebody holds open without
// a lock, another user's file and a folder reached through a link are kept.
TEST(StaleTemporaryFiles, OnlyTheCallersOwnTargetsOfTheRunningUserThatNobodyHoldsGo) {
  platform::test::TestFolder folder("qor_stale_");
  const fs::path dir = folder.path() / "AutoSave";
  fs::create_directories(dir);
  const auto own = [](std::string_view target) { return target == "1.qvs" || target == "2.qvs"; };
  struct Case {
    const char* name;
    bool goes;
  };
  const Case cases[] = {
      {"1.qvs.tmpAb12Cd", true},      {"Notizen.tmp2024ab", false},  // a user's file of the same form
      {"1.qvs.bak.tmpAb12Cd", false}, {"3.qvs.tmpAb12Cd", false},   {".qor-Ab12Cd.tmp", true},
  };
  for (const Case& c : cases) makeFile(dir / c.name, std::chrono::hours(1));
  // Open in this process, without a lock, as an editor may hold it.
  const fs::path open = dir / "2.qvs.tmpOpen00";
  makeFile(open, std::chrono::hours(1));
  const int fd = ::open(open.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Another user's file: only the superuser can make one.
  const fs::path foreign = dir / "2.qvs.tmpUser00";
  makeFile(foreign, std::chrono::hours(1));
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  // A folder name that links to another folder is not followed.
  const fs::path elsewhere = folder.path() / "elsewhere";
  fs::create_directories(elsewhere);
  makeFile(elsewhere / "1.qvs.tmpAb12Cd", std::chrono::hours(1));
  fs::create_directory_symlink(elsewhere, folder.path() / "Linked");

  EXPECT_EQ(platform::removeStaleTemporaryFiles((folder.path() / "Linked").string(), own), 0u);
  EXPECT_TRUE(fs::exists(elsewhere / "1.qvs.tmpAb12Cd"));
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string(), own), asRoot ? 2u : 3u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.goes) << c.name;
  EXPECT_TRUE(fs::exists(open));
  EXPECT_EQ(fs::exists(foreign), asRoot);
  ::close(fd);
  // Once nobody holds it, it goes too.
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string(), own), 1u);
  EXPECT_FALSE(fs::exists(open));
}
