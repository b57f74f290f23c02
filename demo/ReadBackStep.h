#pragma once
// The demo's read-back step: the compiled image goes into the simulated
// device, is read out over the bus, reconstructed into records, and the
// records, taken into the device, are compiled again to see whether they give the same user bytes
// and whether ETS2 and the device keep their links.
#include <string>

class TEts2Cdi;
class TDeviceInstanzQor;
class TMemoryStream;
namespace ets2sim {
class Ets2StandIn;
}

namespace qordemo {

// Reads the device out, reconstructs it, takes the reconstruction into the
// device as ETS2's reconstruct command does and compiles the device again;
// false when a step fails. `sameUserBytes` tells whether the second compile
// gave the first one's user bytes (apart from those not read back),
// `sameLinks` whether ETS2 and the device's BLOB hold the links they held before.
bool readBackAndReconstruct(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, TDeviceInstanzQor& device,
                            const TMemoryStream& compiled, int keys, const std::string& outDir, bool& sameUserBytes,
                            bool& sameLinks);

}  // namespace qordemo
