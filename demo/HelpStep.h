#pragma once
// The demo's help step: the program's help window (offscreen unless a display
// is named) shows the page of the group-address selection dialog's help
// context from the help folder beside the built program, saved as
// <out>/HelpPage.png.
#include <string>

namespace qordemo {

// False when the page did not show or its picture was not written.
bool helpStep(const std::string& outDir);

}  // namespace qordemo
