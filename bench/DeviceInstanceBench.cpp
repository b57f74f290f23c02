// Opens a maximal 7704 device (16 keys with key functions, LEDs and lock
// behaviours, the controller heating and cooling, 96 communication objects,
// 112 group addresses, 200 links) from its BLOB through the device instance
// against the in-process ETS2 stand-in, and saves it: time per open and per
// save, and ETS2 requests per open. Target: under 50 ms each. Also an
// edit command from ETS2's command driver until the device is open.
#include <benchmark/benchmark.h>

#include <future>
#include <memory>
#include <thread>

#include "CommandDriver.h"
#include "CompilerFixture.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "HeadlessMainWindow.h"
#include "MainActions.h"
#include "MaximalDevice.h"
#include "OpenDevices.h"
#include "Prompt.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi_Extended1.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TQorRegler.h"
#include "TQorTaste.h"
#include "TQorTastenLed.h"
#include "T_DB_EnumQorRegler.h"

namespace {

using qorcomp::test::kDeviceId;

using MaximalDevice = bench::MaximalDevice<>;

// What went wrong, with the last box the device showed.
std::string openFailure(const MaximalDevice& setup) {
  const auto asked = setup.prompt.requests();
  std::string text = setup.blob.empty() ? "the maximal device was not built" : "the maximal device does not open";
  if (!asked.empty()) text += ": " + asked.back().text;
  return text;
}

void BM_OpenMaximal7704(benchmark::State& state) {
  MaximalDevice setup;
  if (setup.blob.empty() || !setup.open()) {
    state.SkipWithError(openFailure(setup).c_str());
    return;
  }
  const auto before = setup.standIn->requestCodes().size();
  std::int64_t opens = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(setup.open());
    ++opens;
  }
  state.counters["requests/open"] =
      static_cast<double>(setup.standIn->requestCodes().size() - before) / static_cast<double>(opens);
  state.counters["BLOB bytes"] = static_cast<double>(setup.blob.size());
}
BENCHMARK(BM_OpenMaximal7704)->Unit(benchmark::kMillisecond);

void BM_SaveMaximal7704(benchmark::State& state) {
  MaximalDevice setup;
  auto device = setup.blob.empty() ? nullptr : setup.open();
  if (!device) {
    state.SkipWithError(openFailure(setup).c_str());
    return;
  }
  const auto before = setup.standIn->requestCodes().size();
  std::int64_t saves = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(device->WriteBlob());
    ++saves;
  }
  state.counters["requests/save"] =
      static_cast<double>(setup.standIn->requestCodes().size() - before) / static_cast<double>(saves);
}
BENCHMARK(BM_SaveMaximal7704)->Unit(benchmark::kMillisecond);

}  // namespace

// An edit command of ETS2's command driver until the maximal device is open
// in the editor (hidden), through the main window and its open devices.
// Target: under 100 ms.
void BM_EditCommandUntilOpen(benchmark::State& state) {
  MaximalDevice setup;
  if (setup.blob.empty()) {
    state.SkipWithError("the maximal device was not built");
    return;
  }
  setup.link.reset();
  while (setup.standIn->programConnected()) std::this_thread::yield();
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm{timers, setup.dir.path() + "/qoredit"};
  TFormMain main(dm, timers, "244_ID", setup.standIn->linkOptions());
  OpenDevices devices(main, dm);
  main.SetRoads(&devices);
  qoredit::MainActions actions(main, dm, devices);
  etsbridge::test::pumpUntil([&] { return main.Cdi()->GethWndServer() != 0; });
  setup.standIn->waitForProgram(10000);
  const auto c = ets2sim::parseDriverCommand({"params", std::to_string(kDeviceId)}, setup.standIn->server().snapshot());
  std::size_t requests = 0;
  for (auto _ : state) {
    const std::size_t before = setup.standIn->requestCodes().size();
    auto answer = std::async(std::launch::async, [&] { return setup.standIn->runCommand(c.code, c.block, 10000); });
    if (!etsbridge::test::pumpUntil([&] { return main.Visible(); })) state.SkipWithError("the editor did not open");
    state.PauseTiming();
    requests = setup.standIn->requestCodes().size() - before;
    main.ApplCloseOrHide(false, false);
    etsbridge::test::pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    answer.get();
    state.ResumeTiming();
  }
  state.counters["requests/open"] = static_cast<double>(requests);
  main.SetRoads(nullptr);
}
BENCHMARK(BM_EditCommandUntilOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
