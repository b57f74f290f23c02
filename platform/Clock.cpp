/*
 * Supplies the process's replaceable clock in two kinds: one follows real time, the other moves by
 * hand for tests. Reads and waits on a ManualClock go through looked(), which counts them until
 * moved() resets the count, and so notices a loop that spins on a still clock. Its waitUntil()
 * moves the time itself, while its pollUntil() sleeps until a descriptor is ready or advance()
 * wakes it through an event descriptor.
 */
#include "Clock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

SteadyClock& steadyClock() {
  static SteadyClock clock;
  return clock;
}

std::atomic<Clock*>& current() {
  static std::atomic<Clock*> clock{nullptr};
  return clock;
}

}  // namespace

std::int64_t SteadyClock::nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SteadyClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                            const std::function<bool()>& ready) {
  // nowMs() counts from this same epoch, so a deadline in its milliseconds turns back into a time
  // point without an offset.
  const auto deadline = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs));
  return cv.wait_until(lock, deadline, ready);
}

namespace {

std::atomic<ManualClock::StuckHandler> stuckHandler{nullptr};

std::int64_t steadyMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ManualClock::ManualClock(std::int64_t startMs) : now_(startMs), stillSinceMs_(steadyMs()) {}

ManualClock::StuckHandler ManualClock::setStuckHandler(StuckHandler handler) { return stuckHandler.exchange(handler); }

void ManualClock::moved() {
  looks_ = 0;
  stillSinceMs_ = steadyMs();
}

void ManualClock::looked() {
  // Real time is first compared at look 200,704, the first multiple of 4096 that is not below
  // kSpinLooks.
  const std::uint64_t looks = ++looks_;
  // The real clock is read seldom: a spin reads this clock millions of times.
  if (looks < kSpinLooks || looks % 4096 != 0) return;
  // Once a wait was found stuck, the test has failed: a later one is let go after a moment, so that the test ends
  // soon after its report.
  const int before = stuck_.load();
  // With the default patience the first stuck wait gets 30,000 ms and later ones 1,000; a patience
  // set below 1,000 holds for all.
  const std::int64_t patience = before == 0 ? patienceMs_.load() : std::min<std::int64_t>(patienceMs_.load(), 1000);
  const std::int64_t still = steadyMs() - stillSinceMs_.load();
  if (still < patience) return;
  const int times = ++stuck_;
  const std::string message = "the test's clock stood still for " + std::to_string(still / 1000) +
                              " s of real time while it was read " + std::to_string(looks) +
                              " times: a wait on it never ends (it waits for a deadline the clock never reaches)";
  auto* handler = stuckHandler.load();
  // Jumps 1 to 20 let the program go on; the 21st stuck wait aborts it.
  if (times > kStuckLimit) {
    std::fprintf(stderr, "ManualClock: %s; stuck %d times, the test program ends\n", message.c_str(), times);
    std::abort();
  }
  if (times == 1) {
    if (handler)
      handler((message + "; the clock jumps a day ahead at each such wait").c_str());
    else
      std::fprintf(stderr, "ManualClock: %s\n", message.c_str());
  }
  // The jump also calls moved(), so the count and the patience start afresh, and it wakes the
  // waits on descriptors.
  advance(kStuckJumpMs);
}

std::int64_t ManualClock::nowMs() {
  // Looked at first, so that a jump made here already shows in the time answered.
  looked();
  return now_.load();
}

bool ManualClock::waitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, std::int64_t deadlineMs,
                            const std::function<bool()>& ready) {
  looked();
  if (ready()) return true;
  std::int64_t now = now_.load();
  // Raises the clock to the deadline but never lowers it. From 100 with deadline 250 it becomes
  // 250; if another thread sets 300 meanwhile, the failed exchange reloads now and the loop ends.
  // After a successful exchange now still holds the old time, which is how the next test knows
  // that this call made the move.
  while (now < deadlineMs && !now_.compare_exchange_weak(now, deadlineMs)) {
  }
  if (now < deadlineMs) moved();
  return ready();
}

int Clock::pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) {
  for (;;) {
    int timeout = -1;
    if (deadlineMs) {
      // Worked out anew each round, so a signal does not lengthen the wait. A passed deadline
      // gives 0, a single look; one beyond INT_MAX is waited for in several rounds.
      const std::int64_t left = *deadlineMs - nowMs();
      timeout = static_cast<int>(std::clamp<std::int64_t>(left, 0, INT_MAX));
    }
    const int ready = ::poll(fds, static_cast<nfds_t>(count), timeout);
    if (ready < 0 && errno == EINTR) continue;
    // poll() may end a little early by its own rounding: the clock decides.
    if (ready == 0 && timeout > 0) continue;
    return ready;
  }
}

void ManualClock::advance(std::int64_t ms) {
  // The time changes before the descriptors are written, so a woken pollUntil() reads the new
  // time.
  now_.fetch_add(ms);
  if (ms != 0) moved();
  std::lock_guard lock(pollersMutex_);
  const std::uint64_t one = 1;
  for (int fd : pollers_) [[maybe_unused]] const ssize_t written = ::write(fd, &one, sizeof one);
}

int ManualClock::pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) {
  looked();
  const int advanced = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (advanced < 0) return -1;
  {
    std::lock_guard lock(pollersMutex_);
    pollers_.push_back(advanced);
  }
  // The wait runs on a copy with the event descriptor as its last entry; the caller's array gets
  // just its own revents back at the end.
  std::vector<pollfd> all(fds, fds + count);
  all.push_back({advanced, POLLIN, 0});
  int ready = 0;
  for (;;) {
    // Registered before the clock is read: an advance() after the look is not missed.
    const bool late = deadlineMs && now_.load() >= *deadlineMs;
    // Even when the deadline has passed, poll() looks once with time-out 0, so descriptors that
    // are ready by then are still reported.
    const int got = ::poll(all.data(), static_cast<nfds_t>(all.size()), late ? 0 : -1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      ready = -1;
      break;
    }
    if (all.back().revents != 0) {
      std::uint64_t drained = 0;
      // Reading sets the event counter back to zero; otherwise the next poll() would return at
      // once and the loop would spin.
      [[maybe_unused]] const ssize_t read = ::read(advanced, &drained, sizeof drained);
    }
    // The clock's own descriptor does not count: got 2 with it signalled means 1 for the caller.
    // If it alone woke the wait, the loop reads the clock again.
    ready = got - (all.back().revents != 0 ? 1 : 0);
    if (ready > 0 || late) break;
  }
  {
    std::lock_guard lock(pollersMutex_);
    // Taken off the list before it is closed, so advance() cannot write to a descriptor number
    // that the system has given out again.
    pollers_.erase(std::find(pollers_.begin(), pollers_.end(), advanced));
  }
  ::close(advanced);
  for (std::size_t i = 0; i < count; ++i) fds[i].revents = all[i].revents;
  return ready;
}

Clock& currentClock() {
  Clock* clock = current().load();
  return clock ? *clock : steadyClock();
}

Clock* setCurrentClock(Clock* clock) { return current().exchange(clock); }

// Keeps the low 32 bits: 4,294,967,301 ms gives 5. Unsigned subtraction of two ticks stays right
// across one wrap.
std::uint32_t tickCount() { return static_cast<std::uint32_t>(currentClock().nowMs()); }

}  // namespace platform
