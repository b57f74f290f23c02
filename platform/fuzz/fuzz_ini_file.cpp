// libFuzzer entry; the body lives in PlatformFuzz.cpp so that the tests replay it.
#include "PlatformFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::fuzz::runIniFile(data, size);
  return 0;
}
