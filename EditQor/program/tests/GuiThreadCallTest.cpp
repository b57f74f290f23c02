// The hand-over of work from a command thread to the GUI thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Ets2TestSupport.h"
#include "GuiThreadCall.h"
#include "MessageQueue.h"
#include "WaitingThread.h"

namespace {

using etsbridge::test::pumpUntil;

// A command's thread that hands the work to the GUI thread and waits there. A test whose check failed lets a caller
// still waiting go as the program's end does, the hand-over closed.
class Caller : public etsbridge::test::WaitingThread {
 public:
  Caller(GuiThreadCall& call, std::function<void()> work)
      : WaitingThread([&call, work = std::move(work)] { return call.Run(work); }, [&call] { call.Close(); }) {}
};

TEST(GuiThreadCallTest, WorkRunsOnTheGuiThreadWhileTheCallerWaits) {
  GuiThreadCall call;
  std::thread::id ranOn;
  Caller caller(call, [&] { ranOn = std::this_thread::get_id(); });
  ASSERT_TRUE(caller.endsInTime());
  EXPECT_TRUE(caller.result());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(GuiThreadCallTest, WorkArrivingWhileAnotherWaitsRunsAfterItNeverInside) {
  GuiThreadCall call;
  std::vector<std::string> order;
  std::optional<Caller> second;
  Caller first(call, [&] {
    order.push_back("first begins");
    second.emplace(call, [&] { order.push_back("second"); });
    // Like a request waiting for ETS2: the GUI thread handles its messages meanwhile.
    pumpUntil([&] { return call.Waiting() == 1; });
    platform::processMessages();
    order.push_back("first ends");
  });
  ASSERT_TRUE(first.endsInTime());
  ASSERT_TRUE(second);
  ASSERT_TRUE(second->endsInTime());
  EXPECT_TRUE(first.result());
  EXPECT_TRUE(second->result());
  EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

// What holds the works (the end of an edit) may run loops inside it: a work
// that arrives meanwhile runs only once the hold has gone, at the loop's next turn.
TEST(GuiThreadCallTest, WorkArrivingUnderAHoldRunsAfterItNeverInside) {
  GuiThreadCall call;
  std::vector<std::string> order;
  std::optional<Caller> caller;
  {
    GuiThreadCall::Hold hold(call);
    {
      GuiThreadCall::Hold inner(call);
      order.push_back("held");
      caller.emplace(call, [&] { order.push_back("work"); });
      ASSERT_TRUE(pumpUntil([&] { return call.Waiting() == 1; }));
      platform::processMessages();
    }
    // The inner hold has gone, the outer one holds still.
    platform::processMessages();
    order.push_back("released");
  }
  ASSERT_TRUE(caller->endsInTime());
  EXPECT_TRUE(caller->result());
  EXPECT_EQ(order, (std::vector<std::string>{"held", "released", "work"}));
}

TEST(GuiThreadCallTest, CloseReleasesWaitingCallersUnrunAndRefusesLaterWork) {
  GuiThreadCall call;
  bool ran = false;
  Caller caller(call, [&] { ran = true; });
  // The GUI thread does not handle its messages; the caller waits until the close.
  const auto patienceEnds = std::chrono::steady_clock::now() + etsbridge::test::kPatience;
  while (call.Waiting() == 0 && std::chrono::steady_clock::now() < patienceEnds) std::this_thread::yield();
  ASSERT_EQ(call.Waiting(), 1u);
  call.Close();
  ASSERT_TRUE(caller.endsInTime());
  EXPECT_FALSE(caller.result());
  platform::processMessages();
  EXPECT_FALSE(ran);
  EXPECT_FALSE(call.Run([&] { ran = true; }));
  EXPECT_FALSE(ran);
}

TEST(GuiThreadCallTest, OnTheGuiThreadWorkRunsAtOnce) {
  GuiThreadCall call;
  int runs = 0;
  EXPECT_TRUE(call.Run([&] {
    EXPECT_TRUE(call.Run([&] { ++runs; }));
    ++runs;
  }));
  EXPECT_EQ(runs, 2);
}

}  // namespace
