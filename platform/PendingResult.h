#pragma once
// The result of a message sent to another thread or process. The sending
// thread waits for it and meanwhile handles the messages sent to itself, so
// two threads that send to each other do not lock up.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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
  // As wait(), but gives up once the current clock reaches deadlineMs (none:
  // no limit) and then answers nullopt. readArrived (may be empty) is for a
  // result that comes over a socket the waiting thread may read itself (one
  // thread hand-off less): it reads and handles what has arrived, which may
  // complete this result, and answers kProgress when it read something, the
  // descriptor to wait on when nothing was there, or kOtherReader when
  // another thread reads (and will complete it).
  //
  // The program's end (the waiting thread asked to end with EndAsked::Program)
  // ends the wait too: nothing it waits for matters any more.
  //
  // Every way the result arrives ends the wait: complete() sets done_ and
  // wakes the queue under the queue's lock, whose wait looks at the wake under the queue's lock
  // before it polls and is told by its event descriptor after that; bytes on
  // the socket keep it readable until somebody reads them, and whoever reads
  // them (this thread, or the reader thread, which goes back to its poll()
  // after each read) calls complete().
  static constexpr int kProgress = -2;
  static constexpr int kOtherReader = -1;
  std::optional<MessageResult> waitUntil(std::optional<std::int64_t> deadlineMs,
                                         const std::function<int()>& readArrived = {});
  bool done() const { return done_; }

 private:
  std::atomic<bool> done_{false};
  std::atomic<MessageResult> result_{0};
  std::shared_ptr<MessageQueue> waiter_;
};

}  // namespace platform
