// When the end of an edit runs, and when ETS2 hears of it: an end asked for
// while the program is at rest runs at once; one asked for while a box waits
// for the user or while a command of ETS2 runs comes once these are done, the
// boxes closed unanswered; a command of ETS2 that comes while an end runs
// waits until the end is complete; work that waits for a device is given up
// at once when the end is asked, and the end goes on. The stand-in runs in
// this process; the test's thread is the GUI thread.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Clock.h"
#include "CommandDriver.h"
#include "CopyWithAChange.h"
#include "DialogKit.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "HostMessages.h"
#include "MessageQueue.h"
#include "ProgramFixture.h"
#include "Prompt.h"
#include "QuietFrame.h"
#include "Spredit.h"
#include "TDeviceInstanz.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "TerminationWatch.h"
#include "Window.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using etsbridge::test::pumpUntil;

// A frame with a box of the program that the test puts up; it counts the core's requests to close the boxes.
class BoxFrame : public qoredit::test::QuietFrame {
 public:
  void showMain(const qoredit::WindowPlacement&) override { ++shows; }
  void hideMain() override {
    ++hides;
    if (onHide) onHide();
  }
  bool modalWindowOpen() const override { return boxUp; }
  void closeModalWindows() override {
    ++closeRequests;
    if (boxCloses) boxUp = false;
  }

  bool boxUp = false;
  // The box goes when the core closes it (else it stays, as one shown after the request does).
  bool boxCloses = true;
  int closeRequests = 0;
  int shows = 0;
  int hides = 0;
  std::function<void()> onHide;
};

