// The lock that tells a live holder from a dead one: held while its object
// lives, in this process or another; gone with its object or its process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "HolderLock.h"
#include "TestFolder.h"

namespace {

using platform::HolderLock;

// A child process that takes the lock, tells the parent through the pipe and
// waits to be killed; its pid, or -1 when it could not take the lock.
pid_t holderProcess(const std::string& path) {
  int tell[2];
  if (::pipe(tell) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tell[0]);
    auto lock = HolderLock::tryTake(path);
    const char answer = lock ? '1' : '0';
    (void)!::write(tell[1], &answer, 1);
    for (;;) ::pause();
  }
  ::close(tell[1]);
  char answer = '0';
  const bool told = ::read(tell[0], &answer, 1) == 1;
  ::close(tell[0]);
  if (told && answer == '1') return pid;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

}  // namespace

TEST(HolderLock, HeldWhileItsObjectLivesAndNotTwice) {
  platform::test::TestFolder folder("qor_holder_");
  const std::string path = (folder.path() / "1.lock").string();
  EXPECT_FALSE(HolderLock::isHeld(path)) << "no file, no holder";
  {
    auto first = HolderLock::tryTake(path);
    ASSERT_TRUE(first);
    EXPECT_TRUE(HolderLock::isHeld(path));
    EXPECT_FALSE(HolderLock::tryTake(path)) << "a second holder in the same process";
    EXPECT_TRUE(HolderLock::isHeld(path)) << "a failed take and a test take nothing from the holder";
  }
  EXPECT_FALSE(HolderLock::isHeld(path));
  EXPECT_FALSE(std::filesystem::exists(path)) << "the holder removes its file";
  EXPECT_TRUE(HolderLock::tryTake(path));
}

TEST(HolderLock, AnotherProcessHoldsItUntilItIsKilled) {
  platform::test::TestFolder folder("qor_holder_");
  const std::string path = (folder.path() / "1.lock").string();
  const pid_t holder = holderProcess(path);
  ASSERT_GT(holder, 0);
  EXPECT_TRUE(HolderLock::isHeld(path));
  EXPECT_FALSE(HolderLock::tryTake(path));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  // The killed holder's file stays behind, without a holder: taken again.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(HolderLock::isHeld(path));
  EXPECT_TRUE(HolderLock::tryTake(path));
}

// A holder that leaves its file lets go as a killed one does: the file stays, without a holder, and is taken again.
TEST(HolderLock, AHolderThatLeavesItsFileLetsGoAsAKilledOneDoes) {
  platform::test::TestFolder folder("qor_holder_");
  const std::string path = (folder.path() / "1.lock").string();
  HolderLock::leave(HolderLock::tryTake(path));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(HolderLock::isHeld(path));
  auto again = HolderLock::tryTake(path);
  ASSERT_TRUE(again);
  EXPECT_TRUE(HolderLock::isHeld(path));
  again.reset();
  EXPECT_FALSE(std::filesystem::exists(path)) << "a holder that lets go removes the file";
  HolderLock::leave(nullptr);
}
