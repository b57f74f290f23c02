// Replays the inputs the fuzzers kept (tests/data/fuzz/<fuzzer>/): each must
// be accepted with exactly what it says, or refused with one box and an
// E_ErrorStr of the same text; never a crash or any other exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "AtomicFile.h"
#include "FuzzHarness.h"
#include "RecoTestSupport.h"

namespace {

using Harness = recobase::fuzz::Outcome (*)(const std::uint8_t*, std::size_t);

struct Fuzzer {
  const char* name;
  Harness harness;
};

void PrintTo(const Fuzzer& fuzzer, std::ostream* out) { *out << fuzzer.name; }

class FuzzRegression : public ::testing::TestWithParam<Fuzzer> {};

TEST_P(FuzzRegression, KeptInputsAreAcceptedOrRefusedCleanly) {
  const std::filesystem::path dir = recotest::dataDir() + "/fuzz/" + GetParam().name;
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty());
  int accepted = 0;
  int refused = 0;
  for (const auto& input : inputs) {
    const std::string bytes = platform::readWholeFile(input.string());
    try {
      const auto outcome = GetParam().harness(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++(outcome == recobase::fuzz::Outcome::Accepted ? accepted : refused);
    } catch (const std::exception& e) {
      ADD_FAILURE() << input.filename() << ": " << e.what();
    }
  }
  // The kept inputs cover both answers.
  EXPECT_GT(accepted, 0);
  EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzRegression,
                         ::testing::Values(Fuzzer{"section_reader", recobase::fuzz::runSectionReader},
                                           Fuzzer{"s1_record", recobase::fuzz::runS1Record},
                                           Fuzzer{"intelhex_record", recobase::fuzz::runIntelHexRecord}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
