#pragma once
// The body of the reconstruction fuzzer, shared with the regression test that
// replays the inputs it kept. Byte 0 chooses the variant (bit 7) and the
// number of keys (bits 0-4, 0 to 31); the rest is the x19 image. The driver
// must either write the database text or name the step that failed; anything
// else throws std::logic_error, which the fuzzer reports as a finding.
#include <cstddef>
#include <cstdint>

namespace qorreco::fuzz {

enum class Outcome { Reconstructed, Refused };

Outcome runReconstruction(const std::uint8_t* data, std::size_t size);

}  // namespace qorreco::fuzz
