#pragma once
// The program's core against the ETS2 stand-in in this process: the data
// module, the main window connected to the stand-in, the open devices as its
// roads and the actions bound to their handlers. The caller's thread is the GUI thread; prompts are scripted and
// time comes from a manual clock. Shared by the core's tests and the windows' tests.
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2TestSupport.h"
#include "MainActions.h"
#include "OpenDevices.h"
#include "ProgramGround.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TFormMain.h"

struct ProgramStandIn : ProgramGround {
  ProgramStandIn() = default;
  ~ProgramStandIn() { stop(); }
  ProgramStandIn(const ProgramStandIn&) = delete;
  ProgramStandIn& operator=(const ProgramStandIn&) = delete;

  // false when the main window did not find the stand-in.
  bool start(ets2sim::ProjectDatabase project) {
    stop();
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
    main = std::make_unique<TFormMain>(dm, timers, "244_ID", standIn->linkOptions());
    devices = std::make_unique<OpenDevices>(*main, dm);
    main->SetRoads(devices.get());
    actions = std::make_unique<qoredit::MainActions>(*main, dm, *devices);
    return etsbridge::test::pumpUntil([&] { return main->Cdi()->GethWndServer() != 0; }) &&
           standIn->waitForProgram(etsbridge::test::kPatienceMs);
  }
  void stop() {
    actions.reset();
    if (main) main->SetRoads(nullptr);
    devices.reset();
    main.reset();
    // The program has gone: the stand-in answers the commands that still wait.
    for (std::thread& c : commands) c.join();
    commands.clear();
    standIn.reset();
  }
  // ETS2's command in the driver's notation, sent on a thread of its own as
  // ETS2 sends it; its answer comes with the future. The thread is this
  // object's: a test that ends before the answer does not wait for it, and
  // stop() joins it once the program has gone.
  // ETS2 waits for an edit's answer as long as its user edits. A test holds an edit open through several commands,
  // each with its own patience, so the stand-in's wait for the edit's answer is counted for the whole test, not
  // from the edit's start: on a loaded machine the commands under it would outlast kPatience together. A test that
  // fails waits no longer all the same: the program's end answers every command still waiting.
  static constexpr std::int64_t kEditPatienceMs = 10 * 60 * 1000;
  std::future<ets2sim::CommandOutcome> send(const std::vector<std::string>& words,
                                            std::int64_t timeoutMs = etsbridge::test::kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    std::promise<ets2sim::CommandOutcome> answer;
    std::future<ets2sim::CommandOutcome> answered = answer.get_future();
    commands.emplace_back([this, c, timeoutMs, answer = std::move(answer)]() mutable {
      answer.set_value(standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs(timeoutMs)));
    });
    return answered;
  }
  std::string blob(std::int32_t deviceId = ets2sim::kDemoDeviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto* d = db.device(deviceId);
      return d ? d->blob : std::string();
    });
  }

  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TFormMain> main;
  std::unique_ptr<OpenDevices> devices;
  std::unique_ptr<qoredit::MainActions> actions;
  std::vector<std::thread> commands;
};
