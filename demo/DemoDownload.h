#pragma once
// The download of the demo device to the stand-in's simulated device, with
// what it cost on the bus beside the least the changed bytes need.
#include <string>

#include "BusMinimum.h"

class TEts2Cdi;
class TDeviceInstanzQor;
class TMemoryStream;
namespace qoredit {
class IMainWindow;
}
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

// Compiles the device's records into the image as the download command does; false when the compiler refuses.
bool compileDevice(TEts2Cdi& link, TDeviceInstanzQor& device, TMemoryStream& image);

// The demo's step: downloads the compiled image to the simulated device; then
// changes one parameter in the BLOB that ETS2 holds (as an edit in the
// configuration window would), opens the device from it, compiles it into
// <outDir>/Qor-changed.x19 and downloads again against the first image, so that
// only what changed goes on the bus; prints the bus cost of each. `image` ends
// holding the image the device holds.
bool downloadStep(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, qoredit::IMainWindow& main, const std::string& outDir,
                  TMemoryStream& image);

}  // namespace demo
