#pragma once
// Time for waits and tick counts. The process has one current clock, the
// steady clock unless a test puts a ManualClock in place with ClockScope.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

struct pollfd;

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::int64_t nowMs() = 0;
  // Waits on cv (lock held) until ready() or until the clock reaches
  // deadlineMs; answers ready(). Every change that makes ready() true
  // notifies cv.
  virtual bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                         const std::function<bool()>& ready) = 0;
  // Waits until one of the descriptors is ready or the clock reaches
  // deadlineMs (none: no limit); answers poll()'s count, 0 once the deadline
  // has passed with none ready. A signal does not end the wait. This one
  // takes the clock's milliseconds for real ones.
  virtual int pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs);
};

class SteadyClock final : public Clock {
 public:
  std::int64_t nowMs() override;
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                 const std::function<bool()>& ready) override;
};

// Time stands still until advanced. A wait that finds nothing to do moves the
// clock straight to its deadline, so a time-out takes no real time. A wait on
// descriptors is a wait for another thread or process, whose answer takes
// real time: it ends when a descriptor is ready or once advance() (from any
// thread) has moved the clock to its deadline.
//
// A loop that waits on this clock for a deadline it never reaches (a wait that
// ends at once for a reason the loop does not look at) would spin for ever.
// Once the clock has stood still for its patience of real time while it was
// read or waited on at a spinning rate, the clock says so through the stuck
// handler (a test's failure) and jumps a day ahead, so that every wait for a
// deadline ends; each later such wait is let go the same way after a second,
// and a loop that waits for no deadline at all ends the process after
// kStuckLimit jumps.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0);
  std::int64_t nowMs() override;
  void advance(std::int64_t ms);
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                 const std::function<bool()>& ready) override;
  int pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) override;

  // Real time the clock may stand still while it is read at a spinning rate (30 s unless set).
  void setPatience(std::chrono::milliseconds patience) { patienceMs_ = patience.count(); }
  // What is told when a clock is stuck, for the process's clocks; null: the standard error. Answers the one before.
  using StuckHandler = void (*)(const char* message);
  static StuckHandler setStuckHandler(StuckHandler handler);
  // Reads and waits without a move that count as a spin.
  static constexpr std::uint64_t kSpinLooks = 200'000;
  // How far a stuck clock jumps.
  static constexpr std::int64_t kStuckJumpMs = 24LL * 3600 * 1000;
  static constexpr int kStuckLimit = 20;

 private:
  void moved();
  void looked();
  std::atomic<std::int64_t> now_;
  // One event descriptor for each wait on descriptors; advance() writes them all.
  std::mutex pollersMutex_;
  std::vector<int> pollers_;
  // Since when (steady clock, ms) the clock stands still, and how often it was read or waited on since.
  std::atomic<std::int64_t> stillSinceMs_;
  std::atomic<std::uint64_t> looks_{0};
  std::atomic<std::int64_t> patienceMs_{30'000};
  std::atomic<int> stuck_{0};
};

Clock& currentClock();
// Replaces the current clock (null restores the steady one); answers the previous one.
Clock* setCurrentClock(Clock* clock);
// The current clock's milliseconds in 32 bits, wrapping as GetTickCount does.
std::uint32_t tickCount();

class ClockScope {
 public:
  explicit ClockScope(Clock& clock) : previous_(setCurrentClock(&clock)) {}
  ~ClockScope() { setCurrentClock(previous_); }
  ClockScope(const ClockScope&) = delete;
  ClockScope& operator=(const ClockScope&) = delete;

 private:
  Clock* previous_;
};

}  // namespace platform
