// The lock files beside a profile and of an edit are made as the system makes
// every new file: 0666 less the user's umask. A mode of their own would show
// them to others where the user keeps his files to himself, or shut out his
// group where he shares the folder with it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "HolderLock.h"
#include "ProfileLock.h"
#include "TestFolder.h"

namespace {

namespace fs = std::filesystem;

mode_t modeOf(const std::string& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
  return st.st_mode & 07777;
}

TEST(LockFileMode, ALockFileGetsTheModeTheUmaskLeaves) {
  platform::test::TestFolder folder("qor_lockmode_");
  const struct {
    mode_t umask;
    mode_t mode;
  } rows[] = {{0, 0666}, {002, 0664}, {022, 0644}, {027, 0640}, {077, 0600}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.umask));
    const std::string profile = (folder.path() / ("qoredit" + std::to_string(row.umask) + ".ini")).string();
    const std::string holder = (folder.path() / ("edit" + std::to_string(row.umask) + ".lock")).string();
    const mode_t before = ::umask(row.umask);
    std::unique_ptr<platform::ProfileLock> profileLock = std::make_unique<platform::ProfileLock>(profile);
    std::unique_ptr<platform::HolderLock> holderLock = platform::HolderLock::tryTake(holder);
    ::umask(before);
    ASSERT_TRUE(profileLock->held());
    ASSERT_NE(holderLock, nullptr);
    EXPECT_EQ(modeOf(platform::ProfileLock::lockFile(profile)), row.mode) << "the profile's lock file";
    EXPECT_EQ(modeOf(holder), row.mode) << "a holder's lock file";
  }
}

}  // namespace
