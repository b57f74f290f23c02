/*
 * Brings up a simulated ETS2, links to it and loads the demo device's data over that link, all in
 * the constructor. Failure raises nothing here: it shows as a null device, which a test checks
 * first. If the link does not come up, dm and host stay null too.
 */
#pragma once
// The demo device opened through the device instance on an in-process stand-in, for the configuration window's
// tests.
#include <memory>

#include "Clock.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "FormVerwHost.h"
#include "Prompt.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TTimer.h"

namespace qorforms::test {

struct DemoDevice {
  // Members are destroyed in reverse order: device goes before the host and link it was built on,
  // link before standIn, and the folder last.
  ets2sim::test::TempDir dir;
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  platform::ManualClock clock;
  TTimerList timers{clock};
  std::unique_ptr<TDM> dm;
  std::unique_ptr<qoredit::FormVerwHost> host;
  // Null when the device could not be opened.
  std::unique_ptr<TDeviceInstanzQor> device;

  DemoDevice() {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = ets2sim::startDemoStandIn(options);
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    // Both ends must have found each other before the device record is requested below.
    if (!etsbridge::test::pumpUntil([&] { return link->GethWndServer() != 0; }) ||
        !standIn->waitForProgram(etsbridge::test::kPatienceMs)) {
      return;
    }
    dm = std::make_unique<TDM>(timers, dir.path() + "/qoredit");
    host = std::make_unique<qoredit::FormVerwHost>(dir.path() + "/");
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    link->DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &record);
    device = std::make_unique<TDeviceInstanzQor>(*host, link.get(), record);
    if (!device->GetDataFromServer(false)) device.reset();
    host->deliver();
    // Cleared after deliver(), so a test finds no notices left over from opening.
    host->notices.clear();
  }
};

}  // namespace qorforms::test
