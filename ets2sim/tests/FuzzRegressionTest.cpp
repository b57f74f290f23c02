// Replays the inputs the project file fuzzer kept (tests/data/fuzz/<fuzzer>/).
#include "FuzzReplayTest.h"
#include "ProjectFuzz.h"

namespace {

// Runs the replay once for each fuzzer listed in the instantiation, here project_file with
// runProjectFile as its entry; a further fuzzer needs only another value there.
class FuzzRegression : public ::testing::TestWithParam<qorfuzz::Fuzzer> {};

TEST_P(FuzzRegression, KeptInputsAreAcceptedOrRefusedCleanly) {
  qorfuzz::expectCleanReplay(QOR_TEST_DATA_DIR, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzRegression,
                         ::testing::Values(qorfuzz::Fuzzer{"project_file", ets2sim::fuzz::runProjectFile}),
                         qorfuzz::fuzzerName);

}  // namespace
