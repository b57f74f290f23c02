#pragma once
// The files the stand-in's command line names, the project and the script,
// are read as every file a user names is read (platform::readNamedFile): a
// plain file only, never a pipe or a device, and none beyond the bytes its
// kind ever holds, refused before it is read.
#include <cstdint>
#include <string>

#include "AtomicFile.h"

namespace ets2sim {

// More than any project ETS2 holds: hundreds of devices, each with its BLOB and its memory.
inline constexpr std::uintmax_t kProjectFileMaxBytes = 256u * 1024 * 1024;
// More than any script: tens of thousands of commands.
inline constexpr std::uintmax_t kScriptFileMaxBytes = 1024 * 1024;

// Why the file was not read, in the words after "cannot be read: ": "it is no
// plain file", "it is too large: N bytes, at most M", else the system's words.
std::string readFault(const platform::FileError& error);

}  // namespace ets2sim
