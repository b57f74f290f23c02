#pragma once
// The download of the demo device to the stand-in's simulated device, with
// what it cost on the bus beside the least the changed bytes need.
#include <string>

#include "BusMinimum.h"

class TEts2Cdi;
namespace ets2sim {
class Ets2StandIn;
}

namespace demo {

struct DownloadOutcome {
  bool ok = false;
  ets2sim::BusCost cost;         // what the download put on the bus
  ets2sim::MemoryChange change;  // the bytes it changed and their physical minimum
};

// Downloads newImage into the demo device with oldImage as the image of the last download.
DownloadOutcome downloadDemoDevice(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, const std::string& oldImage,
                                   const std::string& newImage);
// One line: telegrams, octets and bus time, beside the minimum.
std::string costLine(const DownloadOutcome& outcome);

// The demo's step: downloads <outDir>/Qor.x19 to the simulated device, then
// once more unchanged, printing the bus cost of each.
bool downloadStep(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, const std::string& outDir);

}  // namespace demo
