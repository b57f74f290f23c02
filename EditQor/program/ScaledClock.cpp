/*
 * Counts time from its own construction at a multiple of the steady clock, and turns scaled
 * deadlines back into steady ones before it waits.
 */
#include "ScaledClock.h"

ScaledClock::ScaledClock(int factor) : factor_(factor < 1 ? 1 : factor), startMs_(steady_.nowMs()) {}

std::int64_t ScaledClock::nowMs() { return (steady_.nowMs() - startMs_) * factor_; }

std::int64_t ScaledClock::realMs(std::int64_t ms) const {
  if (ms <= 0) return 0;
  // Rounds up so that a wait does not end early: at factor 10, 25 ms become 3 real ms, not 2.
  return (ms + factor_ - 1) / factor_;
}

bool ScaledClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                            const std::function<bool()>& ready) {
  const std::int64_t left = deadlineMs - nowMs();
  return steady_.waitUntil(lock, cv, steady_.nowMs() + realMs(left), ready);
}

int ScaledClock::pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) {
  std::optional<std::int64_t> steadyDeadline;
  if (deadlineMs) steadyDeadline = steady_.nowMs() + realMs(*deadlineMs - nowMs());
  return steady_.pollUntil(fds, count, steadyDeadline);
}
