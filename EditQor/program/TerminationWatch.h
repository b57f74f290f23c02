#pragma once
// The termination requests of the program (SIGTERM, the desktop's or the
// session's; SIGINT, the terminal's Ctrl+C; SIGHUP, the terminal's end),
// watched from the start of the process: one that comes while the program is
// still being built is kept and delivered as soon as the program takes the
// requests, so that none is lost and none ends the process half-built. One
// watch at a time in a process.
#include <memory>
#include <mutex>

#include "MessageTypes.h"

namespace platform {
class SignalWatch;
}

class TerminationWatch {
 public:
  TerminationWatch();
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

  // From now on each request is posted to the window as the message, and a
  // request that came before is posted at once. A window that is gone by then
  // gets nothing. The window's thread learns at once that its work is to end
  // (MessageQueue::askEnd): a wait or retry of it gives up without waiting for
  // the message to be handled.
  void PostTo(platform::WindowHandle window, platform::MessageId message);

 private:
  void Requested();
  void Deliver();

  std::mutex mutex_;
  platform::WindowHandle window_ = 0;
  platform::MessageId message_ = 0;
  bool pending_ = false;
  std::unique_ptr<platform::SignalWatch> signals_;
};
