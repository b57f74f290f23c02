#include "PendingResult.h"

#include "MessageQueue.h"

namespace platform {

PendingResult::PendingResult() : waiter_(MessageQueue::currentShared()) {}

void PendingResult::complete(MessageResult result) {
  result_ = result;
  done_ = true;
  waiter_->wake();
}

MessageResult PendingResult::wait() {
  while (!done_) {
    waiter_->processSentMessages();
    if (done_) break;
    waiter_->waitForWork(std::nullopt, true);
  }
  return result_;
}

}  // namespace platform
