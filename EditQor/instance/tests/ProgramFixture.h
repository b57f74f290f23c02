#pragma once
// The program's core against the ETS2 stand-in in this process: the data
// module, the main window connected to the stand-in and the open devices as
// its roads. The test's thread is the GUI thread; prompts are scripted and
// time comes from a manual clock.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "OpenDevices.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TFormMain.h"

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override { start(ets2sim::demoProject()); }
  void TearDown() override { stop(); }

  void start(ets2sim::ProjectDatabase project) {
    stop();
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
    main = std::make_unique<TFormMain>(dm, timers, "244_ID", standIn->linkOptions());
    devices = std::make_unique<OpenDevices>(*main, dm);
    main->SetRoads(devices.get());
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return main->Cdi()->GethWndServer() != 0; }));
    ASSERT_TRUE(standIn->waitForProgram(10000));
  }
  void stop() {
    if (main) main->SetRoads(nullptr);
    devices.reset();
    main.reset();
    standIn.reset();
  }

  // Sends a command of the driver's notation as ETS2 does and serves the GUI thread until it is answered.
  ets2sim::CommandOutcome command(const std::vector<std::string>& words, std::int64_t timeoutMs = 10000) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    auto answer = std::async(std::launch::async, [&] { return standIn->runCommand(c.code, c.block, timeoutMs); });
    EXPECT_TRUE(etsbridge::test::pumpUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
  }
  std::string blob(std::int32_t deviceId = ets2sim::kDemoDeviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto* d = db.device(deviceId);
      return d ? d->blob : std::string();
    });
  }

  ets2sim::test::TempDir dir;
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm{timers, dir.path() + "/qoredit"};
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TFormMain> main;
  std::unique_ptr<OpenDevices> devices;
};
