#pragma once
// A test that gives a reader a named pipe where a file belongs ends by itself
// even where the reader fails it: a reader that opens the pipe as a file
// waits for a writer for ever. Once the patience has run out, the release
// opens the other end of the pipe it watches (never waiting itself) and closes
// it again, so that such a reader reads nothing and goes on, and the test
// reports its failure and ends.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform::test {

class PipeRelease {
 public:
  explicit PipeRelease(std::chrono::milliseconds patience = std::chrono::seconds(30))
      : thread_([this, patience] { run(patience); }) {}
  ~PipeRelease() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  PipeRelease(const PipeRelease&) = delete;
  PipeRelease& operator=(const PipeRelease&) = delete;

  // The pipe a reader is given next.
  void watch(const std::string& pipe) {
    std::lock_guard lock(mutex_);
    pipe_ = pipe;
  }
  // Whether a reader waited in a pipe until it was let go.
  bool released() const { return released_; }

 private:
  void run(std::chrono::milliseconds patience) {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, patience, [&] { return done_; })) return;
    while (!done_) {
      // Opened without waiting, the writing end is there only while a reader has the pipe open.
      const int fd = pipe_.empty() ? -1 : ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        ::close(fd);
        released_ = true;
      }
      changed_.wait_for(lock, std::chrono::milliseconds(10), [&] { return done_; });
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::string pipe_;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

}  // namespace platform::test
