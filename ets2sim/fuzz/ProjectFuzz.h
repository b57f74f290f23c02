#pragma once
// The body of the stand-in's project file fuzzer (see FuzzReplay.h).
#include <cstddef>
#include <cstdint>

namespace ets2sim::fuzz {

// The input is a project file. An accepted project saves as a file that
// loads into a project that saves the same again; a refusal is an Exception
// with its reason.
bool runProjectFile(const std::uint8_t* data, std::size_t size);

}  // namespace ets2sim::fuzz
