// libFuzzer entry; the body lives in LinkFuzz.cpp so that the tests replay it.
#include "LinkFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  etsbridge::fuzz::runRequestReply(data, size);
  return 0;
}
