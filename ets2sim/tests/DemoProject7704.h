#pragma once
// The demo project with its device as the second variant, the 7704 (device
// type number 5169): the module profile's sections of the 7704 with its
// object table of 96 objects, its firmware (version 513) in ETS2's work
// folder, the device's type number and "QorVersion", the controller's
// parameters that only the 7704 has with their objects (the fan, 9010 to
// 9050, objects 84 to 91; the outside temperature, 9060, object 95; the value
// object, 9070, objects 93 and 94; all of 1 bit), and the simulated device
// with the 7704's identity.
#include "ProjectDatabase.h"

namespace ets2sim::test {

inline constexpr std::uint16_t kDemoFirmwareVersion7704 = 513;
inline constexpr int kDemoTypeNumber7704 = 5169;

// Makes the demo project's device the 7704, also in a project the stand-in
// serves already (its profile on disk stays as it was written).
void makeVariant7704(ProjectDatabase& db);
ProjectDatabase demoProject7704();

}  // namespace ets2sim::test
