// Each answer ETS2 hears is its own command's. ETS2's return names no
// command: it takes each for the command the program came to first, so the
// answers go out in the order the program did the commands' work, whichever
// command thread comes to its answer first (AnswerOrder). A download to a
// device that is not on the line shows "BCU nicht zu erreichen, bitte prüfen
// Sie die physikalische Adresse." and answers ETS2 0: while the box waits for
// the user, ETS2 gives up waiting for the download and sends a command of
// another kind, which waits for the box; each answer that comes once the box
// is gone belongs to its own command, the download's late one included. The
// stand-in runs in this process; the test's thread is the GUI thread, and the
// box holds it as the user does.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "AnswerOrder.h"
#include "CommandDriver.h"
#include "Ets2TestSupport.h"
#include "ProgramFixture.h"
#include "Prompt.h"
#include "QuietFrame.h"
#include "WaitingThread.h"

namespace {

using ets2sim::CommandOutcome;
using etsbridge::test::pumpUntil;
using etsbridge::test::SharedOutput;

constexpr const char* kUnreachable =
    "BCU nicht zu erreichen, bitte pr\xFC"
    "fen Sie die physikalische Adresse.";

// A frame whose box is up while the held box waits.
class BoxFrame : public qoredit::test::QuietFrame {
 public:
  bool modalWindowOpen() const override { return boxUp; }
  void closeModalWindows() override {}
  bool boxUp = false;
};

// The user at the box: the box of kUnreachable stays up while whileUp runs (the GUI thread serves the loop
// meanwhile, as a modal box's loop does); every other box is answered with its first button.
class HoldingPrompt : public platform::IUserPrompt {
 public:
  explicit HoldingPrompt(BoxFrame& frame) : frame_(frame) {}
  platform::Answer ask(const platform::PromptRequest& request) override {
    texts.push_back(request.text);
    if (request.text == kUnreachable && whileUp) {
      frame_.boxUp = true;
      whileUp();
      frame_.boxUp = false;
    }
    return platform::defaultAnswer(request.buttons);
  }

  std::function<void()> whileUp;
  std::vector<std::string> texts;

 private:
  BoxFrame& frame_;
};

// A command's thread waiting for its turn, which holds the order with it. A test whose check failed lets a thread
// still waiting go the order's own ways, closed and the answer of every earlier place out.
class TurnWait : public etsbridge::test::WaitingThread {
 public:
  TurnWait(const std::shared_ptr<AnswerOrder>& order, std::uint64_t place)
      : WaitingThread(
            [order, place] {
              order->WaitForTurn(place);
              return true;
            },
            [order, place] {
              order->Close();
              for (std::uint64_t earlier = 1; earlier < place; ++earlier) order->Done(earlier);
            }) {}
};

TEST(AnswerOrderTest, AnAnswerGoesOnlyOnceThoseOfEveryEarlierPlaceAreOut) {
  auto order = std::make_shared<AnswerOrder>();
  const std::uint64_t first = order->Take(), second = order->Take(), third = order->Take();
  TurnWait last(order, third);
  ASSERT_TRUE(pumpUntil([&] { return order->Waiting() == 1; }));
  // Done out of their order: the third goes once the first is out too.
  order->Done(second);
  EXPECT_EQ(order->Waiting(), 1u);
  order->Done(first);
  ASSERT_TRUE(last.endsInTime());
  order->Done(third);
  // Its turn there already, a place does not wait.
  TurnWait fourth(order, order->Take());
  ASSERT_TRUE(fourth.endsInTime());
}

TEST(AnswerOrderTest, TheProgramsEndLetsEveryAnswerGo) {
  auto order = std::make_shared<AnswerOrder>();
  order->Take();
  TurnWait waiting(order, order->Take());
  ASSERT_TRUE(pumpUntil([&] { return order->Waiting() == 1; }));
  order->Close();
  ASSERT_TRUE(waiting.endsInTime());
  // Closed, a later place does not wait either.
  TurnWait later(order, order->Take());
  EXPECT_TRUE(later.endsInTime());
}

class LateAnswerTest : public ProgramOnFrameFixture<BoxFrame> {
 protected:
  HoldingPrompt holding{frame};
  platform::PromptScope holdingScope{holding};
};

// Whether the download's thread comes to its answer at once once its work is done, or only after the link's work
// is done too and the link's answer on its way (a loaded machine): held at the program's seam, which the test holds.
enum class DownloadThread { AnswersAtOnce, ComesLate };
void PrintTo(DownloadThread thread, std::ostream* out) {
  *out << (thread == DownloadThread::AnswersAtOnce ? "AnswersAtOnce" : "ComesLate");
}

class LateAnswerRoadTest : public LateAnswerTest, public ::testing::WithParamInterface<DownloadThread> {};

TEST_P(LateAnswerRoadTest, AFailedDownloadsLateAnswerIsItsOwnAndACommandQueuedBehindItsBoxKeepsItsOwn) {
  ASSERT_EQ(command({"create", "1"}).result, 1);
  if (GetParam() == DownloadThread::ComesLate) {
    main->BeforeAnswer = [this, first = std::make_shared<std::atomic<bool>>(true)] {
      if (!first->exchange(false)) return;
      // The download's: it waits until the link's answer waits for its turn, or has gone to ETS2.
      const auto deadline = std::chrono::steady_clock::now() + etsbridge::test::kPatience;
      while (main->AnswersWaiting() == 0 && standIn->answersOwed() == 2 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
  }
  SharedOutput printed;
  std::ostream out(&printed);
  // ETS2 waits briefly for the download, as long as a loaded machine needs for the rest.
  ets2sim::CommandDriver brief(*standIn, out, 200);
  auto download = std::async(std::launch::async, [&] { return brief.run({"download", "1", "address=0x1105"}); });
  const auto ready = [](const auto& f) { return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready; };
  std::future<CommandOutcome> link;
  holding.whileUp = [&] {
    // ETS2 gives up waiting for the download, and goes on with a link of device 1, which waits for the box.
    ASSERT_TRUE(pumpUntil([&] { return ready(download); }));
    link = send({"link", "1", "81", "1003"});
    ASSERT_TRUE(pumpUntil([&] { return standIn->answersOwed() == 2; })) << "the link is taken";
    ASSERT_TRUE(pumpUntil([&] { return main->CommandsWaiting() == 1; })) << "the link waits for the box";
  };
  ASSERT_TRUE(pumpUntil([&] { return ready(download); }));
  EXPECT_EQ(std::count(holding.texts.begin(), holding.texts.end(), kUnreachable), 1)
      << ::testing::PrintToString(holding.texts);
  EXPECT_FALSE(download.get());
  ASSERT_TRUE(link.valid());
  const CommandOutcome linked = finish(link);
  EXPECT_EQ(linked.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(linked.result, 1) << "the link took the download's answer";
  ASSERT_TRUE(pumpUntil([&] { return printed.text().find("download (1501): late answer") != std::string::npos; }))
      << printed.text();
  EXPECT_EQ(printed.text(),
            "download (1501): no answer within 200 ms\n"
            "download (1501): late answer: return 0\n");
}

INSTANTIATE_TEST_SUITE_P(Threads, LateAnswerRoadTest,
                         ::testing::Values(DownloadThread::AnswersAtOnce, DownloadThread::ComesLate),
                         [](const auto& info) {
                           return info.param == DownloadThread::AnswersAtOnce ? "DownloadAnswersAtOnce"
                                                                              : "DownloadComesLate";
                         });

}  // namespace
