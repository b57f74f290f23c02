// The lock of a profile file between programs: a change read, made and
// written under it is never lost to another holder's, be it another process
// or another thread; one thread's second lock of the file is its first one's,
// and a killed holder's lock goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "ProfileFile.h"
#include "ProfileLock.h"
#include "TestFolder.h"

namespace {

using platform::ProfileFile;
using platform::ProfileLock;

constexpr int kWriters = 4;
constexpr int kChanges = 40;

// One change of the counter, read and written back under the lock.
void count(const std::string& ini) {
  const ProfileLock lock(ini);
  ProfileFile file(ini);
  file.writeInt("Count", "N", file.readInt("Count", "N", 0) + 1);
}

// Whether another holder could take the profile's lock now (tried without waiting).
bool free(const std::string& ini) {
  const int fd = ::open(ProfileLock::lockFile(ini).c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return true;
  const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return taken;
}

}  // namespace

TEST(ProfileLock, ChangesOfProgramsThatWriteOneProfileAtOnceAreNeverLost) {
  platform::test::TestFolder folder("qor_profilelock_");
  const std::string ini = (folder.path() / "qoredit.ini").string();
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int c = 0; c < kChanges; ++c) count(ini);
      ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    writers.push_back(pid);
  }
  for (const pid_t pid : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(ProfileFile(ini).readInt("Count", "N", 0), kWriters * kChanges);
}

TEST(ProfileLock, ThreadsOfOneProgramExcludeEachOtherAsProgramsDo) {
  platform::test::TestFolder folder("qor_profilelock_");
  const std::string ini = (folder.path() / "qoredit.ini").string();
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&] {
      for (int c = 0; c < kChanges; ++c) count(ini);
    });
  for (std::thread& t : writers) t.join();
  EXPECT_EQ(ProfileFile(ini).readInt("Count", "N", 0), kWriters * kChanges);
}

// A write under the lock of a change takes the lock again: it waits for nobody.
TEST(ProfileLock, ASecondLockOfTheSameThreadIsTheFirstOnes) {
  platform::test::TestFolder folder("qor_profilelock_");
  const std::string ini = (folder.path() / "qoredit.ini").string();
  EXPECT_TRUE(free(ini));
  {
    const ProfileLock outer(ini);
    ASSERT_TRUE(outer.held());
    EXPECT_FALSE(free(ini));
    {
      const ProfileLock inner(ini);
      EXPECT_TRUE(inner.held());
      count(ini);
    }
    EXPECT_FALSE(free(ini)) << "the outer lock holds on";
  }
  EXPECT_TRUE(free(ini));
  EXPECT_EQ(ProfileFile(ini).readInt("Count", "N", 0), 1);
}

TEST(ProfileLock, AKilledHoldersLockGoesWithIt) {
  platform::test::TestFolder folder("qor_profilelock_");
  const std::string ini = (folder.path() / "qoredit.ini").string();
  int tell[2];
  ASSERT_EQ(::pipe(tell), 0);
  const pid_t holder = ::fork();
  if (holder == 0) {
    ::close(tell[0]);
    const ProfileLock lock(ini);
    const char answer = lock.held() ? '1' : '0';
    (void)!::write(tell[1], &answer, 1);
    for (;;) ::pause();
  }
  ASSERT_GT(holder, 0);
  ::close(tell[1]);
  char answer = '0';
  EXPECT_EQ(::read(tell[0], &answer, 1), 1);
  ::close(tell[0]);
  EXPECT_EQ(answer, '1');
  EXPECT_FALSE(free(ini));
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  EXPECT_TRUE(free(ini));
  const ProfileLock lock(ini);
  EXPECT_TRUE(lock.held());
}

TEST(ProfileLock, WithoutALockFileNothingIsHeldAndNothingWaits) {
  platform::test::TestFolder folder("qor_profilelock_");
  for (const std::string& ini : {std::string(), (folder.path() / "missing" / "qoredit.ini").string()}) {
    const ProfileLock lock(ini);
    EXPECT_FALSE(lock.held()) << ini;
  }
}
