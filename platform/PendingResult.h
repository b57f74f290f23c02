#pragma once
// The result of a message sent to another thread or process. The sending
// thread waits for it and meanwhile handles the messages sent to itself, so
// two threads that send to each other do not lock up.
#include <atomic>
#include <functional>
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
  // As wait(), for a result that comes over a socket the waiting thread may
  // read itself (one thread hand-off less). readArrived() reads and handles
  // what has arrived, which may complete this result, and answers kProgress
  // when it read something, the descriptor to wait on when nothing was there,
  // or kOtherReader when another thread reads (and will complete it).
  static constexpr int kProgress = -2;
  static constexpr int kOtherReader = -1;
  MessageResult wait(const std::function<int()>& readArrived);
  bool done() const { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<MessageResult> result_{0};
  std::shared_ptr<MessageQueue> waiter_;
};

}  // namespace platform
