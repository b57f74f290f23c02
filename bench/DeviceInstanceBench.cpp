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

struct MaximalDevice {
  ets2sim::test::TempDir dir;
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  qoredit::HeadlessMainWindow main{dir.path() + "/"};
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  DAL_DEVICE record{};
  std::string blob;

  MaximalDevice() {
    qorcomp::test::DeviceSetup s;
    s.variant = 7704;
    s.objectCount = 96;
    s.keyCount = 16;
    s.groupAddresses.clear();
    s.links.clear();
    for (int i = 0; i < 112; ++i) {
      s.groupAddresses.push_back(static_cast<std::uint16_t>(0x0100 + i));
      s.links.push_back({static_cast<std::int16_t>(i % 96), i, true});
    }
    for (int i = 0; i < 88; ++i) s.links.push_back({static_cast<std::int16_t>((i + 1) % 96), i, false});
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(qorcomp::test::deviceProject(s), options);
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; });
    standIn->waitForProgram(10000);
    record = etsext::emptyRecord<DAL_DEVICE>();
    link->DalGetDeviceData(DAL_BYID, kDeviceId, -1, -1, -1, -1, &record);
    build();
  }

  // The device as an installer sets it up, saved to ETS2 as its BLOB.
  void build() {
    TDeviceInstanzQor device(main, link.get(), record);
    // The root alone: the bench builds every key, LED and object itself.
    device.SetInitModus(3);
    if (!device.GetDataFromServer(false)) return;
    const int root = device.GetDevice()->GetHandle();
    for (int position = 1; position <= 16; ++position) {
      TQorTaste* key = device.CreateTaste(position, 1 + (position - 1) % 6);
      auto* led = new TQorTastenLed(&device, root, key->GetHandle(), "LED " + IntToStr(position), position, 0);
      led->SetPosId(2);
      device.SetPointer2List(led);
      device.WriteObject(*led);
    }
    device.ChangeReglerBetriebsart(device.CreateRegler(), T_DB_EnumQorRegler::baHeizenKuehlen);
    TEtsDeviceParam params(link.get(), kDeviceId);
    std::vector<DAL_DEVICE_OBJECT> objects;
    params.ReadDeviceObjects(objects);
    for (const auto& o : objects) {
      auto* object =
          new TEtsObjekt(&device, root, root, "Objekt " + IntToStr(o.snObjectNumber), o.lCommObjectId,
                         o.lDeviceObjectId, o.snObjectNumber, 0, 5000, 1, T_DB_EnumEtsObjekt::eoaGeraeteObjekt,
                         static_cast<TEnumObjectType>(o.snObjectType + 1), T_DB_EnumObjektBasis::eioNurLesen, 0, 0);
      device.SetPointer2List(object);
      device.WriteObject(*object);
    }
    device.UpdateObjectAssociations();
    device.WriteBlob();
    blob = standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.devices[0].blob; });
  }

  std::unique_ptr<TDeviceInstanzQor> open() {
    auto device = std::make_unique<TDeviceInstanzQor>(main, link.get(), record);
    return device->GetDataFromServer(false) ? std::move(device) : nullptr;
  }
};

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
  etsbridge::test::pumpUntil([&] { return main.Cdi()->GethWndServer() != 0; });
  setup.standIn->waitForProgram(10000);
  const auto c = ets2sim::parseDriverCommand({"params", std::to_string(kDeviceId)}, setup.standIn->server().snapshot());
  for (auto _ : state) {
    auto answer = std::async(std::launch::async, [&] { return setup.standIn->runCommand(c.code, c.block, 10000); });
    if (!etsbridge::test::pumpUntil([&] { return main.Visible(); })) state.SkipWithError("the editor did not open");
    state.PauseTiming();
    main.ApplCloseOrHide(false, false);
    etsbridge::test::pumpUntil([&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    answer.get();
    state.ResumeTiming();
  }
  main.SetRoads(nullptr);
}
BENCHMARK(BM_EditCommandUntilOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
