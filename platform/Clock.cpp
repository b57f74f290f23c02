#include "Clock.h"

#include <chrono>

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
  const auto deadline = std::chrono::steady_clock::time_point(std::chrono::milliseconds(deadlineMs));
  return cv.wait_until(lock, deadline, ready);
}

bool ManualClock::waitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, std::int64_t deadlineMs,
                            const std::function<bool()>& ready) {
  if (ready()) return true;
  std::int64_t now = now_.load();
  while (now < deadlineMs && !now_.compare_exchange_weak(now, deadlineMs)) {
  }
  return ready();
}

Clock& currentClock() {
  Clock* clock = current().load();
  return clock ? *clock : steadyClock();
}

Clock* setCurrentClock(Clock* clock) { return current().exchange(clock); }

std::uint32_t tickCount() { return static_cast<std::uint32_t>(currentClock().nowMs()); }

}  // namespace platform
