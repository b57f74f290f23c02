// A write-failure scope fails a whole-file write as a full disk does: before
// the first byte, or once the bytes the scope lets through are written. The
// file the write was to replace stays as it was, and no temporary file is left.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "TestFolder.h"

namespace fs = std::filesystem;

TEST(WriteFailureScope, AWriteFailsBeforeTheFirstByteOrHalfWayAndTheOldFileStays) {
  platform::test::TestFolder folder("qor_scope_");
  const std::string file = (folder.path() / "projekt.json").string();
  const std::string before = "the old file", after(1000, 'n');
  const struct {
    const char* what;
    std::size_t through;
  } cases[] = {
      {"before the first byte", 0},
      {"half way", after.size() / 2},
      {"at the last byte", after.size() - 1},
      {"after the last byte, as the file is flushed", after.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::writeFileAtomically(file, before);
    {
      const platform::WriteFailureScope full(folder.path().string(), ENOSPC, c.through);
      try {
        platform::writeFileAtomically(file, after);
        ADD_FAILURE() << "written";
      } catch (const platform::FileError& e) {
        EXPECT_EQ(e.Code, ENOSPC);
        EXPECT_EQ(e.Path, file);
      }
    }
    EXPECT_EQ(platform::readWholeFile(file), before);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left";
  }
}
