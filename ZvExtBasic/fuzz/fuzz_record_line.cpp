// libFuzzer entry; the body lives in RecordFuzz.cpp so that the tests replay it.
#include "RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mivobase::fuzz::runRecordLine(data, size);
  return 0;
}
