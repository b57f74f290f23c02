#pragma once
// The program's core against the ETS2 stand-in in this process (ProgramStandIn)
// as a test fixture, with ETS2's commands sent as the driver writes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "CommandDriver.h"
#include "DeviceLinks.h"
#include "MainRoads.h"
#include "ProgramStandIn.h"
#include "RegKeys.h"
#include "TMyRegistry.h"

class ProgramFixture : public ::testing::Test, protected ProgramStandIn {
 protected:
  void SetUp() override { start(ets2sim::demoProject()); }
  void TearDown() override { stop(); }

  void start(ets2sim::ProjectDatabase project) { ASSERT_TRUE(ProgramStandIn::start(std::move(project))); }

  // Sends a command of the driver's notation as ETS2 does and serves the GUI thread until it is answered.
  ets2sim::CommandOutcome command(const std::vector<std::string>& words,
                                  std::int64_t timeoutMs = etsbridge::test::kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    auto answer = std::async(std::launch::async, [&] {
      return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs(timeoutMs));
    });
    EXPECT_TRUE(etsbridge::test::pumpUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
  }

  // Sends an edit command as ETS2 does and serves the GUI thread until the
  // editor shows; the answer comes when the editor ends.
  std::future<ets2sim::CommandOutcome> startEdit(std::int32_t deviceId) {
    auto answer = send({"params", std::to_string(deviceId)}, kEditPatienceMs);
    EXPECT_TRUE(etsbridge::test::pumpUntil([&] { return main->Visible(); }));
    return answer;
  }
  // Serves the GUI thread until the command is answered. A test with a
  // failed check waits no longer: the answer may never come, and the command
  // is left to the fixture's end.
  ets2sim::CommandOutcome finish(std::future<ets2sim::CommandOutcome>& answer) {
    const auto answered = [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
    if (!answered() && HasFailure()) {
      ADD_FAILURE() << "ETS2's answer is not waited for after a failed check";
      return {};
    }
    EXPECT_TRUE(etsbridge::test::pumpUntil(answered)) << "ETS2's answer";
    if (!answered()) return {};
    return answer.get();
  }

  // ETS2's download of the demo device to its address on the simulated bus,
  // through the program's handler; its waits take no real time.
  int download() {
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    DownloadCommand c;
    c.deviceId = ets2sim::kDemoDeviceId;
    c.physicalAddress = ets2sim::kDemoPhysicalAddress;
    return devices->Roads().DoDownload(c);
  }
  // ETS2's read-out of the demo device (`reconstruct 1 0`) into the folder of
  // the path, through the program's handler, its programming button pressed
  // meanwhile as ETS2 has the user do; its waits take no real time.
  int readOut(const std::string& path, int typeNumber = 5153) {
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    const ets2sim::Ets2Server::ProgrammingButtonPress button(standIn->server(), ets2sim::kDemoDeviceId);
    return devices->Roads().DoReconstruct(ets2sim::kDemoDeviceId, typeNumber, 0, path);
  }
  // What the start of a road's table leaves: the device a copy goes to, and the text of the demo device's export.
  struct LinkedDemo {
    std::int32_t copyTarget = 0;
    std::string exportedText;
  };
  // The demo device with objects 80 and 81 in use (ETS2 links them) and a copy of it to copy onto, both created in
  // ETS2; the demo device exported and, where the road needs its image, downloaded and read out into reco/.
  void startLinkedDemo(bool readOutImage, LinkedDemo& started) {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    ets2sim::test::setParameter(project, ets2sim::kDemoDeviceId, "Allgemeine Objekte", 1);
    started.copyTarget = project.duplicateDevice(ets2sim::kDemoDeviceId);
    start(std::move(project));
    ASSERT_EQ(command({"create", std::to_string(ets2sim::kDemoDeviceId)}).result, 1);
    ASSERT_EQ(command({"create", std::to_string(started.copyTarget)}).result, 1);
    const ets2sim::CommandOutcome exported = command({"export", std::to_string(ets2sim::kDemoDeviceId)});
    ASSERT_EQ(exported.files.size(), 1u);
    started.exportedText = platform::readWholeFile(exported.files[0]);
    if (readOutImage) {
      ASSERT_EQ(download(), 1);
      ASSERT_EQ(readOut(dir.path() + "/reco/image.x19"), 1);
    }
  }
  // "Rekonstruktion" > "Gerät rekonstruieren..." as the user starts it, its
  // question answered yes; its read-out's waits take no real time.
  void reconstructThroughTheMenu() {
    prompt.push(platform::Answer::Yes);
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    ASSERT_TRUE(dm.FindAction("AReconstructDevice")->Execute());
  }

  // The type column of each record, sorted: the model's make-up without its
  // handles and ETS2's ids, which an import gives anew.
  static std::vector<std::string> recordTypes(const std::vector<AnsiString>& lines) {
    std::vector<std::string> types;
    for (const AnsiString& line : lines) {
      const auto first = line.find(',');
      const auto second = line.find(',', first + 1);
      types.push_back(line.substr(second + 1, line.find(',', second + 1) - second - 1));
    }
    std::sort(types.begin(), types.end());
    return types;
  }
};

// The program on a frame of the test's own, which makes no device picture window.
template <class Frame>
class ProgramOnFrameFixture : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    TMyRegistry().WriteBool(dm.IniFile, RegKeys::Window, RegKeys::ShowPreview, false);
    main->SetView(&frame);
  }
  void TearDown() override {
    if (main) main->SetView(nullptr);
    ProgramFixture::TearDown();
  }

  Frame frame;
};
