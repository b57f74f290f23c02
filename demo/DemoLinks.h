#pragma once
// The links of the demo device's objects to group addresses, as the demo
// shows them: one line per linked object ("0: 0/0/1 (sending) 0/0/2"), as
// ETS2 holds them and as the device's model holds them.
#include <cstdint>
#include <string>
#include <vector>

class TDeviceInstanz;
class TEts2Cdi;
namespace ets2sim {
class Ets2StandIn;
}

namespace qordemo {

struct EtsLink {
  std::int16_t object;
  std::int32_t subGroup;
  bool sending;
};
// Links the device's objects in use in ETS2, in order, as an installer links
// them; false when an object is not in use or ETS2 refuses a link.
bool linkInEts2(TEts2Cdi& link, int deviceId, const std::vector<EtsLink>& links);

// ETS2's links of the device's objects in use, by object number.
std::vector<std::string> etsLinkLines(ets2sim::Ets2StandIn& standIn, int deviceId);
// The links of the device's communication objects, by object number.
std::vector<std::string> deviceLinkLines(TDeviceInstanz& device);
// The lines joined by "; ", or "none".
std::string joined(const std::vector<std::string>& lines);

}  // namespace qordemo
