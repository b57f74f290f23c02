#pragma once
// The demo's wait: runs this thread's messages until ready() holds or its
// patience runs out.
#include <cstdint>
#include <functional>

#include "Clock.h"
#include "MessageQueue.h"

namespace qordemo {

inline constexpr std::int64_t kPatienceMs = 10000;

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
