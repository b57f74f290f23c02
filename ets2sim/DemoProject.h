#pragma once
// The built-in demo project: one Qor room controller with four keys (device
// id 1, physical address 1.1.3, 7700 variant, device type number 5153) in a
// project with one area and one line; its program's parameters (device type
// 60, number of keys 61, key arrangement 62, "QorVersion", "DeviceId" and the
// display orders that switch its communication objects on: 5000 the
// device's, 100 x key its key function's, 1700 to 1730 its LED's, 2000 to
// 2030 its lock's, 3900, 7000 and 8000 the device root's, 4010 to 4400 the
// controller's; objects 0 to 83), two main groups of group addresses, and the
// simulated device on the bus with the identity that the module profile
// expects.
#include <array>

#include "ProjectDatabase.h"

namespace ets2sim {

inline constexpr std::int32_t kDemoDeviceId = 1;
inline constexpr std::uint16_t kDemoPhysicalAddress = 0x1103;

// The display orders of the controller's parameters that switch its objects
// as its mode and parts change.
inline constexpr std::array<std::int32_t, 14> kControllerDisplayOrders{4010, 4020, 4030, 4040, 4050, 4060, 4070,
                                                                       4080, 4090, 4100, 4110, 4200, 4300, 4400};

// The firmware version the demo device runs and the module profile's compiler expects.
inline constexpr std::uint16_t kDemoFirmwareVersion = 261;

ProjectDatabase demoProject();

// The name of the stand-in's firmware file of a version.
AnsiString demoFirmwareFile(std::uint16_t version);
// The stand-in's firmware of a version as its file holds it: S0, S1 records of
// 16 bytes from 0x8400 on without a gap through the record that holds the
// firmware id at 0xED5A (the version, high byte first), S9; lines end with CR LF.
// Code runs to 0xD3FF (odd versions) or 0xD7FF (even ones), filler 0xFF behind
// it; 0x9000 to 0x90FF differ from version to version. The demo project ships
// version kDemoFirmwareVersion.
AnsiString demoFirmware(std::uint16_t version);

}  // namespace ets2sim
