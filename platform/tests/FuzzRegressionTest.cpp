// Replays the inputs the platform's fuzzers (ini files, socket frames) kept (tests/data/fuzz/<fuzzer>/).
#include "FuzzReplayTest.h"
#include "PlatformFuzz.h"

namespace {

class FuzzRegression : public ::testing::TestWithParam<qorfuzz::Fuzzer> {};

TEST_P(FuzzRegression, KeptInputsAreAcceptedOrRefusedCleanly) {
  qorfuzz::expectCleanReplay(QOR_TEST_DATA_DIR, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzRegression,
                         ::testing::Values(qorfuzz::Fuzzer{"ini_file", platform::fuzz::runIniFile},
                                           qorfuzz::Fuzzer{"message_frame", platform::fuzz::runMessageFrame}),
                         qorfuzz::fuzzerName);

}  // namespace
