// Replays the reconstruction fuzzer's seeds and kept inputs: each is either
// reconstructed or refused with the failing step named; never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "AtomicFile.h"
#include "RecoFuzzHarness.h"

namespace {

TEST(RecoFuzzRegression, KeptInputsAreReconstructedOrRefusedCleanly) {
  std::vector<std::filesystem::path> inputs;
  for (const char* dir : {QOR_FUZZ_SEEDS_DIR, QOR_TEST_DATA_DIR "/fuzz/reco_driver"}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  int reconstructed = 0;
  int refused = 0;
  for (const auto& input : inputs) {
    const std::string bytes = platform::readWholeFile(input.string());
    try {
      const auto outcome =
          qorreco::fuzz::runReconstruction(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++(outcome == qorreco::fuzz::Outcome::Reconstructed ? reconstructed : refused);
    } catch (const std::exception& e) {
      ADD_FAILURE() << input.filename() << ": " << e.what();
    }
  }
  EXPECT_GT(reconstructed, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
