#pragma once
// The demo project with its device as the second variant, the 7704 (device
// type number 5169): the module profile's sections of the 7704, its firmware
// (version 513) in ETS2's work folder, the controller's parameters of the
// 7704 (fan, outdoor temperature, value object) and the simulated device with
// the 7704's identity.
#include "ProjectDatabase.h"

namespace ets2sim::test {

inline constexpr std::uint16_t kDemoFirmwareVersion7704 = 513;
inline constexpr int kDemoTypeNumber7704 = 5169;

ProjectDatabase demoProject7704();

}  // namespace ets2sim::test
