#pragma once
// The thread of one kind of ETS2 command. Commands of the kind run one after
// another in the order they arrived; a new one queues behind the running one,
// so the receiver never waits for an earlier command.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {
class MessageQueue;
}

namespace etsbridge {

class CommandThread {
 public:
  CommandThread();
  // Drops the commands still queued and waits for the running one, handling
  // messages sent to the destroying thread meanwhile.
  ~CommandThread();
  CommandThread(const CommandThread&) = delete;
  CommandThread& operator=(const CommandThread&) = delete;

  // Refused once the thread stops taking commands.
  void enqueue(std::function<void()> command);
  // Drops the queued commands and takes no new ones; the running one ends as it will.
  void stopTaking();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> commands_;
  bool stopping_ = false;
  bool finished_ = false;
  std::shared_ptr<platform::MessageQueue> joiner_;
  std::thread thread_;
};

}  // namespace etsbridge
