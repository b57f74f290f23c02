/*
 * Hands each fuzzer input to runBlob, whose exceptions escape as findings.
 */
#include <cstddef>
#include <cstdint>

#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qoredit::fuzz::runBlob(data, size);
  return 0;
}
