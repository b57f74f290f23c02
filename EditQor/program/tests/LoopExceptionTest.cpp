// An exception that escapes the work of the program's loop (a message to the
// main window, a notice of the model, a timer) is shown after the open
// device's auto-save copy is written, and the loop goes on: ending the editor
// then saves the edits into ETS2 and answers ETS2's edit command. The program
// runs in this process against the stand-in; the test's thread is its loop's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <stdexcept>

#include "AtomicFile.h"
#include "Clock.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "HostMessages.h"
#include "MessageQueue.h"
#include "OpenDevices.h"
#include "Prompt.h"
#include "QorEditProgram.h"
#include "RecordingFormVerw.h"
#include "Spredit.h"
#include "StandInFixture.h"
#include "TDeviceInstanzQor.h"
#include "TFormMain.h"
#include "TTimer.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "Window.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;

// A configuration window whose next refresh throws.
class ThrowingWindow : public qoredit::test::RecordingFormVerw {
 public:
  void AktualisiereAnsicht(int col, int row) override {
    if (armed) {
      armed = false;
      throw std::runtime_error("Kaputt");
    }
    RecordingFormVerw::AktualisiereAnsicht(col, row);
  }
  bool armed = false;
};

class LoopExceptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(ets2sim::demoProject(), options);
    program = std::make_unique<QorEditProgram>("244_ID", 1, dir.path() + "/qoredit", standIn->linkOptions());
    // Connected, and the start timer (which hides the main window) has run.
    ASSERT_TRUE(turnUntil([&] {
      TFormMain& main = program->MainWindow();
      return main.Cdi()->GethWndServer() != 0 && !main.TimerStartEdit().Enabled();
    }));
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  }
  void TearDown() override {
    program.reset();
    standIn.reset();
  }

  // Turns the program's loop as its Run does until done() holds (false once the tests' patience ran out).
  bool turnUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + etsbridge::test::kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      const std::int64_t due = program->Turn().value_or(50);
      if (done()) break;
      platform::MessageQueue::current().waitForWork(platform::currentClock().nowMs() + std::min<std::int64_t>(due, 50));
    }
    return true;
  }
  std::string blob() {
    return standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.device(kDemoDeviceId)->blob; });
  }

  ets2sim::test::TempDir dir;
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope{prompt};
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<QorEditProgram> program;
};

TEST_F(LoopExceptionTest, IsShownAfterTheAutoSaveCopyAndTheLoopGoesOnWithoutLosingEdits) {
  TFormMain& main = program->MainWindow();
  const auto c = ets2sim::parseDriverCommand({"params", std::to_string(kDemoDeviceId)}, standIn->server().snapshot());
  auto edit = std::async(std::launch::async,
                         [&] { return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs()); });
  ASSERT_TRUE(turnUntil([&] { return main.Visible(); }));
  auto* device = dynamic_cast<TDeviceInstanzQor*>(program->Devices().AktDevInst);
  ASSERT_NE(device, nullptr);
  device->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  TMemoryStream edited;
  device->CopyStrukturDatenToDB(nullptr, &edited);

  ThrowingWindow window;
  main.FormVerwList.push_back(&window);
  TTimer timer(program->Timers(), 1, false);
  timer.OnTimer = [&] {
    timer.SetEnabled(false);
    throw std::runtime_error("Kaputt");
  };
  struct Source {
    const char* name;
    std::function<void()> raise;
  };
  const Source sources[] = {
      {"message", [&] { window.armed = platform::postMessage(main.handle(), hostmsg::WM_USER_REFRESH_VIEWS, 0, -1); }},
      {"notice",
       [&] {
         window.armed = true;
         main.PostNotice(qoredit::MainNotice{"RefreshViews", -1, -1});
       }},
      {"timer", [&] { timer.SetEnabled(true); }},
  };
  const std::string copy = dir.path() + "/Qor/AutoSave/" + std::to_string(kDemoDeviceId) + "_1_Demo-Projekt.qvs";
  for (const Source& s : sources) {
    std::filesystem::remove(copy);
    const std::size_t boxes = prompt.count();
    s.raise();
    ASSERT_TRUE(turnUntil([&] { return prompt.count() > boxes; })) << s.name;
    ASSERT_EQ(prompt.count(), boxes + 1) << s.name;
    EXPECT_EQ(prompt.requests().back().text, "Exception from Server:\nKaputt") << s.name;
    EXPECT_EQ(prompt.requests().back().caption, Spredit::Text(Spredit::Fehler)) << s.name;
    std::string written;
    EXPECT_TRUE(platform::tryReadWholeFile(copy, written)) << s.name;
    EXPECT_EQ(written, edited.str()) << s.name;
    EXPECT_FALSE(program->Ended()) << s.name;
    EXPECT_TRUE(main.Visible()) << s.name;
  }
  std::erase(main.FormVerwList, &window);

  // The loop still serves: the desktop's close ends the editor with save.
  ASSERT_TRUE(platform::postMessage(main.handle(), hostmsg::WM_CLOSE, 0, 0));
  ASSERT_TRUE(turnUntil([&] { return edit.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  const CommandOutcome answer = edit.get();
  EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(answer.result, 1);
  EXPECT_NE(blob().find("Jalousie"), std::string::npos) << "the edit reached ETS2";
}

}  // namespace
