#pragma once
// The demo's read-back step: the compiled image goes into the simulated
// device, is read out over the bus, reconstructed into records, and the
// records are compiled again to see whether they give the same user bytes.
#include <string>

class TEts2Cdi;
class TEtsDeviceParam;
class TMemoryStream;
namespace ets2sim {
class Ets2StandIn;
}

namespace qordemo {

// Reads the device out, reconstructs it and compiles the reconstruction again;
// false when a step fails. `sameUserBytes` tells whether the second compile
// gave the first one's user bytes (apart from those not read back).
bool readBackAndReconstruct(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, TEtsDeviceParam& params,
                            const TMemoryStream& compiled, int keys, const std::string& outDir, bool& sameUserBytes);

}  // namespace qordemo
