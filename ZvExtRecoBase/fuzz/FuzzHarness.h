#pragma once
// The bodies of the recobase fuzzers, shared with the regression test that
// replays the inputs the fuzzers kept. Each one feeds an input from outside
// to a reader and checks what it answers: either the input is accepted and
// the result holds exactly what the input says, or it is refused with the
// class's error box and an E_ErrorStr of the same text. Anything else throws
// std::logic_error, which the fuzzer reports as a finding.
#include <cstddef>
#include <cstdint>

namespace recobase::fuzz {

enum class Outcome { Accepted, Refused };

// Byte 0 chooses the window, the section name, the checksum base and whether the count bytes
// and checksums of the records are set right first; the rest is the x19 text.
Outcome runSectionReader(const std::uint8_t* data, std::size_t size);
// The whole input is one S1 record line.
Outcome runS1Record(const std::uint8_t* data, std::size_t size);
// Bytes 0 to 3 are the address base (high byte first), byte 4 the checksum base, the rest one record line.
Outcome runIntelHexRecord(const std::uint8_t* data, std::size_t size);

}  // namespace recobase::fuzz
