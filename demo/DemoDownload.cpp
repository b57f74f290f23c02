#include "DemoDownload.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "EtsRecordConventions.h"
#include "QorCompiler.h"
#include "QorDownload.h"
#include "TDatenManager.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TMemoryStream.h"

namespace demo {
namespace {

// Returns a copy of the simulated device, made inside the bus callback, so later downloads do not
// alter it. The demo device must exist on the bus.
ets2sim::SimQorDevice snapshot(ets2sim::Ets2StandIn& standIn) {
  return standIn.server().withBus(
      [](ets2sim::SimBus& bus) { return ets2sim::SimQorDevice(*bus.device(ets2sim::kDemoPhysicalAddress)); });
}

}  // namespace

// Copies the device before and after the download and derives the minimum from the difference
// between the two, independent of what the download reports. An empty oldImage stands for a device
// with no earlier download.
DownloadOutcome downloadDemoDevice(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, const std::string& oldImage,
                                   const std::string& newImage) {
  TEtsDeviceParam params(&link, ets2sim::kDemoDeviceId);
  void* meter = link.CoMeterDlgOpen(nullptr, 2);
  TMemoryStream oldData, newData;
  oldData.assign(oldImage);
  newData.assign(newImage);
  const ets2sim::SimQorDevice before = snapshot(standIn);
  // Clears the counters so that the cost covers this download alone, not the traffic before it.
  standIn.server().resetCost();
  DownloadOutcome outcome;
  outcome.ok =
      _QorDownload(&link, &oldData, &newData, static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(meter)),
                   ets2sim::kDemoDeviceId, ets2sim::kDemoPhysicalAddress, 0, 0, 0, 0, 0, &params, 0);
  // Read straight after the download, before closing the meter or copying the device could add
  // anything.
  outcome.cost = standIn.server().cost();
  link.CoMeterDlgClose(meter);
  outcome.change = ets2sim::physicalMinimum(before, snapshot(standIn));
  return outcome;
}

// Bus times come in milliseconds and are printed in seconds, so 1500 ms reads 1.50 s. The casts
// match the %llu formats, and snprintf cuts the line at 255 characters.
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

// When the associations cannot be updated, it returns before image is touched. Once the compiler
// has been started, the old content of image is gone, even if the result is false.
bool compileDevice(TEts2Cdi& link, TDeviceInstanzQor& device, TMemoryStream& image) {
  TEtsDeviceParam params(&link, device.GetDeviceId());
  TDatenManager<TDatenStruktur> records;
  device.CopyStrukturDatenToDB(&records, nullptr);
  std::map<long, unsigned short> associations;
  if (!device.UpdateObjectAssociations(associations)) return false;
  void* meter = link.CoMeterDlgOpen(nullptr, 2);
  image.Clear();
  // Only a return value of 1 counts as success. The result is kept in a variable so that the meter
  // is closed in either case.
  const bool ok = _QorCompiler(&link, static_cast<int>(reinterpret_cast<std::intptr_t>(meter)), device.GetDeviceId(),
                               ets2sim::kDemoPhysicalAddress, &records, &params, &image, &associations,
                               device.Is7704() ? 1 : 0) == 1;
  link.CoMeterDlgClose(meter);
  return ok;
}

namespace {

// Column of Param13 in a record line: Handle, Name, Typ, Parent, System, Next, Param1 ...
constexpr std::size_t kParam13 = 18;

// Sets Param13 ("Dauer LCD-Beleuchtung") of the device root's record (type 106)
// in the BLOB that ETS2 holds; the value it had, empty when there is no such record.
std::string changeLcdDuration(ets2sim::Ets2StandIn& standIn, const std::string& value) {
  // Edits the text in place through a reference, so the next read of the device from the project
  // sees the new value.
  return standIn.server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::string& blob = db.device(ets2sim::kDemoDeviceId)->blob;
    std::string before;
    std::size_t start = 0;
    while (start < blob.size()) {
      std::size_t end = blob.find('\n', start);
      // A last line without a line feed ends at the end of the text; start then passes the size
      // and the loop ends.
      if (end == std::string::npos) end = blob.size();
      std::vector<std::size_t> commas;
      for (std::size_t i = start; i < end; ++i)
        if (blob[i] == ',') commas.push_back(i);
      // Field n, counted from 0, lies between commas n-1 and n, so Typ is between commas[1] and
      // commas[2], and Param13 between commas[17] and commas[18]. The size check makes sure that
      // both exist. Commas inside quoted text are counted too, so the columns fit only when the
      // fields before them contain none.
      if (commas.size() > kParam13 && blob.compare(commas[1] + 1, commas[2] - commas[1] - 1, "106") == 0) {
        const std::size_t first = commas[kParam13 - 1] + 1;
        before = blob.substr(first, commas[kParam13] - first);
        // The old value is copied out first. A value of another length shifts everything behind
        // it, so the positions in commas and end no longer hold and the search stops here.
        blob.replace(first, commas[kParam13] - first, value);
        break;
      }
      start = end + 1;
    }
    return before;
  });
}

}  // namespace

bool downloadStep(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, qoredit::IMainWindow& main, const std::string& outDir,
                  TMemoryStream& image) {
  std::printf("\n== Download ==\n");
  // A copy of its own, needed as the old image of the second download.
  const std::string first(image.view());
  const DownloadOutcome initial = downloadDemoDevice(link, standIn, "", first);
  std::printf("first download: %s, %s\n", initial.ok ? "done" : "FAILED", costLine(initial).c_str());
  if (!initial.ok) return false;

  const std::string old = changeLcdDuration(standIn, "2");
  if (old.empty()) {
    std::fprintf(stderr, "qordemo: the device root's record is not in the BLOB\n");
    return false;
  }
  std::printf("parameter changed in the BLOB ETS2 holds: \"Dauer LCD-Beleuchtung\" (device root, Param13) %s -> 2\n",
              old.c_str());
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (link.DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &record) != DAL_OK) return false;
  // A new instance, so its data is read from the edited BLOB and not taken from a device opened
  // before the change.
  TDeviceInstanzQor changed(main, &link, record);
  TMemoryStream changedImage;
  if (!changed.GetDataFromServer(false) || !compileDevice(link, changed, changedImage)) {
    std::fprintf(stderr, "qordemo: the changed device did not open and compile\n");
    return false;
  }
  platform::writeFileAtomically(outDir + "/Qor-changed.x19", changedImage.view());
  // Passing the first image as the old one lets the download send just the difference.
  const DownloadOutcome again = downloadDemoDevice(link, standIn, first, std::string(changedImage.view()));
  std::printf("download of the change: %s, %s\n", again.ok ? "done" : "FAILED", costLine(again).c_str());
  if (!again.ok) return false;
  // For example, 50 telegrams after a first download of 1000 print as 5%.
  std::printf("the change cost %.0f%% of the first download's telegrams\n",
              100.0 * static_cast<double>(again.cost.telegrams) / static_cast<double>(initial.cost.telegrams));
  // Reached only when the second download succeeded. On an earlier return image still holds the
  // first image.
  image.assign(changedImage.view());
  return true;
}

}  // namespace demo
