#pragma once
// The user bytes 0x8000-0x83FF that a reconstruction does not carry back into
// the records, so that compiling the reconstructed records can give another
// value there: the decoders read a controller value only where the operating
// mode or the stages use it, while the compiler writes the model's value there
// whatever the mode.
#include <cstdint>
#include <map>

namespace qorreco {

// Address -> why it is not read back, for a device of the variant whose
// controller runs in the mode (the low nibble of the controller block's byte 0).
std::map<std::uint32_t, const char*> bytesNotReadBack(bool v7704, int mode);

}  // namespace qorreco
