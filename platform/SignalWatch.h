#pragma once
// Signals turned into calls on a thread of their own: the handler only writes
// the signal's number into a pipe, and the watch's thread calls onSignal with
// it, where anything may be done (post a message, take a lock, send a
// signal). While the watch exists the signals are its; its end gives them back
// to the handlers they had. One watch at a time in a process.
#include <signal.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <thread>
#include <vector>

namespace platform {

class SignalWatch {
 public:
  enum class Repeat {
    Watched,  // each signal is watched, however often it comes
    Default,  // a signal that comes again after its first has its default action (a second Ctrl+C ends at once)
  };
  // Throws std::runtime_error when the watch cannot be made.
  SignalWatch(std::initializer_list<int> signals, std::function<void(int)> onSignal, Repeat repeat = Repeat::Watched);
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  static inline std::atomic<int> writeEnd_{-1};
  std::vector<int> signals_;
  std::vector<struct sigaction> previous_;
  std::function<void(int)> onSignal_;
  int fds_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace platform
