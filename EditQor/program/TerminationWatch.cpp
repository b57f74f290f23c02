/*
 * Turns termination signals into a message for one window: Requested either keeps the request in
 * pending_ or passes it to Deliver, and PostTo delivers a kept one, both under the same mutex.
 */
#include "TerminationWatch.h"

#include <signal.h>

#include "SignalWatch.h"
#include "Window.h"

TerminationWatch::TerminationWatch()
    : signals_(std::make_unique<platform::SignalWatch>(std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP},
                                                       [this](int) { Requested(); })) {}

// The watch ends first, while the mutex and fields its callback uses still exist.
TerminationWatch::~TerminationWatch() { signals_.reset(); }

void TerminationWatch::Requested() {
  std::lock_guard lock(mutex_);
  if (window_ == 0) {
    pending_ = true;
    return;
  }
  Deliver();
}

void TerminationWatch::Deliver() {
  platform::askEndOf(window_, platform::EndAsked::Work);
  platform::postMessage(window_, message_, 0, 0);
}

void TerminationWatch::PostTo(platform::WindowHandle window, platform::MessageId message) {
  std::lock_guard lock(mutex_);
  window_ = window;
  message_ = message;
  if (pending_ && window_ != 0) Deliver();
  pending_ = false;
}
