#pragma once
// The demo's program step: the real qoredit, started as ETS2 starts it, serves
// ETS2's commands from the stand-in's command driver.
#include <string>

namespace qordemo {

// Creates the demo device, edits it (the window stays hidden) and closes the
// editor with save, exports it and imports the export into a new device; the
// program's files lie in <outDir>/program. False when a step fails.
bool programStep(const std::string& outDir);

}  // namespace qordemo
