#pragma once
// What every deliverable's fuzzers share. A fuzzer's body takes an input from
// outside and answers whether the reader accepted it (true) or refused it
// cleanly (false); anything else it finds (a result that breaks what the
// reader promises) it throws as std::logic_error, which the fuzzer reports.
// The tests replay the inputs a fuzzer kept in tests/data/fuzz/<fuzzer>/ of
// its folder through the same body.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "AtomicFile.h"

namespace qorfuzz {

using Harness = bool (*)(const std::uint8_t* data, std::size_t size);

struct Fuzzer {
  const char* name;
  Harness harness;
};

inline void check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

struct ReplayResult {
  std::size_t inputs = 0;
  std::size_t accepted = 0;
  std::vector<std::string> failures;  // input file: what went wrong
};

inline ReplayResult replayKeptInputs(const std::filesystem::path& dir, Harness harness) {
  ReplayResult result;
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(dir))
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  for (const auto& input : inputs) {
    const std::string bytes = platform::readWholeFile(input.string());
    ++result.inputs;
    try {
      if (harness(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) ++result.accepted;
    } catch (const std::exception& e) {
      result.failures.push_back(input.filename().string() + ": " + e.what());
    }
  }
  return result;
}

}  // namespace qorfuzz
