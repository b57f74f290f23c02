// Replays the inputs the firmware file fuzzer kept (tests/data/fuzz/firmware_file/).
#include "DownloadFuzz.h"
#include "FuzzReplayTest.h"

namespace {

class FuzzRegression : public ::testing::TestWithParam<qorfuzz::Fuzzer> {};

TEST_P(FuzzRegression, KeptInputsAreAcceptedOrRefusedCleanly) {
  qorfuzz::expectCleanReplay(QOR_TEST_DATA_DIR, GetParam());
}

// A further fuzzer joins the replay as one more value here; the test body stays as it is, handing
// its parameter and the data directory to expectCleanReplay.
INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzRegression,
                         ::testing::Values(qorfuzz::Fuzzer{"firmware_file", qorload::fuzz::runFirmwareFile}),
                         qorfuzz::fuzzerName);

}  // namespace
