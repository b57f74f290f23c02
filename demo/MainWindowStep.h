#pragma once
// The demo's window step: qoredit runs under the ETS2 stand-in on the
// display, ETS2 asks it to edit the demo device, and a screenshot of its main
// window goes to <out>/MainWindow.png. Without a display the step is skipped.
#include <string>

namespace demo {

// False when qoredit did not show its main window.
bool mainWindowStep(const std::string& outDir);

}  // namespace demo
