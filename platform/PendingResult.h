#pragma once
// The result of a message sent to another thread or process. The sending
// thread waits for it and meanwhile handles the messages sent to itself, so
// two threads that send to each other do not lock up.
#include <atomic>
#include <memory>

#include "MessageTypes.h"

namespace platform {

class MessageQueue;

class PendingResult {
 public:
  // Made on the thread that will wait.
  PendingResult();
  // From any thread, once.
  void complete(MessageResult result);
  // The making thread: returns the result once complete() was called.
  MessageResult wait();

 private:
  std::atomic<bool> done_{false};
  std::atomic<MessageResult> result_{0};
  std::shared_ptr<MessageQueue> waiter_;
};

}  // namespace platform
