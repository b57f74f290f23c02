// The hand-over of work from a command thread to the GUI thread.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Ets2TestSupport.h"
#include "GuiThreadCall.h"
#include "MessageQueue.h"

namespace {

using etsbridge::test::pumpUntil;

TEST(GuiThreadCallTest, WorkRunsOnTheGuiThreadWhileTheCallerWaits) {
  GuiThreadCall call;
  std::thread::id ranOn;
  auto caller = std::async(std::launch::async, [&] { return call.Run([&] { ranOn = std::this_thread::get_id(); }); });
  ASSERT_TRUE(pumpUntil([&] { return caller.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(caller.get());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(GuiThreadCallTest, WorkArrivingWhileAnotherWaitsRunsAfterItNeverInside) {
  GuiThreadCall call;
  std::mutex m;
  std::vector<std::string> order;
  auto log = [&](const std::string& s) {
    std::lock_guard<std::mutex> lock(m);
    order.push_back(s);
  };
  std::future<bool> second;
  auto first = std::async(std::launch::async, [&] {
    return call.Run([&] {
      log("first begins");
      second = std::async(std::launch::async, [&] { return call.Run([&] { log("second"); }); });
      // Like a request waiting for ETS2: the GUI thread handles its messages meanwhile.
      pumpUntil([&] { return call.Waiting() == 1; });
      platform::processMessages();
      log("first ends");
    });
  });
  ASSERT_TRUE(pumpUntil([&] {
    return first.wait_for(std::chrono::seconds(0)) == std::future_status::ready && second.valid() &&
           second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }));
  EXPECT_TRUE(first.get());
  EXPECT_TRUE(second.get());
  EXPECT_EQ(order, (std::vector<std::string>{"first begins", "first ends", "second"}));
}

// What holds the works (the end of an edit) may run loops inside it: a work
// that arrives meanwhile runs only once the hold has gone, at the loop's next turn.
TEST(GuiThreadCallTest, WorkArrivingUnderAHoldRunsAfterItNeverInside) {
  GuiThreadCall call;
  std::vector<std::string> order;
  std::future<bool> caller;
  {
    GuiThreadCall::Hold hold(call);
    {
      GuiThreadCall::Hold inner(call);
      order.push_back("held");
      caller = std::async(std::launch::async, [&] { return call.Run([&] { order.push_back("work"); }); });
      ASSERT_TRUE(pumpUntil([&] { return call.Waiting() == 1; }));
      platform::processMessages();
    }
    // The inner hold has gone, the outer one holds still.
    platform::processMessages();
    order.push_back("released");
  }
  ASSERT_TRUE(pumpUntil([&] { return caller.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_TRUE(caller.get());
  EXPECT_EQ(order, (std::vector<std::string>{"held", "released", "work"}));
}

TEST(GuiThreadCallTest, CloseReleasesWaitingCallersUnrunAndRefusesLaterWork) {
  GuiThreadCall call;
  bool ran = false;
  auto caller = std::async(std::launch::async, [&] { return call.Run([&] { ran = true; }); });
  // The GUI thread does not handle its messages; the caller waits until the close.
  while (call.Waiting() == 0) std::this_thread::yield();
  call.Close();
  EXPECT_FALSE(caller.get());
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
