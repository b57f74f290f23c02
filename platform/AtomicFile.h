#pragma once
// Whole-file writes that never leave half a file: the bytes go to a temporary
// file beside the target, which is then renamed into place.
#include <string>
#include <string_view>

namespace platform {

// Throws Exception with the path and the system's reason when the file cannot be written.
void writeFileAtomically(const std::string& path, std::string_view bytes);
// Throws Exception when the file cannot be read.
std::string readWholeFile(const std::string& path);
// Answers false (and leaves out empty) when the file does not exist or cannot be read.
bool tryReadWholeFile(const std::string& path, std::string& out);
// Answers false (and leaves out empty) when the file does not exist; throws
// Exception when it exists but cannot be read, which is not the same: a file
// that is there must never be taken as empty and written over.
bool readWholeFileIfPresent(const std::string& path, std::string& out);

}  // namespace platform
