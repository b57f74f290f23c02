// Replays the inputs the ETS2 link's fuzzers (command blocks, request replies) kept (tests/data/fuzz/<fuzzer>/).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "FuzzReplayTest.h"
#include "LinkFuzz.h"

namespace {

class FuzzRegression : public ::testing::TestWithParam<qorfuzz::Fuzzer> {};

TEST_P(FuzzRegression, KeptInputsAreAcceptedOrRefusedCleanly) {
  qorfuzz::expectCleanReplay(QOR_TEST_DATA_DIR, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzRegression,
                         ::testing::Values(qorfuzz::Fuzzer{"ets2_command", etsbridge::fuzz::runEts2Command},
                                           qorfuzz::Fuzzer{"request_reply", etsbridge::fuzz::runRequestReply}),
                         qorfuzz::fuzzerName);

// The request replies' fuzzer keeps its scripted ETS2 for the whole run and never takes it down: the socket's name
// must not outlive the run (a run a finding ends, or every kept input's replay, would leave one in /tmp).
TEST(FuzzRegressionRig, TheReplyFuzzersEts2LeavesNoSocketBehind) {
  const std::uint8_t input[] = {0};
  etsbridge::fuzz::runRequestReply(input, sizeof input);
  const std::string mine = "qor-ets2-" + std::to_string(::getpid()) + "-";
  for (const auto& entry : std::filesystem::directory_iterator("/tmp"))
    EXPECT_NE(entry.path().filename().string().rfind(mine, 0), 0u) << entry.path() << " is left behind";
}

}  // namespace
