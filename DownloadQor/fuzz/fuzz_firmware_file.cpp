// libFuzzer entry; the body lives in DownloadFuzz.cpp so that the tests replay it.
#include "DownloadFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qorload::fuzz::runFirmwareFile(data, size);
  return 0;
}
