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

  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 2u);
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
  for (const char* name : {"qoredit.ini.tmpAb12Cd", "other.ini.tmpAb12Cd", "qoredit.ini.bak.tmpAb12Cd"})
    makeFile(dir / name, std::chrono::hours(1));
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string(), "qoredit.ini"), 1u);
  EXPECT_FALSE(fs::exists(dir / "qoredit.ini.tmpAb12Cd"));
  EXPECT_TRUE(fs::exists(dir / "other.ini.tmpAb12Cd"));
  EXPECT_TRUE(fs::exists(dir / "qoredit.ini.bak.tmpAb12Cd"));
  EXPECT_EQ(platform::removeStaleTemporaryFiles((dir / "missing").string()), 0u);
}
