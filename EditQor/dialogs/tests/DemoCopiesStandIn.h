#pragma once
// The ETS2 stand-in in this process with the demo device and copies of it, a
// link to it, the main window's side, the data module and heating devices:
// what the global-parameter dialogs' tests and their benchmark work on.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "GlobalParameterProject.h"
#include "HeadlessMainWindow.h"
#include "Prompt.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi_Extended1.h"
#include "TQorRegler.h"

namespace qoredit::test {

struct DemoCopiesStandIn {
  ets2sim::test::TempDir dir;
  std::string folder = dir.path() + "/";
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  qoredit::HeadlessMainWindow main{folder};
  platform::SteadyClock clock;
  TTimerList timers{clock};
  TDM dm{timers, folder + "qoredit"};
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  // The copies' device ids.
  std::vector<std::int32_t> targets;

  explicit DemoCopiesStandIn(int copies) {
    ets2sim::ProjectDatabase db = ets2sim::demoProject();
    targets = addDemoDeviceCopies(db, copies);
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(db), options);
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; });
    standIn->waitForProgram(etsbridge::test::kPatienceMs);
  }

  // The device opened, its controller set to heating and its BLOB saved to ETS2.
  std::unique_ptr<TDeviceInstanzQor> heatingDevice(std::int32_t id) {
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    link->DalGetDeviceData(DAL_BYID, id, -1, -1, -1, -1, &d);
    auto device = std::make_unique<TDeviceInstanzQor>(main, link.get(), d);
    device->GetDataFromServer(false);
    device->ChangeReglerBetriebsart(device->GetRegler(), T_DB_EnumQorRegler::baHeizen);
    device->WriteBlob();
    return device;
  }

  std::string blob(std::int32_t id) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(id)->blob; });
  }
};

}  // namespace qoredit::test
