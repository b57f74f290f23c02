/*
 * Runs timers without threads of its own: each timer enters itself in its list and leaves it on
 * destruction, so the list must outlive it. The owner of the list waits for DueInMs and then calls
 * FireDue, which runs the handlers.
 */
#include "TTimer.h"

#include <algorithm>

#include "Clock.h"

TTimer::TTimer(TTimerList& list, int intervalMs, bool enabled) : list_(list), interval_(intervalMs), enabled_(enabled) {
  list_.timers_.push_back(this);
  Restart();
}

TTimer::~TTimer() { std::erase(list_.timers_, this); }

void TTimer::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::SetInterval(int intervalMs) {
  if (interval_ == intervalMs) return;
  interval_ = intervalMs;
  Restart();
}

void TTimer::Restart() { startMs_ = list_.clock_.nowMs(); }

void TTimer::SetDueAt(std::int64_t clockMs) { startMs_ = clockMs - interval_; }

std::optional<std::int64_t> TTimer::DueAt() const {
  // A disabled timer, or one whose interval is not positive, is never due.
  if (!enabled_ || interval_ <= 0) return std::nullopt;
  return startMs_ + interval_;
}

std::optional<std::int64_t> TTimerList::DueInMs() const {
  std::optional<std::int64_t> next;
  for (const TTimer* t : timers_) {
    if (auto due = t->DueAt()) next = next ? std::min(*next, *due) : *due;
  }
  if (!next) return std::nullopt;
  return std::max<std::int64_t>(0, *next - clock_.nowMs());
}

int TTimerList::FireDue() {
  const std::int64_t now = clock_.nowMs();
  // Collected first, because handlers may change timers_.
  std::vector<TTimer*> due;
  for (TTimer* t : timers_) {
    if (auto at = t->DueAt(); at && *at <= now) due.push_back(t);
  }
  int fired = 0;
  for (TTimer* t : due) {
    // An earlier handler may have stopped, changed or destroyed this timer.
    if (std::find(timers_.begin(), timers_.end(), t) == timers_.end()) continue;
    auto at = t->DueAt();
    if (!at || *at > now) continue;
    // Counts on from now, so missed periods are not made up: with 100 ms, a call at 350 fires once
    // and the next is due at 450.
    t->startMs_ = now;
    ++fired;
    if (t->OnTimer) t->OnTimer();
  }
  return fired;
}
