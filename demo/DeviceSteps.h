#pragma once
// The demo's device steps, done through the device instance as the program
// does them: open the demo device from ETS2, configure it in its grids, save
// its BLOB to ETS2 and open it again from there.
#include <memory>
#include <string>

#include "IMainWindow.h"
#include "TDeviceInstanzQor.h"

class TEts2Cdi;

namespace demo {

// Opens the device; ETS2 holds no BLOB for it yet, so it starts from ETS2's parameters.
std::unique_ptr<TDeviceInstanzQor> openDevice(TEts2Cdi& link, qoredit::IMainWindow& main, std::int32_t deviceId);
// Four keys (switching with its LED on an object of its own and lockable,
// dimming, blinds, presence), all keys lockable, the controller heating and cooling.
bool configureDevice(TDeviceInstanzQor& device);
// Saves the BLOB to ETS2 (and a copy to <out>/device.qvs), opens the device
// again from it and checks that a second save gives the same bytes.
std::unique_ptr<TDeviceInstanzQor> saveAndReopen(TEts2Cdi& link, qoredit::IMainWindow& main, TDeviceInstanzQor& device,
                                                 const std::string& outDir);

}  // namespace demo
