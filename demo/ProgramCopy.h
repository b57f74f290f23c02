#pragma once
// A copy of qoredit in a folder of its own under the demo's output, with what
// the build put beside the program: the help pages in its data folder and the
// pictures of the device types and of the program. The program keeps its
// settings and auto-save copies beside itself, so each step that starts it
// runs a copy of its own.
#include <filesystem>

namespace qordemo {

// Makes the folder anew and copies the program with its files into it; the
// path of the copy. Throws std::filesystem::filesystem_error when a file is missing.
std::filesystem::path copyProgramWithItsFiles(const std::filesystem::path& folder);

}  // namespace qordemo
