#pragma once
// The body of the download's fuzzer (see FuzzReplay.h).
#include <cstddef>
#include <cstdint>

namespace qorload::fuzz {

// Byte 0 chooses the firmware layout (the device's own, or a small one so
// that a whole firmware fits into a fuzzer's input) and whether the count
// bytes and checksums of the S-record lines are set right first; the rest is
// the firmware file. An accepted file reads back into exactly its bytes, lies
// inside the area from its first address through the firmware id without a
// gap and with no address twice, carries the version, and written again as
// S-records is accepted again with the same bytes.
bool runFirmwareFile(const std::uint8_t* data, std::size_t size);

}  // namespace qorload::fuzz
