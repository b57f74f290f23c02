#pragma once
// The demo's configuration window: the demo device opened from ETS2 in the
// configuration window (offscreen unless a display is named), saved as
// screenshots with a key's grid, the controller's grid and the group-address
// folder open (<out>/ConfigKey.png, ConfigController.png, ConfigGroupAddresses.png).
#include <string>

class TEts2Cdi;

namespace qordemo {

// False when the window could not show the device or a picture was not written.
bool configWindowStep(TEts2Cdi& link, const std::string& outDir);

}  // namespace qordemo
