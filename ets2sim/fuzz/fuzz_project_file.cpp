// libFuzzer entry; the body lives in ProjectFuzz.cpp so that the tests replay it.
#include "ProjectFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ets2sim::fuzz::runProjectFile(data, size);
  return 0;
}
