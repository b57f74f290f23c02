#pragma once
// The bodies of the platform's fuzzers (see FuzzReplay.h).
#include <cstddef>
#include <cstdint>

namespace platform::fuzz {

// The input is an ini file. Every key listed must read; writing one key
// changes that key's value only, and the file keeps every other line.
bool runIniFile(const std::uint8_t* data, std::size_t size);
// The input is one frame as it comes over the socket; an accepted frame
// encodes back to exactly its bytes.
bool runMessageFrame(const std::uint8_t* data, std::size_t size);

}  // namespace platform::fuzz
