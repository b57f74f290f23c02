#pragma once
// A device data file holds a device's BLOB text: a template, an export ETS2
// imports, the auto-save copy, a data file in the BLOB's place. Each is read
// one way, as every file a user, ETS2 or the settings name is read: a plain
// file only (never a folder, pipe or device) of at most the bytes a BLOB can
// have, refused before it is read.
#include <cstdint>
#include <string>

#include "AnsiString.h"
#include "MessageFrame.h"

namespace qoredit {

// ETS2's link carries no larger block, so no BLOB and no file of one is larger.
inline constexpr std::uintmax_t kDeviceDataFileMaxBytes = platform::MessageFrame::kMaxFrameData;

// The file's text (the path as the program holds it, Windows-1252); throws
// platform::FileError with the reason where it is refused or cannot be read.
std::string readDeviceDataFile(const AnsiString& path);

}  // namespace qoredit
