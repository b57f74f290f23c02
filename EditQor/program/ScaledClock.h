#pragma once
// A clock that runs a whole number of times faster than the steady clock, so
// a run of the program can live through its idle times quickly.
#include "Clock.h"

class ScaledClock final : public platform::Clock {
 public:
  explicit ScaledClock(int factor);
  int factor() const { return factor_; }
  std::int64_t nowMs() override;
  bool waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::int64_t deadlineMs,
                 const std::function<bool()>& ready) override;
  int pollUntil(pollfd* fds, std::size_t count, std::optional<std::int64_t> deadlineMs) override;
  // Steady-clock ms that pass while this clock advances by ms (at least 1 for ms > 0).
  std::int64_t realMs(std::int64_t ms) const;

 private:
  int factor_;
  platform::SteadyClock steady_;
  std::int64_t startMs_;
};
