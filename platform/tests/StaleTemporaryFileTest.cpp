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
      {".qor-Ab12Cd.tmp", std::chrono::hours(1), true},  // the writer's own, of any target
      {".qor-zzzzzz.tmp", std::chrono::hours(48), true},
      {".qor-000001.tmp", std::chrono::hours(1), true},
      {".qor-Ab12C.tmp", std::chrono::hours(1), false},    // five letters: not the writer's form
      {".qor-Ab12C-.tmp", std::chrono::hours(1), false},   // not a letter or digit
      {".qor-Ab12Cd7.tmp", std::chrono::hours(1), false},  // seven
      {".qor-Ab12Cd.tmp1", std::chrono::hours(1), false},
      {".qor-Ab12Cd.TMP", std::chrono::hours(1), false},
      {"x.qor-Ab12Cd.tmp", std::chrono::hours(1), false},
      {"qor-Ab12Cd.tmp", std::chrono::hours(1), false},
      {".qor-Fresh1.tmp", std::chrono::hours(-1), false},  // too young to tell from a write at work
      {"below/.qor-Ab12Cd.tmp", std::chrono::hours(1), false},
      // A target's name, ".tmp" and six letters or digits: the program makes no such name, a user may.
      {"1.qvs.tmpAb12Cd", std::chrono::hours(1), false},
      {"qoredit.ini.tmpzzzzzz", std::chrono::hours(48), false},
      {"1.qvs", std::chrono::hours(1), false},
  };
  for (const Case& c : cases) makeFile(dir / c.name, c.age);
  // A writer still at work holds its file.
  const fs::path held = dir / ".qor-Held00.tmp";
  makeFile(held, std::chrono::hours(1));
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // A link in the temporary form is not followed, nor removed.
  const fs::path target = dir / "target.txt";
  makeFile(target, std::chrono::hours(1));
  fs::create_symlink(target, dir / ".qor-Link00.tmp");

  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 3u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.goes) << c.name;
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::is_symlink(dir / ".qor-Link00.tmp"));
  EXPECT_TRUE(fs::exists(target));
  ::close(fd);
  // Once its writer is gone, it goes too.
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 1u);
  EXPECT_FALSE(fs::exists(held));
}

// The names of the files the program writes, with ".tmp" and six letters or
// digits after them, are a user's files as any other: they stay, whatever
// their target, and only the writer's own name goes beside them.
TEST(StaleTemporaryFiles, ATargetsNameWithTmpAndSixLettersStaysAndAMissingFolderHasNone) {
  platform::test::TestFolder folder("qor_stale_");
  const fs::path dir = folder.path();
  const char* users[] = {"qoredit.ini.tmpAbC123",
                         "Bericht.pdf.tmpAbC123",
                         "7_3_Mein-Projekt.qvp.tmp000001",
                         "x.gps.tmpAbC123",
                         "p.json.tmpAbC123",
                         "1_1_Demo-Projekt.x19.tmpQq11Ww",
                         "GlobalParameterStatus.rtf.tmpAb12Cd"};
  for (const char* name : users) makeFile(dir / name, std::chrono::hours(48));
  makeFile(dir / ".qor-Ab12Cd.tmp", std::chrono::hours(1));
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 1u);
  EXPECT_FALSE(fs::exists(dir / ".qor-Ab12Cd.tmp"));
  for (const char* name : users) EXPECT_EQ(platform::readWholeFile((dir / name).string()), "left") << name;
  EXPECT_EQ(platform::removeStaleTemporaryFiles((dir / "missing").string()), 0u);
}

// A file somebody holds open without a lock, another user's file and a
// folder reached through a link are kept.
TEST(StaleTemporaryFiles, OnlyTheRunningUsersThatNobodyHoldsGo) {
  platform::test::TestFolder folder("qor_stale_");
  const fs::path dir = folder.path() / "AutoSave";
  fs::create_directories(dir);
  makeFile(dir / ".qor-Ab12Cd.tmp", std::chrono::hours(1));
  // Open in this process, without a lock, as an editor may hold it.
  const fs::path open = dir / ".qor-Open00.tmp";
  makeFile(open, std::chrono::hours(1));
  const int fd = ::open(open.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Another user's file: only the superuser can make one.
  const fs::path foreign = dir / ".qor-User00.tmp";
  makeFile(foreign, std::chrono::hours(1));
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  // A folder name that links to another folder is not followed.
  const fs::path elsewhere = folder.path() / "elsewhere";
  fs::create_directories(elsewhere);
  makeFile(elsewhere / ".qor-Ab12Cd.tmp", std::chrono::hours(1));
  fs::create_directory_symlink(elsewhere, folder.path() / "Linked");

  EXPECT_EQ(platform::removeStaleTemporaryFiles((folder.path() / "Linked").string()), 0u);
  EXPECT_TRUE(fs::exists(elsewhere / ".qor-Ab12Cd.tmp"));
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), asRoot ? 1u : 2u);
  EXPECT_FALSE(fs::exists(dir / ".qor-Ab12Cd.tmp"));
  EXPECT_TRUE(fs::exists(open));
  EXPECT_EQ(fs::exists(foreign), asRoot);
  ::close(fd);
  // Once nobody holds it, it goes too.
  EXPECT_EQ(platform::removeStaleTemporaryFiles(dir.string()), 1u);
  EXPECT_FALSE(fs::exists(open));
}
