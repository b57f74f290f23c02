// libFuzzer entry; the body lives in FuzzHarness.cpp so that the regression test replays it.
#include "FuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  recobase::fuzz::runS1Record(data, size);
  return 0;
}
