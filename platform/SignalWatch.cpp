/*
 * Carries signal numbers through a pipe from the handler to a thread that runs the callback. The
 * constructor has the pipe and the thread ready before it installs the handlers, and the
 * destructor takes the handlers away before it ends the thread.
 */
#include "SignalWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace platform {

namespace {
// Written after the last signal: the watch's thread ends.
constexpr char kEnd = 0;
}  // namespace

SignalWatch::SignalWatch(std::initializer_list<int> signals, std::function<void(int)> onSignal, Repeat repeat)
    : signals_(signals), previous_(signals.size()), onSignal_(std::move(onSignal)) {
  if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the signals");
  writeEnd_.store(fds_[1]);
  thread_ = std::thread([this] {
    char number = 0;
    while (::read(fds_[0], &number, 1) == 1 && number != kEnd) onSignal_(number);
  });
  struct sigaction action {};
  action.sa_handler = [](int number) {
    const int fd = writeEnd_.load();
    const char byte = static_cast<char>(number);
    if (fd >= 0) [[maybe_unused]]
      const auto written = ::write(fd, &byte, 1);
  };
  ::sigemptyset(&action.sa_mask);
  // SA_RESTART also resumes the thread's own read when a signal interrupts it; a failed read would
  // end the loop.
  action.sa_flags = SA_RESTART | (repeat == Repeat::Default ? SA_RESETHAND : 0);
  for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &action, &previous_[i]);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < signals_.size(); ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
  writeEnd_.store(-1);
  // Numbers already in the pipe come before this byte, so their callbacks still run before join
  // returns.
  [[maybe_unused]] const auto written = ::write(fds_[1], &kEnd, 1);
  thread_.join();
  ::close(fds_[0]);
  ::close(fds_[1]);
}

}  // namespace platform
