#pragma once
// The body of the BLOB fuzzer, shared with the regression test that replays
// the inputs it kept. The input is a device BLOB text as ETS2 might hand it
// over: its sections are read and rewritten, and it is loaded into a device
// instance of the ETS2 stand-in's demo device. Either the load is refused
// (false, the model before it kept) or the model is built and, when it has
// its root, saving it gives a text that loads again into the same records. Anything else throws
// std::logic_error, which the fuzzer reports as a finding.
#include <cstddef>
#include <cstdint>

namespace qoredit::fuzz {

enum class Outcome { Loaded, Refused };

Outcome runBlob(const std::uint8_t* data, std::size_t size);

}  // namespace qoredit::fuzz
