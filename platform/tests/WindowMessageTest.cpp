/*
 * Exercises window messages between threads and the manual clock that waits run on. A window
 * belongs to the thread that made it, and messages to it are handled there. The cross-thread tests
 * therefore follow one pattern: either the test's thread waits for work and processes it while a
 * second thread sends, or the second thread makes a window and runs its own loop until it is told
 * to quit. Tests running on the same thread share that thread's queue, so a message or an end
 * request left behind would reach the next test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "MessageQueue.h"
#include "RegisteredMessages.h"
#include "Window.h"

using namespace platform;

namespace {

struct Seen {
  MessageId message;
  WParam wParam;
  LParam lParam;
  std::thread::id thread;
};

// Logs each message before answering it, so a message whose answer throws is still counted in
// seen. Without an answer function it returns message + wParam: kWmUser + 1 sent with 10 gives
// kWmUser + 11, which shows that both values arrived. The vector has no lock, so it should be read
// on the owner's thread.
class RecordingWindow : public Window {
 public:
  std::vector<Seen> seen;
  std::function<MessageResult(MessageId, WParam, LParam)> answer;

 protected:
  MessageResult windowProc(MessageId message, WParam wParam, LParam lParam) override {
    seen.push_back({message, wParam, lParam, std::this_thread::get_id()});
    return answer ? answer(message, wParam, lParam) : static_cast<MessageResult>(message + wParam);
  }
};

}  // namespace

TEST(WindowMessages, SendOnTheOwnerThreadCallsTheWindowAtOnce) {
  RecordingWindow w;
  EXPECT_EQ(sendMessage(w.handle(), kWmUser + 1, 10, 0), kWmUser + 11);
  ASSERT_EQ(w.seen.size(), 1u);
  EXPECT_EQ(sendMessage(w.handle() + 1, kWmUser, 0, 0), 0) << "no window of that handle";
}

TEST(WindowMessages, SendFromAnotherThreadWaitsUntilTheOwnerHandledIt) {
  RecordingWindow w;
  // No answer in this test is -1, so finding it still there proves that the send has not returned.
  std::atomic<MessageResult> result{-1};
  std::thread sender([&] { result = sendMessage(w.handle(), kWmUser + 2, 5, 0); });
  // This waits with no deadline until the send has arrived. If processMessages ran before that, it
  // would find nothing, and the join would then wait for ever on an unanswered sender.
  MessageQueue::current().waitForWork(std::nullopt, true);
  EXPECT_EQ(result, -1) << "the sender still waits for the owner";
  processMessages();
  sender.join();
  EXPECT_EQ(result, kWmUser + 7);
  ASSERT_EQ(w.seen.size(), 1u);
  EXPECT_EQ(w.seen[0].thread, std::this_thread::get_id());
}

TEST(WindowMessages, AnExceptionOfAWindowReachesTheLoopAndItsSenderIsAnsweredZero) {
  RecordingWindow w;
  w.answer = [](MessageId message, WParam, LParam) -> MessageResult {
    if (message == kWmUser + 1) throw std::runtime_error("Kaputt");
    return 7;
  };
  std::atomic<MessageResult> result{-1};
  std::thread sender([&] { result = sendMessage(w.handle(), kWmUser + 1, 0, 0); });
  MessageQueue::current().waitForWork(std::nullopt, true);
  // Posted once the send is waiting, so the exception thrown for the send leaves this post in the
  // queue for the second processMessages to count as 1.
  ASSERT_TRUE(postMessage(w.handle(), kWmUser + 2, 0, 0));
  EXPECT_THROW(processMessages(), std::runtime_error);
  sender.join();
  EXPECT_EQ(result, 0);
  // The post behind it is handled by the next call.
  EXPECT_EQ(processMessages(), 1);
  ASSERT_EQ(w.seen.size(), 2u);
  EXPECT_EQ(w.seen[1].message, kWmUser + 2);
}

TEST(WindowMessages, PostsWaitForProcessMessagesAndKeepTheirOrderBehindSentOnes) {
  RecordingWindow w;
  ASSERT_TRUE(postMessage(w.handle(), kWmUser + 1, 0, 0));
  ASSERT_TRUE(postMessage(w.handle(), kWmUser + 2, 0, 0));
  EXPECT_TRUE(w.seen.empty());
  std::thread sender([&] { sendMessage(w.handle(), kWmUser + 3, 0, 0); });
  MessageQueue::current().waitForWork(std::nullopt, true);
  processMessages();
  sender.join();
  ASSERT_EQ(w.seen.size(), 3u);
  EXPECT_EQ(w.seen[0].message, kWmUser + 3) << "sent before posted";
  EXPECT_EQ(w.seen[1].message, kWmUser + 1);
  EXPECT_EQ(w.seen[2].message, kWmUser + 2);
}

TEST(WindowMessages, PostsMadeWhileProcessingWaitForTheNextCall) {
  RecordingWindow w;
  // Each handled message posts another, so a call that also took new posts would never return. The
  // count of 1 per call shows that it stops at the posts it found.
  w.answer = [&](MessageId, WParam, LParam) {
    postMessage(w.handle(), kWmUser, 0, 0);
    return 0;
  };
  postMessage(w.handle(), kWmUser, 0, 0);
  EXPECT_EQ(processMessages(), 1);
  EXPECT_EQ(processMessages(), 1);
  // Breaks the chain: the default answer posts nothing, so the third call handles the last post
  // and leaves the queue empty.
  w.answer = nullptr;
  EXPECT_EQ(processMessages(), 1) << "the last post made while processing";
}

TEST(WindowMessages, PostsForOneWindowAreHandledAloneAndTheOthersKeepTheirPlaces) {
  ManualClock clock(1000);
  ClockScope scope(clock);
  auto& queue = MessageQueue::current();
  RecordingWindow mine, other;
  postMessage(other.handle(), kWmUser + 1, 0, 0);
  postMessage(mine.handle(), kWmUser + 2, 0, 0);
  postMessage(other.handle(), kWmUser + 3, 0, 0);
  postMessage(mine.handle(), kWmUser + 4, 0, 0);
  EXPECT_EQ(queue.processMessagesFor(mine.handle()), 2);
  ASSERT_EQ(mine.seen.size(), 2u);
  EXPECT_EQ(mine.seen[0].message, kWmUser + 2);
  EXPECT_EQ(mine.seen[1].message, kWmUser + 4);
  EXPECT_TRUE(other.seen.empty());
  // Nothing is queued for this window any more, so the wait runs to its deadline and moves the
  // clock from 1000 to 2000.
  queue.waitForWorkFor(mine.handle(), 2000);
  EXPECT_EQ(clock.nowMs(), 2000) << "the other window's posts do not end the wait";
  // A wait for any window does count the two posts still queued for the other one, so it returns
  // at once and the clock stays at 2000 instead of reaching 3000.
  queue.waitForWork(3000);
  EXPECT_EQ(clock.nowMs(), 2000);
  processMessages();
  ASSERT_EQ(other.seen.size(), 2u);
  EXPECT_EQ(other.seen[0].message, kWmUser + 1);
  EXPECT_EQ(other.seen[1].message, kWmUser + 3);
}

TEST(WindowMessages, TwoThreadsSendingToEachOtherDoNotLockUp) {
  RecordingWindow mine;
  std::unique_ptr<RecordingWindow> theirs;
  std::shared_ptr<MessageQueue> theirQueue;
  std::atomic<bool> ready{false};
  std::thread other([&] {
    // Made and later reset inside the thread, so that this thread and its loop own the window. The
    // ready flag is set last, which makes the window and queue pointers visible to the test's
    // thread before it uses them.
    theirs = std::make_unique<RecordingWindow>();
    theirs->answer = [&](MessageId, WParam w, LParam) { return sendMessage(mine.handle(), kWmUser, w * 2, 0) + 1; };
    theirQueue = MessageQueue::currentShared();
    ready = true;
    theirQueue->runLoop();
    theirs.reset();
  });
  while (!ready) std::this_thread::yield();
  // The 3 goes to their window, which sends 3 * 2 = 6 back to this thread while it is still
  // waiting here. That inner send answers kWmUser + 6, and their window adds 1.
  EXPECT_EQ(sendMessage(theirs->handle(), kWmUser, 3, 0), kWmUser + 6 + 1);
  ASSERT_EQ(mine.seen.size(), 1u);
  EXPECT_EQ(mine.seen[0].thread, std::this_thread::get_id()) << "handled by its owner while that waited";
  theirQueue->quit();
  other.join();
}

TEST(WindowMessages, AnAnsweredSendLeavesNoWakeToEndTheThreadsNextWaitEarly) {
  // The answer's wake once came a moment after the answer itself; a wait that took back the wake before it
  // came left it to the next wait, which then ended at once with nothing to do.
  ManualClock clock(0);
  ClockScope scope(clock);
  std::unique_ptr<RecordingWindow> theirs;
  std::shared_ptr<MessageQueue> theirQueue;
  std::atomic<bool> ready{false};
  std::thread other([&] {
    theirs = std::make_unique<RecordingWindow>();
    theirQueue = MessageQueue::currentShared();
    ready = true;
    theirQueue->runLoop();
    theirs.reset();
  });
  while (!ready) std::this_thread::yield();
  auto& queue = MessageQueue::current();
  int endedEarly = 0;
  // A leftover wake depends on how the two threads happen to interleave, so a single round would
  // prove little.
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(sendMessage(theirs->handle(), kWmUser, 1, 0), kWmUser + 1);
    const std::int64_t deadline = clock.nowMs() + 10;
    queue.waitForWork(deadline);
    // With nothing to do, a wait moves the clock exactly to its deadline, 10 further on. An
    // earlier time means something else ended it; the remainder is then added so that the round
    // still takes 10.
    if (clock.nowMs() != deadline) {
      ++endedEarly;
      clock.advance(deadline - clock.nowMs());
    }
  }
  EXPECT_EQ(endedEarly, 0) << "waits with nothing to do that ended before their deadline";
  theirQueue->quit();
  other.join();
}

TEST(WindowMessages, CopyDataReachesAWindowOfAnotherThreadIntactAndCannotBePosted) {
  RecordingWindow w;
  std::vector<std::uint8_t> received;
  w.answer = [&](MessageId m, WParam, LParam l) -> MessageResult {
    if (m != kWmCopyData || !l) return 0;
    const auto* block = reinterpret_cast<const CopyData*>(l);
    const auto* p = static_cast<const std::uint8_t*>(block->data);
    // The block and its bytes live on the sender's stack and are sure to last only while the send
    // waits, so they are copied before answering.
    received.assign(p, p + block->size);
    return static_cast<MessageResult>(block->tag);
  };
  std::atomic<MessageResult> result{0};
  std::thread sender([&] {
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x80, 0x7F};
    CopyData block{2101, 4, bytes};
    result = sendMessage(w.handle(), kWmCopyData, 0x1234, reinterpret_cast<LParam>(&block));
  });
  MessageQueue::current().waitForWork(std::nullopt, true);
  processMessages();
  sender.join();
  EXPECT_EQ(result, 2101);
  EXPECT_EQ(received, (std::vector<std::uint8_t>{0x00, 0xFF, 0x80, 0x7F}));
  // A post returns before the window is called, so a pointer in it could outlive its data. The
  // refusal goes by the message number, as the pointer here is 0.
  EXPECT_FALSE(postMessage(w.handle(), kWmCopyData, 0, 0));
}

TEST(WindowMessages, MessagesToAWindowWhoseThreadEndedAnswerZero) {
  // The test holds the window, so the object and its handle outlive the thread that owned it. A
  // living owner would have answered kWmUser + 1.
  std::unique_ptr<RecordingWindow> w;
  std::thread owner([&] { w = std::make_unique<RecordingWindow>(); });
  owner.join();
  EXPECT_EQ(sendMessage(w->handle(), kWmUser, 1, 0), 0);
  EXPECT_FALSE(postMessage(w->handle(), kWmUser, 1, 0));
}

TEST(WindowMessages, QuitFromAnotherThreadEndsTheLoop) {
  // Fetched here because inside the lambda the current queue would be the other thread's. The quit
  // may come before or after the loop starts; both must give 7.
  auto queue = MessageQueue::currentShared();
  std::thread other([&] { queue->quit(7); });
  EXPECT_EQ(queue->runLoop(), 7);
  other.join();
}

TEST(WindowMessages, RegisteredMessagesHaveOneNumberPerNameWhateverItsCase) {
  const MessageId a = registerWindowMessage("WM_USER_FIND_244_ID");
  EXPECT_GE(a, kFirstRegisteredMessage);
  EXPECT_LE(a, kLastRegisteredMessage);
  EXPECT_EQ(registerWindowMessage("wm_user_find_244_id"), a);
  EXPECT_NE(registerWindowMessage("WM_USER_FIND_245_ID"), a);
  // The name comes back in the spelling registered first, although the lower-case one was
  // registered later.
  EXPECT_EQ(registeredMessageName(a), AnsiString("WM_USER_FIND_244_ID"));
  EXPECT_EQ(registerWindowMessage(""), 0u);
  EXPECT_FALSE(registeredMessageName(kWmUser).has_value());
}

TEST(WindowMessages, HandlesDifferInTheirLow16Bits) {
  RecordingWindow a, b, c;
  EXPECT_NE(a.handle() & 0xFFFF, b.handle() & 0xFFFF);
  EXPECT_NE(b.handle() & 0xFFFF, c.handle() & 0xFFFF);
  EXPECT_NE(a.handle(), 0u);
}

// A loop that waits on the manual clock for a deadline it never reaches (its waits end at once, for a reason it
// does not look at) would spin for ever: once the clock has stood still for its patience of real time while it was
// read at a spinning rate, it tells so once and jumps ahead, so that the loop ends; a later such wait is let go the
// same way without a further word. A clock that only stands still, read now and then, tells nothing.
TEST(ManualClock, AWaitThatNeverReachesItsDeadlineIsToldAndLetGoAfterThePatience) {
  // Static so that the handler, a lambda without captures, can reach it; it is cleared because it
  // would keep its content if the test ran again in the same process.
  static std::vector<std::string> told;
  told.clear();
  const ManualClock::StuckHandler previous =
      ManualClock::setStuckHandler([](const char* message) { told.emplace_back(message); });
  ManualClock clock(1000);
  constexpr auto kPatience = std::chrono::milliseconds(200);
  clock.setPatience(kPatience);
  ClockScope scope(clock);
  // Twice the patience of real time, the clock read every tenth of it.
  for (int look = 1; look <= 20; ++look) {
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + kPatience / 10);
    EXPECT_EQ(clock.nowMs(), 1000);
  }
  EXPECT_EQ(told, std::vector<std::string>{}) << "standing still, read now and then";

  const auto queue = MessageQueue::currentShared();
  const MessageQueue::EndScope endScope(*queue);
  // With an end asked for, the waits below return at once without moving the clock, while their
  // loop looks only at the time.
  queue->askEnd(EndAsked::Program);
  for (const int wait : {1, 2}) {
    SCOPED_TRACE(wait);
    // The first deadline is 1000 + 5000 = 6000. Both rounds expect a single message in total: the
    // first round adds it and the second ends silently.
    const std::int64_t deadline = clock.nowMs() + 5000;
    while (clock.nowMs() < deadline) queue->waitForWork(deadline, true, EndAsked::Program);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("the test's clock stood still"), std::string::npos) << told[0];
  }
  // The request would otherwise stay on this thread's queue, and the handler is set for the whole
  // process, so both are put back.
  queue->forgetEnd();
  ManualClock::setStuckHandler(previous);
}

TEST(ManualClock, AWaitWithNothingToDoMovesTimeToItsDeadline) {
  ManualClock clock(1000);
  ClockScope scope(clock);
  processMessages();  // what earlier tests of the process left in the queue
  auto& queue = MessageQueue::current();
  queue.waitForWork(1000 + 10000);
  EXPECT_EQ(clock.nowMs(), 11000);
  EXPECT_EQ(tickCount(), 11000u);
  RecordingWindow w;
  postMessage(w.handle(), kWmUser, 0, 0);
  queue.waitForWork(50000);
  EXPECT_EQ(clock.nowMs(), 11000) << "work was waiting, so no time passed";
  // Handles the post while its window still exists and leaves the queue empty.
  processMessages();
}
