// Replays the reconstruction fuzzer's seeds and kept inputs: each is either
// reconstructed or refused with the failing step named; never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "RecoFuzzHarness.h"

namespace {

// The seeds and the inputs kept for the tests, in order.
std::vector<std::filesystem::path> keptInputs() {
  std::vector<std::filesystem::path> inputs;
  for (const char* dir : {QOR_FUZZ_SEEDS_DIR, QOR_TEST_DATA_DIR "/fuzz/reco_driver"}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

// Replays the inputs with TMPDIR naming the folder, then with TMPDIR as it was, and ends the process: status 0
// when every input ran through both times alike, else 1 with what went wrong.
[[noreturn]] void replayWithTemporaryFolder(const std::vector<std::string>& inputs, const char* folder) {
  const char* const old = std::getenv("TMPDIR");
  const std::string oldValue = old ? old : "";
  std::vector<std::string> outcomes[2];
  for (int round = 0; round < 2; ++round) {
    if (round == 0)
      ::setenv("TMPDIR", folder, 1);
    else if (old)
      ::setenv("TMPDIR", oldValue.c_str(), 1);
    else
      ::unsetenv("TMPDIR");
    for (const std::string& bytes : inputs) {
      try {
        const auto outcome =
            qorreco::fuzz::runReconstruction(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        outcomes[round].push_back(outcome == qorreco::fuzz::Outcome::Reconstructed ? "reconstructed" : "refused");
      } catch (const std::exception& e) {
        outcomes[round].push_back(std::string("failed: ") + e.what());
      }
    }
  }
  int status = 0;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (outcomes[0][i] == outcomes[1][i] && outcomes[0][i].rfind("failed", 0) != 0) continue;
    std::fprintf(stderr, "input %zu with TMPDIR=%s %s, else %s\n", i + 1, folder, outcomes[0][i].c_str(),
                 outcomes[1][i].c_str());
    status = 1;
  }
  std::fflush(stderr);
  std::exit(status);
}

// A fuzzer's run ends at its first finding, with no clean-up after it: no input needs a file in the temporary
// folder. Each replay runs in a process of its own, the harness's first run there, with TMPDIR naming a folder in
// which nobody, root included, can make a file: one that is no folder, and one that is not there.
TEST(RecoFuzzRegressionDeathTest, NoInputNeedsTheTemporaryFolder) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::vector<std::string> inputs;
  for (const auto& input : keptInputs()) inputs.push_back(platform::readWholeFile(input.string()));
  ASSERT_FALSE(inputs.empty());
  for (const char* folder : {"/dev/null", "/dev/null/tmp"}) {
    SCOPED_TRACE(folder);
    EXPECT_EXIT(replayWithTemporaryFolder(inputs, folder), ::testing::ExitedWithCode(0), "");
  }
}

TEST(RecoFuzzRegression, KeptInputsAreReconstructedOrRefusedCleanly) {
  const std::vector<std::filesystem::path> inputs = keptInputs();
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

// The fuzzer runs an input after another for minutes: no input leaves a file
// behind, in the temporary folder or anywhere else.
TEST(RecoFuzzRegression, ARunLeavesNoFileBehind) {
  namespace fs = std::filesystem;
  const fs::path before = fs::temp_directory_path();
  std::string made = (before / "qor_recofuzz_XXXXXX").string();
  ASSERT_NE(::mkdtemp(made.data()), nullptr);
  const fs::path folder = made;
  const char* const old = std::getenv("TMPDIR");
  const std::string oldValue = old ? old : "";
  ::setenv("TMPDIR", folder.c_str(), 1);
  std::vector<std::string> inputs;
  for (const auto& entry : fs::directory_iterator(QOR_FUZZ_SEEDS_DIR))
    if (entry.is_regular_file()) inputs.push_back(platform::readWholeFile(entry.path().string()));
  ASSERT_FALSE(inputs.empty());
  for (int round = 0; round < 2; ++round)
    for (const std::string& bytes : inputs)
      qorreco::fuzz::runReconstruction(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  if (old)
    ::setenv("TMPDIR", oldValue.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  fs::remove_all(folder);
  EXPECT_EQ(left, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(before / ("qorreco-fuzz-" + std::to_string(::getpid()) + ".x19")));
}

}  // namespace
