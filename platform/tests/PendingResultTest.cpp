// The wait for a send's result ends however the result arrives, also when it
// arrives after the waiter's last look and before its poll().
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <functional>
#include <thread>

#include "Clock.h"
#include "MessageQueue.h"
#include "PendingResult.h"
#include "Window.h"

using namespace platform;

namespace {

// Real time, but each wait on descriptors first lets the hook make work
// arrive (the waiter has looked at everything and is about to poll), then
// only looks whether a descriptor is ready. A wake-up that is not readable
// there would be lost: the wait would block for good.
class LateArrivalClock : public Clock {
 public:
  std::function<void()> hook;
  int polls = 0;
  int readyAtOnce = 0;

  std::int64_t nowMs() override { return steady_.nowMs(); }
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                 const std::function<bool()>& ready) override {
    return steady_.waitUntil(lock, cv, deadlineMs, ready);
  }
  int pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t>) override {
    ++polls;
    if (auto h = std::exchange(hook, nullptr)) h();
    const int ready = ::poll(fds, static_cast<nfds_t>(count), 0);
    if (ready > 0) ++readyAtOnce;
    return ready;
  }

 private:
  SteadyClock steady_;
};

// Runs f on a thread of its own and waits for it: work from another thread, done when this returns.
void fromAnotherThread(const std::function<void()>& f) { std::thread(f).join(); }

class CompletingWindow : public Window {
 public:
  std::shared_ptr<PendingResult> pending;

 protected:
  MessageResult windowProc(MessageId, WParam, LParam lParam) override {
    pending->complete(static_cast<MessageResult>(lParam));
    return 1;
  }
};

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() { EXPECT_EQ(::pipe2(fds, O_NONBLOCK), 0); }
  ~Pipe() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
};

}  // namespace

TEST(PendingResult, AResultArrivingBetweenTheLastLookAndThePollEndsTheWait) {
  LateArrivalClock clock;
  ClockScope scope(clock);
  CompletingWindow window;  // this thread's
  Pipe socket;              // stands for the socket the waiter may read itself
  const struct {
    const char* how;
    bool waiterReads;  // false: another thread reads (kOtherReader)
    std::function<void(std::shared_ptr<PendingResult>)> arrive;
  } cases[] = {
      {"completed by the reader thread", false, [](auto p) { fromAnotherThread([p] { p->complete(7); }); }},
      {"completed by the reader thread while the waiter may read", true,
       [](auto p) { fromAnotherThread([p] { p->complete(7); }); }},
      {"a message sent to the waiter completes it", false,
       [&](auto) { fromAnotherThread([&] { sendMessageCallback(window.handle(), kWmUser, 0, 7, nullptr); }); }},
      {"bytes on the socket the waiter reads", true, [&](auto) { ASSERT_EQ(::write(socket.fds[1], "r", 1), 1); }},
  };
  for (const auto& c : cases) {
    auto pending = std::make_shared<PendingResult>();
    window.pending = pending;
    clock.polls = clock.readyAtOnce = 0;
    clock.hook = [&] { c.arrive(pending); };
    auto readArrived = [&]() -> int {
      char byte;
      if (c.waiterReads && ::read(socket.fds[0], &byte, 1) == 1) {
        pending->complete(7);
        return PendingResult::kProgress;
      }
      return c.waiterReads ? socket.fds[0] : PendingResult::kOtherReader;
    };
    // The deadline only keeps a lost wake-up from hanging the test.
    EXPECT_EQ(pending->waitUntil(clock.nowMs() + 5000, readArrived), 7) << c.how;
    EXPECT_EQ(clock.polls, 1) << c.how;
    EXPECT_EQ(clock.readyAtOnce, 1) << c.how << ": the arrival was readable at once";
  }
}

TEST(PendingResult, AWaitWithADeadlineGivesUpWhenAnotherThreadMovesTheClockThere) {
  ManualClock clock(100);
  ClockScope scope(clock);
  auto pending = std::make_shared<PendingResult>();
  std::thread mover([&] { clock.advance(250); });
  EXPECT_EQ(pending->waitUntil(350), std::nullopt);
  mover.join();
  EXPECT_EQ(clock.nowMs(), 350);
  // A result that is there counts, even at the deadline.
  pending->complete(9);
  EXPECT_EQ(pending->waitUntil(350), 9);
}
