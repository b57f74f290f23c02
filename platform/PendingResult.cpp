#include "PendingResult.h"

#include "Clock.h"
#include "MessageQueue.h"

namespace platform {

PendingResult::PendingResult() : waiter_(MessageQueue::currentShared()) {}

void PendingResult::complete(MessageResult result) {
  result_ = result;
  // Done and woken at once: the waiter that sees done_ takes back this wake with its consumeWake().
  waiter_->wake([this] { done_ = true; });
}

MessageResult PendingResult::wait() {
  // How long a result that is on its way may take before the thread sleeps:
  // about one round trip to another process and back.
  constexpr int kSpinMicroseconds = 100;
  while (!done_) {
    waiter_->processSentMessages();
    if (done_) break;
    if (waiter_->spinForWork([this] { return done_.load(); }, kSpinMicroseconds)) continue;
    waiter_->waitForWork(std::nullopt, true);
  }
  // complete() woke the queue; that wake belongs to this wait, not to the thread's next one.
  waiter_->consumeWake();
  return result_;
}

std::optional<MessageResult> PendingResult::waitUntil(std::optional<std::int64_t> deadlineMs,
                                                      const std::function<int()>& readArrived) {
  Clock& clock = currentClock();
  while (!done_) {
    waiter_->processSentMessages();
    if (done_) break;
    const int fd = readArrived ? readArrived() : kOtherReader;
    if (done_ || fd == kProgress) continue;
    // Looks after the read, so a result that is already there counts first.
    if (deadlineMs && clock.nowMs() >= *deadlineMs) break;
    if (waiter_->endAsked() == EndAsked::Program) break;
    waiter_->waitForWorkOrReadable(fd, true, deadlineMs, EndAsked::Program);
  }
  waiter_->consumeWake();
  if (!done_) return std::nullopt;
  return result_.load();
}

}  // namespace platform
