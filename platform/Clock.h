#pragma once
// Time for waits and tick counts. The process has one current clock, the
// steady clock unless a test puts a ManualClock in place with ClockScope.
#include <atomic>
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
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t startMs = 0) : now_(startMs) {}
  std::int64_t nowMs() override { return now_.load(); }
  void advance(std::int64_t ms);
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                 const std::function<bool()>& ready) override;
  int pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) override;

 private:
  std::atomic<std::int64_t> now_;
  // One event descriptor for each wait on descriptors; advance() writes them all.
  std::mutex pollersMutex_;
  std::vector<int> pollers_;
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
