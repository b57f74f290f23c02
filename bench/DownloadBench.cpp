// The bus cost of downloading the demo device to the stand-in's simulated
// device: (a) a first download, (b) one changed parameter, (c) the unchanged
// device downloaded again. For each, the stand-in's cost meter gives the
// telegrams, octets and bus time at 9600 bit/s, beside the physical minimum
// for the bytes that changed (one connection and the acknowledged writes of
// the changed runs). Targets: (a) at most 130 telegrams beyond those that
// carry the image's content, (b) at most 130 telegrams and 3 s on the bus.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>

#include "DemoDownload.h"
#include "DemoProject.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "QorCompiler.h"
#include "QorDevice.h"
#include "StandInFixture.h"
#include "TEts2Cdi_Extended1.h"
#include "TEtsDeviceParam.h"
#include "TQorFunktionSchalten.h"
#include "TQorRegler.h"
#include "TQorSperrverhalten.h"
#include "TQorSystem.h"

namespace {

// The demo device as the demo sets it up (four keys, the first switching with
// its LED and lockable, all keys lockable, the controller heating and
// cooling), linked to the demo's group addresses and compiled.
struct DemoDevice {
  ets2sim::test::TempDir dir;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  qortest::QorDevice device;

  DemoDevice() {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = ets2sim::startDemoStandIn(options);
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; });
    standIn->waitForProgram(10000);
    const int kinds[] = {T_DB_EnumFunktionsContainer::fkSchalten, T_DB_EnumFunktionsContainer::fkDimmen,
                         T_DB_EnumFunktionsContainer::fkJalousie, T_DB_EnumFunktionsContainer::fkPraesenzTaste};
    for (int position = 1; position <= 4; ++position) device.addKey(position, kinds[position - 1]);
    qortest::GridView(*device.keys[0]->taste)
        .choose(TQorFunktionSchalten::kTagStatusLed, T_DB_EnumQorFunktionBasis::slLedStatusobjekt);
    qortest::GridView(*device.keys[0]->sperrverhalten).choose(TQorSperrverhalten::kTagTasteSperren, 1);
    qortest::GridView(*device.root).choose(TQorSystem::kTagAlleTastenSperren, 1);
    qortest::GridView(*device.regler).choose(TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizenKuehlen);
    TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
    std::vector<DAL_DEVICE_OBJECT> objects;
    params.ReadDeviceObjects(objects);
    const std::pair<std::int16_t, std::int32_t> links[] = {{0, 1003}, {32, 1004}, {65, 1012}, {66, 1013}};
    for (const auto& [number, subGroup] : links)
      for (const auto& o : objects)
        if (o.snObjectNumber == number) link->CoLinkObjectToSubGroup(o.lDeviceObjectId, subGroup, 1, false, true, true);
  }

  std::string compile() {
    TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
    TDatenManager<TDatenStruktur> records;
    device.copyRecords(records);
    std::map<long, unsigned short> associations;
    TMemoryStream image;
    void* meter = link->CoMeterDlgOpen(nullptr, 2);
    _QorCompiler(link.get(), static_cast<int>(reinterpret_cast<std::intptr_t>(meter)), ets2sim::kDemoDeviceId,
                 ets2sim::kDemoPhysicalAddress, &records, &params, &image, &associations, 0);
    link->CoMeterDlgClose(meter);
    return image.str();
  }
};

void report(benchmark::State& state, const demo::DownloadOutcome& o) {
  if (!o.ok) state.SkipWithError("the download failed");
  state.counters["telegrams"] = static_cast<double>(o.cost.telegrams);
  state.counters["octets"] = static_cast<double>(o.cost.octets);
  state.counters["bus_s"] = o.cost.busTimeMs() / 1000.0;
  state.counters["changed_bytes"] = static_cast<double>(o.change.bytes);
  state.counters["min_telegrams"] = static_cast<double>(o.change.minimum.telegrams);
  state.counters["min_octets"] = static_cast<double>(o.change.minimum.octets);
  state.counters["min_bus_s"] = o.change.minimum.busTimeMs() / 1000.0;
  // The telegrams beyond those that carry the changed bytes (their writes and acknowledgements).
  const double content = static_cast<double>(o.change.minimum.telegrams) - (o.change.bytes ? 2.0 : 0.0);
  state.counters["beyond_content"] = static_cast<double>(o.cost.telegrams) - content;
}

void BM_DownloadDemoDevice(benchmark::State& state) {
  DemoDevice demo;
  const std::string first = demo.compile();
  demo::DownloadOutcome outcome;
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:  // first download
        outcome = demo::downloadDemoDevice(*demo.link, *demo.standIn, "", first);
        break;
      case 1: {  // one changed parameter: the controller heats only
        demo::downloadDemoDevice(*demo.link, *demo.standIn, "", first);
        qortest::GridView(*demo.device.regler).choose(TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizen);
        const std::string changed = demo.compile();
        outcome = demo::downloadDemoDevice(*demo.link, *demo.standIn, first, changed);
        qortest::GridView(*demo.device.regler).choose(TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizenKuehlen);
        break;
      }
      default:  // the unchanged device again
        demo::downloadDemoDevice(*demo.link, *demo.standIn, "", first);
        outcome = demo::downloadDemoDevice(*demo.link, *demo.standIn, first, first);
        break;
    }
  }
  report(state, outcome);
}
BENCHMARK(BM_DownloadDemoDevice)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