class EditEndTest : public ProgramOnFrameFixture<BoxFrame> {
 protected:
  static bool answered(const std::future<CommandOutcome>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  // One turn of the program's loop after ms of its time: its messages, then its timers.
  void turn(int ms) {
    clock.advance(ms);
    platform::processMessages();
    timers.FireDue();
  }
  AnsiString marks() {
    AnsiString text;
    TMyRegistry().ReadString(dm.IniFile, "Options", "NotClosed", "", text);
    return text;
  }
};

TEST_F(EditEndTest, AtRestTheEndRunsAtOnce) {
  auto edit = startEdit(kDemoDeviceId);
  main->RequestEnd(false, false);
  EXPECT_FALSE(main->Visible());
  EXPECT_EQ(devices->AktDevInst, nullptr);
  EXPECT_FALSE(main->EndPending());
  EXPECT_EQ(frame.closeRequests, 0);
  EXPECT_EQ(finish(edit).result, 1);
}

// The user's box closes when the end is asked for; a box that stays (one the
// work showed after the request) is closed again at each look, and the end
// waits for it.
TEST_F(EditEndTest, WithABoxUpTheEndClosesItAndRunsOnceItIsGone) {
  struct Row {
    const char* what;
    bool boxCloses;
  };
  for (const Row row : {Row{"the box closes", true}, Row{"the box stays", false}}) {
    SCOPED_TRACE(row.what);
    auto edit = startEdit(kDemoDeviceId);
    frame.boxUp = true;
    frame.boxCloses = row.boxCloses;
    frame.closeRequests = 0;
    main->RequestEnd(false, false);
    EXPECT_TRUE(main->EndPending());
    EXPECT_EQ(frame.closeRequests, 1);
    EXPECT_TRUE(main->Visible()) << "nothing of the end runs inside the box";
    EXPECT_NE(devices->AktDevInst, nullptr);
    if (!row.boxCloses) {
      for (int look = 2; look <= 3; ++look) {
        turn(20);
        EXPECT_EQ(frame.closeRequests, look);
        EXPECT_TRUE(main->Visible());
        EXPECT_FALSE(answered(edit));
      }
      frame.boxUp = false;
    }
    turn(20);
    EXPECT_FALSE(main->EndPending());
    EXPECT_FALSE(main->Visible());
    EXPECT_EQ(finish(edit).result, 1);
  }
}

// The desktop's close request comes while the open's recovery question waits
// (the message is handled in the box's loop): the question closes without an
// answer (nothing restored, nothing checked, the frame never shows), and the
// end runs once the open is done, inside the same command: ETS2's edit is
// answered 1.
TEST_F(EditEndTest, AnEndAskedForWhileTheOpenAsksRunsOnceTheOpenIsDone) {
  auto first = startEdit(kDemoDeviceId);
  main->RequestEnd(false, false);
  ASSERT_EQ(finish(first).result, 1);
  TMyRegistry().WriteString(dm.IniFile, "Options", "NotClosed", "1_1_Demo-Projekt");
  const std::string stored = blob();
  ASSERT_TRUE(qoredit::test::giveTheCopyAChange(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));

  struct AtTheQuestion {
    bool asked = false;
    bool pending = false;
    bool deviceCurrent = false;
    bool editAnswered = true;
    int hides = -1;
  } seen;
  std::future<CommandOutcome> edit;
  struct TerminatedPrompt : platform::IUserPrompt {
    std::function<platform::Answer(const platform::PromptRequest&)> onAsk;
    platform::Answer ask(const platform::PromptRequest& request) override { return onAsk(request); }
  } asking;
  std::vector<AnsiString> boxes;
  asking.onAsk = [&](const platform::PromptRequest& request) {
    boxes.push_back(request.text);
    if (request.text.rfind(Spredit::Text(9024), 0) != 0) return platform::defaultAnswer(request.buttons);
    seen.asked = true;
    frame.boxUp = true;
    platform::sendMessage(main->handle(), hostmsg::WM_CLOSE, 0, 0);
    seen.pending = main->EndPending();
    seen.deviceCurrent = devices->AktDevInst != nullptr;
    seen.editAnswered = answered(edit);
    seen.hides = frame.hides;
    // Whatever the box answers then (here Yes, as a click that came with the request), it is no answer.
    return platform::Answer::Yes;
  };
  const platform::PromptScope scope(asking);
  frame.hides = 0;
  frame.shows = 0;
  edit = send({"params", std::to_string(kDemoDeviceId)});
  ASSERT_TRUE(pumpUntil([&] { return answered(edit); }));
  EXPECT_TRUE(seen.asked);
  EXPECT_TRUE(seen.pending);
  EXPECT_TRUE(seen.deviceCurrent);
  EXPECT_FALSE(seen.editAnswered);
  EXPECT_EQ(seen.hides, 0);
  EXPECT_EQ(frame.closeRequests, 1);
  const CommandOutcome outcome = edit.get();
  EXPECT_EQ(outcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_EQ(frame.shows, 0);
  ASSERT_EQ(boxes.size(), 1u) << "no restore asked";
  EXPECT_EQ(boxes[0].rfind(Spredit::Text(9024), 0), 0u) << boxes[0];
  EXPECT_EQ(blob(), stored);
  EXPECT_FALSE(main->Visible());
  EXPECT_FALSE(main->EndPending());
  EXPECT_EQ(devices->AktDevInst, nullptr);
}

// A termination request that comes while no edit is open but ETS2 has handed
// the program commands it has not come to yet (here behind a box of the
// program: a new device's create, then an edit of it, which ETS2, closing,
// asks the program to end): the box closes, the commands run in their order
// and the request ends the edit, its answer 1 to ETS2, instead of the
// program, which goes on with ETS2's next command. With nothing handed over
// the request ends the program.
TEST_F(EditEndTest, ATerminationRequestEndsTheEditEts2HandedOverBeforeItNotTheProgram) {
  const auto queue = platform::MessageQueue::currentShared();
  TerminationWatch watch;
  watch.PostTo(main->handle(), main->TerminationMessage());
  frame.boxUp = true;
  const std::string device = std::to_string(kDemoDeviceId);
  auto created = send({"create", device});
  ASSERT_TRUE(pumpUntil([&] { return main->CommandsWaiting() == 1; })) << "the create handed over";
  auto edit = send({"params", device});
  ASSERT_TRUE(pumpUntil([&] { return main->CommandsWaiting() == 2; })) << "the edit handed over";
  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  // The program's time stands still until the request has come (its idle end would come first else).
  ASSERT_TRUE(pumpUntil([&] { return frame.closeRequests == 1; })) << "the request reaches the program";
  // The end's next look finds the program at rest; the commands and the end run from there.
  turn(20);
  ASSERT_TRUE(pumpUntil([&] { return answered(edit); }));
  for (auto* answer : {&created, &edit}) {
    const CommandOutcome outcome = answer->get();
    EXPECT_EQ(outcome.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(outcome.result, 1);
  }
  EXPECT_EQ(frame.closeRequests, 1);
  EXPECT_EQ(marks(), "") << "the edit ended";
  EXPECT_FALSE(main->Closed());
  EXPECT_FALSE(main->Visible());
  EXPECT_FALSE(main->EndPending());
  EXPECT_EQ(queue->endAsked(), platform::EndAsked::None);
  EXPECT_EQ(command({"create", device, "mode=-2"}).result, 1);

  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  EXPECT_TRUE(pumpUntil([&] { return main->Closed(); })) << "with nothing handed over the program ends";
}

// ETS2's next command, quick enough to come while the end still runs (here
// while the frame hides), waits until the end is complete, and is then served.
TEST_F(EditEndTest, ACommandThatComesWhileTheEndRunsWaitsUntilItIsComplete) {
  auto edit = startEdit(kDemoDeviceId);
  std::future<CommandOutcome> next;
  bool ranInsideTheEnd = true;
  frame.onHide = [&] {
    next = send({"create", std::to_string(kDemoDeviceId), "mode=-2"});
    // The loop turns inside the end until the command has come, as a progress dialog's does: a command served
    // there is answered there.
    ASSERT_TRUE(pumpUntil([&] { return main->CommandsWaiting() == 1 || answered(next); }));
    ASSERT_FALSE(answered(next)) << "ETS2's command ran inside the end";
    platform::processMessages();
    ranInsideTheEnd = main->CommandsWaiting() == 0;
  };
  main->RequestEnd(false, false);
  frame.onHide = nullptr;
  EXPECT_FALSE(ranInsideTheEnd);
  EXPECT_EQ(finish(edit).result, 1);
  ASSERT_TRUE(next.valid());
  const CommandOutcome outcome = finish(next);
  EXPECT_EQ(outcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(outcome.result, 1);
}

// An end asked while a road of the user's runs (here inside the read-out's question, which the request closes
// unanswered) or by the frame's close comes from the program's loop once the window's event that started it is done:
// nothing of it runs inside the road, nor right after it while the window that started the road (a context menu)
// still holds its objects on the stack; the loop's next turn runs it.
TEST_F(EditEndTest, AnEndAskedInsideAUserRoadRunsFromTheLoopAfterTheRoadsEvent) {
  struct AskingPrompt : platform::IUserPrompt {
    std::function<platform::Answer(const platform::PromptRequest&)> onAsk;
    platform::Answer ask(const platform::PromptRequest& request) override { return onAsk(request); }
  } asking;
  asking.onAsk = [&](const platform::PromptRequest& request) {
    main->RequestEnd(false, false);
    return platform::escapeAnswer(request.buttons);
  };
  const struct {
    const char* what;
    std::function<void()> event;
  } rows[] = {
      {"the read-out's question from the menu", [&] { EXPECT_TRUE(dm.FindAction("AReconstructDevice")->Execute()); }},
      {"the frame's close", [&] { main->FormClose(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    auto edit = startEdit(kDemoDeviceId);
    {
      const platform::PromptScope scope(asking);
      row.event();
    }
    EXPECT_TRUE(main->EndPending());
    EXPECT_TRUE(main->Visible()) << "nothing of the end ran inside the window's event";
    EXPECT_FALSE(answered(edit));
    const CommandOutcome ended = finish(edit);
    EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(ended.result, 1);
    EXPECT_FALSE(main->Visible());
    EXPECT_FALSE(main->EndPending());
  }
}

// The group-address folder's first opening loads ETS2's group addresses inside the tree's event, and the status line
// that says so lets the loop run: a termination request or ETS2's command that came meanwhile waits until the event is
// done (either may take the device that loads), and the loop's next turns run them.
TEST_F(EditEndTest, WhatComesWhileTheGroupAddressesLoadWaitsForTheTreesEvent) {
  const std::string device = std::to_string(kDemoDeviceId);
  for (const bool termination : {true, false}) {
    SCOPED_TRACE(termination ? "a termination request" : "ETS2's command");
    auto edit = startEdit(kDemoDeviceId);
    devices->AktDevInst->ClearGrpAdrAllLoaded();
    std::future<CommandOutcome> next;
    if (termination) {
      ASSERT_TRUE(platform::postMessage(main->handle(), main->TerminationMessage(), 0, 0));
    } else {
      next = send({"create", device, "mode=-2"});
      // Handed over (ETS2's block comes as a sent message), and not served before the load.
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (main->CommandsWaiting() == 0 && std::chrono::steady_clock::now() < giveUp) {
        platform::MessageQueue::current().processSentMessages();
        std::this_thread::yield();
      }
      ASSERT_EQ(main->CommandsWaiting(), 1U);
    }
    EXPECT_TRUE(main->loadGroupAddresses());
    EXPECT_TRUE(main->Visible()) << "nothing of the end ran inside the tree's event";
    EXPECT_NE(devices->AktDevInst, nullptr);
    if (termination) {
      EXPECT_TRUE(main->EndPending());
      const CommandOutcome ended = finish(edit);
      EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
      EXPECT_EQ(ended.result, 1);
      EXPECT_FALSE(main->Visible());
      EXPECT_FALSE(main->Closed()) << "the request ends the edit";
    } else {
      EXPECT_EQ(main->CommandsWaiting(), 1U) << "ETS2's command ran inside the tree's event";
      const CommandOutcome served = finish(next);
      EXPECT_EQ(served.status, CommandOutcome::Status::Returned);
      EXPECT_EQ(served.result, 1);
      main->RequestEnd(false, false);
      EXPECT_EQ(finish(edit).result, 1);
    }
  }
}

// ETS2 that goes while the edit's end writes its data (Ctrl+C again at the stand-in, here its hang-up as the BLOB's
// write reaches it): the write fails, and nobody is asked anything about it. The program ends by itself, and the
// edit's work stays in its auto-save copy under its mark, which the next open offers.
TEST_F(EditEndTest, Ets2GoneWhileTheEndWritesTheDataAsksNothingAndTheProgramEnds) {
  auto edit = startEdit(kDemoDeviceId);
  devices->AktDevInst->DataChanged();
  struct Boxes : platform::IUserPrompt {
    std::vector<AnsiString> shown;
    platform::Answer ask(const platform::PromptRequest& request) override {
      shown.push_back(request.text);
      return platform::defaultAnswer(request.buttons);
    }
  } boxes;
  const platform::PromptScope scope(boxes);
  standIn->server().setBeforeRequest([this](std::uint16_t code, std::span<const std::uint8_t>) {
    if (code == FKT_ClBlobWrite) standIn->hangUp();
  });
  main->RequestEnd(false, false);
  EXPECT_TRUE(pumpUntil([&] { return main->Closed(); })) << "the program ends by itself";
  standIn->server().setBeforeRequest(nullptr);
  EXPECT_EQ(boxes.shown, std::vector<AnsiString>{});
  EXPECT_EQ(marks(), "1_1_Demo-Projekt") << "the edit's copy stays offered";
  ASSERT_EQ(edit.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(edit.get().status, CommandOutcome::Status::Returned) << "ETS2 went without the edit's answer";
}

// ETS2's command that comes while an end is asked for but cannot run yet (a box of the user's that stays up) waits
// for the end: it neither runs into the edit that ends nor is given up with the work the end gives up. Once the box
// has gone the end runs, ETS2 hears of it, and the command is served after it.
TEST_F(EditEndTest, ACommandThatComesWhileAnEndIsPendingWaitsForTheEnd) {
  auto edit = startEdit(kDemoDeviceId);
  frame.boxUp = true;
  frame.boxCloses = false;
  main->RequestEnd(false, false);
  ASSERT_TRUE(main->EndPending());
  auto next = send({"create", std::to_string(kDemoDeviceId), "mode=-2"});
  ASSERT_TRUE(pumpUntil([&] { return main->CommandsWaiting() == 1 || answered(next); }));
  turn(20);
  EXPECT_FALSE(answered(next)) << "ETS2's command ran while the end was pending";
  EXPECT_TRUE(main->Visible());
  EXPECT_FALSE(answered(edit));
  frame.boxUp = false;
  turn(20);
  const CommandOutcome ended = finish(edit);
  EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(ended.result, 1);
  EXPECT_FALSE(main->Visible());
  // The command's next look, from the loop.
  turn(20);
  const CommandOutcome outcome = finish(next);
  EXPECT_EQ(outcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(outcome.result, 1);
}

// The program's work that waits for a device that does not answer, while the
// device is edited: the menu's read-out ("Rekonstruktion" > "Gerät
// rekonstruieren..." > "Ja") and ETS2's download. The end is asked while the
// program waits for the device's answer: a termination request (SIGTERM, its
// watch's thread), the desktop's close (handled in the read-out's wait) or
// ETS2's stop (handled in the wait for the answer). The work is given up at
// the try that failed, with no wait after it and no box, as its cancel gives
// it up; and the end goes on as every end does: the edit's end answers ETS2 1
// with the edit's data, its copy written and its mark gone, and the program
// serves ETS2's next command; ETS2's stop closes the program.
enum class Road { MenuReadOut, Download };
enum class Asked { TerminationRequest, DesktopClose, Ets2Stop };
struct WaitingWork {
  const char* name;
  Road road;
  Asked asked;
};

void PrintTo(const WaitingWork& work, std::ostream* out) { *out << work.name; }

class EndWhileWorkWaitsTest : public EditEndTest, public ::testing::WithParamInterface<WaitingWork> {};

TEST_P(EndWhileWorkWaitsTest, TheWorkIsGivenUpAtItsFailedTryAndTheEndGoesOn) {
  const WaitingWork& row = GetParam();
  const auto queue = platform::MessageQueue::currentShared();
  platform::RecordingErrorBox errors;
  const platform::ErrorBoxScope errorScope(errors);
  auto edit = startEdit(kDemoDeviceId);
  ASSERT_NE(marks(), "");
  std::optional<TerminationWatch> watch;
  if (row.asked == Asked::TerminationRequest) {
    watch.emplace();
    watch->PostTo(main->handle(), main->TerminationMessage());
  }
  standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .code = FKT_EibGetRomMask, .times = 0});
  // The end is asked while the program waits for the answer to the first read of the device's mask version. The
  // server calls a copy of the hook, on the thread that reads the program's messages: what it notes lives here, and
  // ETS2's stop, whose answer that thread reads, is sent from a thread of its own.
  // The tries are counted as the hook sees them: the stand-in notes a request as answered only after the hook, by
  // when the program may have given up.
  std::atomic<int> tries{0};
  std::thread stopper;
  const auto untilTheProgramHas = [&](platform::EndAsked end) {
    const auto until = std::chrono::steady_clock::now() + etsbridge::test::kPatience;
    while (queue->endAsked() != end && std::chrono::steady_clock::now() < until) std::this_thread::yield();
  };
  standIn->server().setBeforeRequest([&](std::uint16_t code, auto) {
    if (code != FKT_EibGetRomMask || ++tries > 1) return;
    switch (row.asked) {
      case Asked::TerminationRequest:
        ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
        // The request reaches the program's thread from the watch's own.
        untilTheProgramHas(platform::EndAsked::Work);
        break;
      case Asked::DesktopClose:
        platform::postMessage(main->handle(), hostmsg::WM_CLOSE, 0, 0);
        break;
      case Asked::Ets2Stop:
        stopper = std::thread([&] { EXPECT_TRUE(standIn->stopProgram()); });
        untilTheProgramHas(platform::EndAsked::Program);
        break;
    }
  });
  const std::size_t asked = prompt.count();
  platform::ManualClock waits(1'000'000);
  std::optional<CommandOutcome> download;
  {
    const platform::ClockScope scope(waits);
    if (row.road == Road::MenuReadOut) {
      prompt.push(platform::Answer::Yes);
      EXPECT_TRUE(dm.FindAction("AReconstructDevice")->Execute());
    } else {
      auto answer = send({"download", std::to_string(kDemoDeviceId)});
      download = finish(answer);
    }
  }
  standIn->server().setBeforeRequest(nullptr);
  if (stopper.joinable()) stopper.join();
  EXPECT_EQ(tries, 1) << "no further try";
  EXPECT_EQ(waits.nowMs(), 1'000'000) << "no wait after the failed try";
  // The read-out's question was the only box.
  EXPECT_EQ(prompt.count() - asked, row.road == Road::MenuReadOut ? 1u : 0u);
  EXPECT_EQ(errors.count(), 0u);
  if (download) {
    EXPECT_EQ(download->status, CommandOutcome::Status::Returned);
    EXPECT_EQ(download->result, 0) << "no success";
  }
  if (row.asked == Asked::Ets2Stop) {
    EXPECT_TRUE(main->Closed());
    return;
  }
  EXPECT_FALSE(main->Closed());
  const CommandOutcome ended = finish(edit);
  EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(ended.result, 1);
  EXPECT_FALSE(main->Visible());
  EXPECT_EQ(marks(), "");
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));
  EXPECT_EQ(queue->endAsked(), platform::EndAsked::None) << "the program goes on with ETS2's next command";
  EXPECT_EQ(command({"create", std::to_string(kDemoDeviceId), "mode=-2"}).result, 1);
}

// The user's cancel of the read-out's progress window ("Abbrechen", its Escape or its close, here at the step that
// reads the mask version of a device that does not answer) gives the read-out up as an end does: no further try, no
// wait after the failed one, no box, no image, no success said (ETS2's read-out is answered 0). The edit goes on
// (nothing of the end runs), and the cancel is done with once its work is: the next work is not given up and the edit
// ends as every end ends it.
enum class ReadOut { Menu, Ets2 };

class CancelTest : public EditEndTest, public ::testing::WithParamInterface<ReadOut> {};

TEST_P(CancelTest, TheUsersCancelGivesTheReadOutUpAsAnEndDoesAndTheEditGoesOn) {
  const auto queue = platform::MessageQueue::currentShared();
  platform::RecordingErrorBox errors;
  const platform::ErrorBoxScope errorScope(errors);
  platform::RecordingDialogKit progress;
  const platform::DialogKitScope progressScope(progress);
  auto edit = startEdit(kDemoDeviceId);
  ASSERT_NE(marks(), "");
  standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .code = FKT_EibGetRomMask, .times = 0});
  progress.cancelAtStep(2);
  const std::size_t from = standIn->requestCodes().size();
  const std::size_t asked = prompt.count();
  platform::ManualClock waits(1'000'000);
  std::optional<CommandOutcome> ets2sReadOut;
  {
    const platform::ClockScope scope(waits);
    if (GetParam() == ReadOut::Menu) {
      prompt.push(platform::Answer::Yes);
      EXPECT_TRUE(dm.FindAction("AReconstructDevice")->Execute());
    } else {
      auto answer = send({"reconstruct", std::to_string(kDemoDeviceId), "0", dir.path() + "/reco/image.x19"});
      ets2sReadOut = finish(answer);
    }
  }
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), FKT_EibGetRomMask), 1)
      << "no further try";
  EXPECT_EQ(waits.nowMs(), 1'000'000) << "no wait after the failed try";
  EXPECT_EQ(prompt.count() - asked, GetParam() == ReadOut::Menu ? 1u : 0u) << "the read-out's question the only box";
  EXPECT_EQ(errors.count(), 0u);
  if (ets2sReadOut) {
    EXPECT_EQ(ets2sReadOut->status, CommandOutcome::Status::Returned);
    EXPECT_EQ(ets2sReadOut->result, 0) << "no success";
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".x19") << "no image: " << entry.path();
  platform::processMessages();
  EXPECT_TRUE(main->Visible()) << "the edit goes on";
  EXPECT_FALSE(main->EndPending());
  EXPECT_NE(marks(), "");
  EXPECT_EQ(queue->endAsked(), platform::EndAsked::None) << "the next work is not given up";
  main->RequestEnd(false, false);
  const CommandOutcome ended = finish(edit);
  EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(ended.result, 1);
  EXPECT_EQ(marks(), "");
}

INSTANTIATE_TEST_SUITE_P(ReadOuts, CancelTest, ::testing::Values(ReadOut::Menu, ReadOut::Ets2),
                         [](const auto& info) { return std::string(info.param == ReadOut::Menu ? "Menu" : "Ets2"); });

INSTANTIATE_TEST_SUITE_P(
    Roads, EndWhileWorkWaitsTest,
    ::testing::Values(WaitingWork{"MenuReadOutTerminationRequest", Road::MenuReadOut, Asked::TerminationRequest},
                      WaitingWork{"MenuReadOutDesktopClose", Road::MenuReadOut, Asked::DesktopClose},
                      WaitingWork{"MenuReadOutEts2Stop", Road::MenuReadOut, Asked::Ets2Stop},
                      WaitingWork{"DownloadTerminationRequest", Road::Download, Asked::TerminationRequest},
                      WaitingWork{"DownloadEts2Stop", Road::Download, Asked::Ets2Stop}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
