// libFuzzer entry; the body lives in RecoFuzzHarness.cpp so that the regression test replays it.
#include "RecoFuzzHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qorreco::fuzz::runReconstruction(data, size);
  return 0;
}
