#pragma once
// The bodies of the ETS2 link's fuzzers (see FuzzReplay.h).
#include <cstddef>
#include <cstdint>

namespace etsbridge::fuzz {

// Byte 0 chooses one of ETS2's commands, the rest is its block as the status
// window receives it. A block of the command's size runs the command's work
// (every slot set) and is accepted; any other size is refused.
bool runEts2Command(const std::uint8_t* data, std::size_t size);
// Byte 0 chooses a request, the rest is ETS2's reply block to it, sent by a
// scripted ETS2 over the socket. The request succeeds or fails; either way it
// reads no byte outside the reply and writes none outside its record.
bool runRequestReply(const std::uint8_t* data, std::size_t size);

}  // namespace etsbridge::fuzz
