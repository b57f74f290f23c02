#include "DemoDownload.h"

#include <cstdio>
#include <memory>

#include "DemoProject.h"
#include "Ets2StandIn.h"
#include "QorDownload.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TMemoryStream.h"

namespace demo {
namespace {

ets2sim::SimQorDevice snapshot(ets2sim::Ets2StandIn& standIn) {
  return standIn.server().withBus(
      [](ets2sim::SimBus& bus) { return ets2sim::SimQorDevice(*bus.device(ets2sim::kDemoPhysicalAddress)); });
}

}  // namespace

DownloadOutcome downloadDemoDevice(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, const std::string& oldImage,
                                   const std::string& newImage) {
  TEtsDeviceParam params(&link, ets2sim::kDemoDeviceId);
  void* meter = link.CoMeterDlgOpen(nullptr, 2);
  TMemoryStream oldData, newData;
  oldData.assign(oldImage);
  newData.assign(newImage);
  const ets2sim::SimQorDevice before = snapshot(standIn);
  standIn.server().resetCost();
  DownloadOutcome outcome;
  outcome.ok =
      _QorDownload(&link, &oldData, &newData, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(meter)),
                   ets2sim::kDemoDeviceId, ets2sim::kDemoPhysicalAddress, 0, 0, 0, 0, 0, &params, 0);
  outcome.cost = standIn.server().cost();
  link.CoMeterDlgClose(meter);
  outcome.change = ets2sim::physicalMinimum(before, snapshot(standIn));
  return outcome;
}

std::string costLine(const DownloadOutcome& o) {
  char line[256];
  std::snprintf(line, sizeof line,
                "%llu telegrams, %llu octets, %.2f s on the bus; %llu bytes changed, minimum %llu telegrams, "
                "%.2f s",
                static_cast<unsigned long long>(o.cost.telegrams), static_cast<unsigned long long>(o.cost.octets),
                o.cost.busTimeMs() / 1000.0, static_cast<unsigned long long>(o.change.bytes),
                static_cast<unsigned long long>(o.change.minimum.telegrams), o.change.minimum.busTimeMs() / 1000.0);
  return line;
}

bool downloadStep(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, const std::string& outDir) {
  std::printf("\n== Download ==\n");
  TMemoryStream image;
  image.LoadFromFile(outDir + "/Qor.x19");
  const std::string text(reinterpret_cast<const char*>(image.Memory()), static_cast<std::size_t>(image.Size()));
  const DownloadOutcome first = downloadDemoDevice(link, standIn, "", text);
  std::printf("first download: %s, %s\n", first.ok ? "done" : "FAILED", costLine(first).c_str());
  if (!first.ok) return false;
  const DownloadOutcome again = downloadDemoDevice(link, standIn, text, text);
  std::printf("unchanged again: %s, %s\n", again.ok ? "done" : "FAILED", costLine(again).c_str());
  return again.ok;
}

}  // namespace demo
