#pragma once
// The demo's menu reconstruction: the program's core runs against a stand-in
// of its own, edits the demo device and runs "Rekonstruktion" > "Gerät
// rekonstruieren..." as the user does, once before the device is downloaded
// and once after.
#include <string>

namespace qordemo {

// Prints each run's boxes, one line each; false when a run does not end as
// it should (the device without application refused with one box, the
// downloaded device reconstructed).
bool menuReconstructStep(const std::string& outDir);

}  // namespace qordemo
