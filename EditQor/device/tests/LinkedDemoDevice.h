#pragma once
// A device as an installer sets it up, and the links it takes in ETS2: the
// demo device configured as the demo configures it; the demo's links
// (several objects, one of them with two group addresses, each object's
// first link its sending one); and links at the tables' limits.
#include <cstdint>
#include <vector>

#include "DeviceLinks.h"
#include "TDeviceInstanzQor.h"

namespace qoredit::test {

// Keys 1 to 4 switching, dimming, blinds and presence, key 1's LED its status
// object, key 1 and all keys lockable, the controller heating and cooling
// with all its objects and parameters, each chosen in its grid as the user
// does. False when a choice is refused.
bool configureAsTheDemo(TDeviceInstanzQor& device);

// Key 1's switching object (0) sends on 0/0/1 and listens to the light's
// status 0/0/2, which key 1's LED (32) shows; the controller sends its base
// set-point (70) on 1/0/1 and its room temperature (71) on 1/0/2.
std::vector<ets2sim::test::ObjectLink> demoLinks();

// `connections` links of the objects (all of one data type) to the
// addresses, each address linked before any is linked twice: several
// addresses an object, each object's links by address, its first the sending one.
std::vector<ets2sim::test::ObjectLink> linksAtLimits(const std::vector<int>& objects,
                                                     const std::vector<std::uint16_t>& addresses, int connections);

}  // namespace qoredit::test
