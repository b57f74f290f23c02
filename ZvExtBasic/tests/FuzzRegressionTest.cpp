// Replays the inputs the record text fuzzers kept (tests/data/fuzz/<fuzzer>/).
#include "FuzzReplayTest.h"
#include "RecordFuzz.h"

namespace {

// Replays kept inputs, one test per fuzzer. The parameter pairs a fuzzer's name with the function
// that runs an input, and expectCleanReplay receives it together with the data directory.
class FuzzRegression : public ::testing::TestWithParam<qorfuzz::Fuzzer> {};

TEST_P(FuzzRegression, KeptInputsAreAcceptedOrRefusedCleanly) {
  qorfuzz::expectCleanReplay(QOR_TEST_DATA_DIR, GetParam());
}

// A further fuzzer needs its own entry here to be replayed.
INSTANTIATE_TEST_SUITE_P(Fuzzers, FuzzRegression,
                         ::testing::Values(qorfuzz::Fuzzer{"record_line", mivobase::fuzz::runRecordLine},
                                           qorfuzz::Fuzzer{"record_set", mivobase::fuzz::runRecordSet}),
                         qorfuzz::fuzzerName);

}  // namespace
