// Writes one global parameter (the weighting of the external temperature
// input) into 1,000 devices of the ETS2 stand-in's project, served over its
// socket: per device the BLOB read, its backup file, the version check, the
// record change, the BLOB write and the two "DeviceId" parameter writes.
// Reports the time per device. Target: under 10 ms per device.
#include <benchmark/benchmark.h>

#include <list>
#include <memory>

#include "DemoCopiesStandIn.h"
#include "Ets2Codes.h"
#include "GridController.h"
#include "TDeviceInstanzQor.h"
#include "TDlgSelectDevice.h"
#include "TQorReglerRaumTempMessung.h"

namespace {

constexpr int kDevices = 1000;

struct Project : qoredit::test::DemoCopiesStandIn {
  std::unique_ptr<TDeviceInstanzQor> source;
  TDataBasis* messung = nullptr;
  std::string targetBlob;

  Project() : DemoCopiesStandIn(kDevices) {
    targetBlob = heatingDevice(targets.front())->GetDatenStream().str();
    source = heatingDevice(ets2sim::kDemoDeviceId);
    for (const auto& [handle, object] : source->Objects()) {
      if (object->GetTyp() == ncQorReglerRaumTempMessung) messung = object.get();
    }
    platform::GridController grid([this](TDrawGridSE& g) { messung->BuildInfoWindow(&g, nullptr, false, -1, -1); });
    grid.leave(TQorReglerRaumTempMessung::kTagWertungExternerEingang, 37);
    messung->BeginGlobalParameter();
    messung->SetGlobalParameterValue(TQorReglerRaumTempMessung::kTagWertungExternerEingang, gpvAendern);
  }

  void resetTargets() {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (std::int32_t id : targets) db.device(id)->blob = targetBlob;
      return 0;
    });
  }
};

void BM_GlobalParameterWriteBack(benchmark::State& state) {
  Project p;
  qoredit::GlobalParameterContext context;
  context.Cdi = p.link.get();
  context.Device = p.source.get();
  context.Dm = &p.dm;
  TStringList params;
  int written = 0;
  double requests = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.resetTargets();
    TDlgSelectDevice dialog(context, p.messung, ets2sim::kDemoDeviceId, &params);
    dialog.InitData();
    std::list<SDeviceData*> chosen;
    for (const auto& row : dialog.Rows()) chosen.push_back(row.Data);
    const std::size_t requestsBefore = p.standIn->requestCodes().size();
    state.ResumeTiming();
    dialog.EditDevicesFromList(chosen);
    state.PauseTiming();
    requests = static_cast<double>(p.standIn->requestCodes().size() - requestsBefore) / kDevices;
    written = 0;
    for (const SDeviceData* d : chosen) written += d->TransferStatus == SDeviceData::kOk ? 1 : 0;
    state.ResumeTiming();
  }
  state.counters["devices"] = written;
  state.counters["requests_per_device"] = requests;
  // Seconds per device, shown with its SI prefix (5m is 5 ms).
  state.counters["s_per_device"] = benchmark::Counter(static_cast<double>(state.iterations()) * kDevices,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GlobalParameterWriteBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
