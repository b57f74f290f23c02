#pragma once
// Timers of the program's message loop, as the class library's timer works:
// enabled with an interval in ms, OnTimer fires every interval on the loop's
// thread, and a timer of interval 0 never fires. Setting the interval or
// enabling restarts the count. Time comes from the timer list's clock, so
// tests and a scaled run decide how fast it passes.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class Clock;
}

class TTimer;

class TTimerList {
 public:
  explicit TTimerList(platform::Clock& clock) : clock_(clock) {}
  TTimerList(const TTimerList&) = delete;
  TTimerList& operator=(const TTimerList&) = delete;

  platform::Clock& clock() const { return clock_; }
  // Clock ms until the next timer is due (0 when one is due now); none when no timer runs.
  std::optional<std::int64_t> DueInMs() const;
  // Fires each timer that is due, once; answers how many fired.
  int FireDue();

 private:
  friend class TTimer;
  platform::Clock& clock_;
  std::vector<TTimer*> timers_;
};

class TTimer {
 public:
  TTimer(TTimerList& list, int intervalMs, bool enabled);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  int Interval() const { return interval_; }
  void SetEnabled(bool enabled);
  void SetInterval(int intervalMs);
  // Clock ms at which it fires next; none while it cannot fire.
  std::optional<std::int64_t> DueAt() const;
  // The next firing comes at that clock time, at the next look when it has
  // passed; the interval stays, and the firings after it count from it.
  void SetDueAt(std::int64_t clockMs);

  std::function<void()> OnTimer;

 private:
  friend class TTimerList;
  void Restart();

  TTimerList& list_;
  int interval_;
  bool enabled_;
  std::int64_t startMs_ = 0;
};
