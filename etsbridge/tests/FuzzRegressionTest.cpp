// Replays the inputs the ETS2 link's fuzzers (command blocks, request replies) kept (tests/data/fuzz/<fuzzer>/).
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

}  // namespace
