// The BLOB fuzzer's kept inputs and its seeds, replayed: each loads or is refused cleanly.
#include <gtest/gtest.h>

#include <filesystem>

#include "AtomicFile.h"
#include "FuzzHarness.h"

namespace qoredit::fuzz {
namespace {

TEST(FuzzRegressionTest, KeptInputsLoadOrAreRefusedCleanly) {
  const std::filesystem::path folders[] = {
      std::filesystem::path(QOR_TEST_DATA_DIR) / "fuzz" / "blob",
      std::filesystem::path(QOR_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "seeds" / "blob"};
  int replayed = 0;
  for (const auto& folder : folders) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string bytes = platform::readWholeFile(entry.path().string());
      EXPECT_NO_THROW(runBlob(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) << entry.path();
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
}  // namespace qoredit::fuzz
