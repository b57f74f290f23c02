// The end of a thread's work, asked from any thread: a wait that ends at the
// end ends at once, also when the end comes while it blocks, and a wait that
// does not end at it goes on; the end that runs is not given up, and a Work
// it answered is forgotten after it.
#include <gtest/gtest.h>
#include <poll.h>

#include <functional>
#include <thread>
#include <utility>

#include "Clock.h"
#include "MessageQueue.h"
#include "PendingResult.h"
#include "Window.h"

using namespace platform;

namespace {

// Far enough that only a lost wake-up reaches it; then the failing row reports within it.
constexpr std::int64_t kFarMs = 20000;

// Real time, but the first wait that blocks (on the queue's condition or on
// its descriptors) first starts the hook on a thread of its own. The hook
// asks the end: on the queue's condition it gets the queue's lock only once
// the waiter blocks, so the end comes while the wait blocks, every run.
class EndInTheWaitClock : public Clock {
 public:
  ~EndInTheWaitClock() override { joinAsker(); }
  void joinAsker() {
    if (asker_.joinable()) asker_.join();
  }

  std::function<void()> hook;
  // Whether the last blocking wait ended before its deadline.
  bool endedEarly = false;

  std::int64_t nowMs() override { return steady_.nowMs(); }
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                 const std::function<bool()>& ready) override {
    startHook();
    endedEarly = steady_.waitUntil(lock, cv, deadlineMs, ready);
    return endedEarly;
  }
  int pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) override {
    startHook();
    const int ready = steady_.pollUntil(fds, count, deadlineMs);
    endedEarly = ready > 0;
    return ready;
  }

 private:
  void startHook() {
    if (auto h = std::exchange(hook, nullptr)) asker_ = std::thread(std::move(h));
  }
  SteadyClock steady_;
  std::thread asker_;
};

class QuietWindow : public Window {
 protected:
  MessageResult windowProc(MessageId, WParam, LParam) override { return 0; }
};

// Nothing left on the thread's queue (an earlier test's message, a wake) ends a wait but the end.
void settle(MessageQueue& queue) {
  queue.processMessages();
  queue.consumeWake();
}

const char* name(EndAsked end) {
  switch (end) {
    case EndAsked::None:
      return "none";
    case EndAsked::Work:
      return "the work's";
    case EndAsked::Program:
      return "the program's";
  }
  return "?";
}

}  // namespace

TEST(EndOfWork, AWaitThatEndsAtTheEndEndsWhenAnotherThreadAsksWhileItBlocks) {
  const MessageQueue::EndScope endScope(MessageQueue::current());
  EndInTheWaitClock clock;
  const ClockScope scope(clock);
  auto queue = MessageQueue::currentShared();
  const QuietWindow window;
  const struct {
    const char* wait;
    EndAsked asked;
    std::function<void(std::int64_t deadline)> run;
  } rows[] = {
      {"a wait for work", EndAsked::Work, [&](auto d) { queue->waitForWork(d, false, EndAsked::Work); }},
      {"a wait for sent messages", EndAsked::Work, [&](auto d) { queue->waitForWork(d, true, EndAsked::Work); }},
      {"a wait for one window's messages", EndAsked::Work,
       [&](auto d) { queue->waitForWorkFor(window.handle(), d, EndAsked::Work); }},
      {"a wait for work or a descriptor", EndAsked::Work,
       [&](auto d) { queue->waitForWorkOrReadable(-1, true, d, EndAsked::Work); }},
      {"a wait for the program's end", EndAsked::Program,
       [&](auto d) { queue->waitForWork(d, false, EndAsked::Program); }},
      {"the wait for a send's result", EndAsked::Program,
       [&](auto d) {
         PendingResult result;
         EXPECT_EQ(result.waitUntil(d), std::nullopt) << "no result came";
       }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.wait);
    queue->forgetEnd();
    settle(*queue);
    clock.endedEarly = false;
    clock.hook = [queue, end = row.asked] { queue->askEnd(end); };
    row.run(clock.nowMs() + kFarMs);
    clock.joinAsker();
    ASSERT_TRUE(clock.endedEarly) << "the end, asked while the wait blocked, ended it";
    EXPECT_EQ(queue->endAsked(), row.asked);
  }
}

