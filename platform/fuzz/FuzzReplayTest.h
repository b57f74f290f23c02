#pragma once
// The regression test of a folder's fuzzers: every input kept in
// tests/data/fuzz/<fuzzer>/ is accepted or refused cleanly, and the kept
// inputs cover both answers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "FuzzReplay.h"

namespace qorfuzz {

inline void PrintTo(const Fuzzer& fuzzer, std::ostream* out) { *out << fuzzer.name; }

inline void expectCleanReplay(const std::string& testDataDir, const Fuzzer& fuzzer) {
  const auto result = replayKeptInputs(testDataDir + "/fuzz/" + fuzzer.name, fuzzer.harness);
  for (const auto& failure : result.failures) ADD_FAILURE() << failure;
  EXPECT_GT(result.accepted, 0u) << "no kept input is accepted";
  EXPECT_LT(result.accepted, result.inputs) << "no kept input is refused";
}

inline std::string fuzzerName(const ::testing::TestParamInfo<Fuzzer>& info) { return info.param.name; }

}  // namespace qorfuzz
