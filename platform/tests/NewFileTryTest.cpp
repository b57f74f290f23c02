// Whether a folder takes a new file is found by making one, not read from its
// mode: root makes files where the mode says no, a file system may take none
// whatever the mode, and the try leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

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

// Where the file system makes no file without a name, the try makes one under
// the writer's own temporary name (which the start's clean-up takes away
// should the try be killed) and removes it at once: the folder's answer is
// the same, and nothing of the try is left.
TEST(NewFileTry, WithoutUnnamedFilesANamedFileOfTheWritersFormIsMadeAndRemoved) {
  platform::test::TestFolder folder("qor_try_");
  const std::string base = folder.path().string();
  fs::create_directories(base + "/da");
  fs::create_directories(base + "/lesen");
  fs::permissions(base + "/lesen", fs::perms::owner_read | fs::perms::owner_exec);
  platform::writeFileAtomically(base + "/datei", "x");
  const int readOnly = ::geteuid() == 0 ? 0 : EACCES;
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, (base + "/da").c_str(), IN_CREATE | IN_DELETE), 0);
  {
    const platform::UnnamedFilesRefusedScope noUnnamedFiles;
    const struct {
      std::string folder;
      int code;
    } cases[] = {
        {base + "/da", 0},         {base + "/da/", 0},         {base + "/lesen", readOnly},
        {base + "/fehlt", ENOENT}, {base + "/datei", ENOTDIR},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::newFileFailure(c.folder), c.code) << c.folder;
    platform::WriteFailureScope shut(base + "/da", EACCES);
    EXPECT_EQ(platform::newFileFailure(base + "/da"), EACCES);
  }
  // What the folder saw: each try's file made and removed, under the writer's own form of name.
  std::vector<std::string> made, removed;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      const std::string name = event->len ? std::string(event->name) : std::string();
      (event->mask & IN_CREATE ? made : removed).push_back(name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  ASSERT_EQ(made.size(), 3u) << "one named file for each try in the folder";
  EXPECT_EQ(removed, made);
  const std::regex ownForm(R"(\.qor-[A-Za-z0-9]{6}\.tmp)");
  for (const std::string& name : made) EXPECT_TRUE(std::regex_match(name, ownForm)) << name;
  for (const char* name : {"da", "lesen"})
    EXPECT_TRUE(fs::is_empty(base + "/" + name)) << name << ": nothing of the try is left";
  fs::permissions(base + "/lesen", fs::perms::owner_all);
}
