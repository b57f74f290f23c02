#pragma once
// The demo's wait: runs this thread's messages until ready() holds or the
// demo's patience runs out.
#include <cstdint>
#include <functional>

#include "Clock.h"
#include "MessageQueue.h"

namespace qordemo {

// The longest any step waits for the event it needs (a connection, a window, an answer). Each wait ends as soon
// as its event comes, so the cap is reached only when a step fails; it is generous because a busy or slow machine
// takes many times the usual time.
inline constexpr std::int64_t kPatienceMs = 120000;

inline bool pumpUntil(const std::function<bool()>& ready) {
  auto& queue = platform::MessageQueue::current();
  platform::SteadyClock clock;
  platform::ClockScope scope(clock);
  const auto deadline = clock.nowMs() + kPatienceMs;
  for (;;) {
    queue.processMessages();
    if (ready()) return true;
    if (clock.nowMs() >= deadline) return false;
    queue.waitForWork(clock.nowMs() + 50);
  }
}

}  // namespace qordemo
