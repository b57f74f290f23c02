#pragma once
// The demo's step of the program's finished windows, drawn offscreen unless a
// display is named: a question box and a file dialog in the program's
// language, the about box with the program's modules, and the child windows
// of the main window cascaded; saved as <out>/Question.png, FileDialog.png,
// About.png and Cascade.png.
#include <string>

namespace qordemo {

// False when a window did not show or its picture was not written.
bool windowsStep(const std::string& outDir);

}  // namespace qordemo
