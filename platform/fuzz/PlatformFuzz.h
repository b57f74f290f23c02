#pragma once
// The bodies of the platform's fuzzers (see FuzzReplay.h).
#include <cstddef>
#include <cstdint>

namespace platform::fuzz {

// The input is an ini file. Its sections and keys are those that its lines
// show, each line ended by CR LF, LF or CR alone; every key listed must read; writing one key (a
// value from the input) changes that key's value only, the file keeps every
// other line, and neither the write nor erasing the key again changes how any
// other key reads.
bool runIniFile(const std::uint8_t* data, std::size_t size);
// The input is one frame as it comes over the socket; an accepted frame
// encodes back to exactly its bytes.
bool runMessageFrame(const std::uint8_t* data, std::size_t size);

}  // namespace platform::fuzz