// Asked on the same thread before the wait (as the work's own message handler
// asks it): on a manual clock a wait that ends at the end takes no time, and
// one that does not end at it lasts to its deadline.
TEST(EndOfWork, AWaitEndsForAnEndOfAtLeastItsOwn) {
  const MessageQueue::EndScope endScope(MessageQueue::current());
  ManualClock clock(1000);
  const ClockScope scope(clock);
  MessageQueue& queue = MessageQueue::current();
  for (const EndAsked asked : {EndAsked::None, EndAsked::Work, EndAsked::Program}) {
    for (const EndAsked endsAt : {EndAsked::None, EndAsked::Work, EndAsked::Program}) {
      SCOPED_TRACE(std::string(name(asked)) + " end asked, a wait that ends at " + name(endsAt));
      queue.forgetEnd();
      settle(queue);
      queue.askEnd(asked);
      const std::int64_t start = clock.nowMs();
      queue.waitForWork(start + 500, false, endsAt);
      const bool ends = asked != EndAsked::None && endsAt != EndAsked::None && asked >= endsAt;
      EXPECT_EQ(clock.nowMs() - start, ends ? 0 : 500);
    }
  }
}

// What the end asked is, before, while and after the end that answers it
// runs: a lesser end never replaces a greater one, the end that runs sees
// none (its own steps are not given up), and afterwards the work's end it
// answered is forgotten while the program's end stays, until the program's
// life on the thread is over.
TEST(EndOfWork, TheEndThatRunsSeesNoneAndForgetsTheWorksEndItAnswered) {
  const MessageQueue::EndScope endScope(MessageQueue::current());
  MessageQueue& queue = MessageQueue::current();
  const struct {
    const char* what;
    EndAsked before;
    EndAsked meanwhile;  // asked while the end runs
    EndAsked after;
  } rows[] = {
      {"the work's end, answered", EndAsked::Work, EndAsked::None, EndAsked::None},
      {"the work's end asked again while the end runs", EndAsked::Work, EndAsked::Work, EndAsked::None},
      {"the program's end asked while the end runs (ETS2's stop)", EndAsked::Work, EndAsked::Program,
       EndAsked::Program},
      {"the program's end, then the work's", EndAsked::Program, EndAsked::Work, EndAsked::Program},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    queue.forgetEnd();
    queue.askEnd(row.before);
    EXPECT_EQ(queue.endAsked(), row.before);
    {
      const MessageQueue::EndRuns runs(queue);
      EXPECT_EQ(queue.endAsked(), EndAsked::None);
      // From another thread, as a signal's watch asks it.
      std::thread([&] { queue.askEnd(row.meanwhile); }).join();
      EXPECT_EQ(queue.endAsked(), EndAsked::None);
    }
    EXPECT_EQ(queue.endAsked(), row.after);
  }
  // A program's life on the thread begins with no end asked, and its end does not outlive it.
  queue.askEnd(EndAsked::Program);
  {
    const MessageQueue::EndScope program(queue);
    EXPECT_EQ(queue.endAsked(), EndAsked::None);
    queue.askEnd(EndAsked::Program);
  }
  EXPECT_EQ(queue.endAsked(), EndAsked::None);
}

// A window's thread is asked through the window's handle, from any thread; a
// handle no window has asks nobody.
TEST(EndOfWork, TheThreadOfAWindowIsAskedThroughItsHandle) {
  const MessageQueue::EndScope endScope(MessageQueue::current());
  const QuietWindow window;
  bool asked = false;
  std::thread([&] { asked = askEndOf(window.handle(), EndAsked::Work); }).join();
  EXPECT_TRUE(asked);
  EXPECT_EQ(MessageQueue::current().endAsked(), EndAsked::Work);
  EXPECT_FALSE(askEndOf(0, EndAsked::Program));
  EXPECT_EQ(MessageQueue::current().endAsked(), EndAsked::Work);
}
