/*
 * Counts live guards in one process-wide atomic and calls the indicator when the count leaves 0
 * and when it returns there.
 */
#include "BusyCursor.h"

namespace platform {
namespace {

std::atomic<IBusyIndicator*>& indicator() {
  static std::atomic<IBusyIndicator*> current{nullptr};
  return current;
}

std::atomic<int>& depth() {
  static std::atomic<int> value{0};
  return value;
}

}  // namespace

IBusyIndicator* setBusyIndicator(IBusyIndicator* next) { return indicator().exchange(next); }

int busyDepth() { return depth().load(); }

BusyCursor::BusyCursor() {
  // fetch_add answers the count before the call: two nested guards get 0 and 1, so the inner one
  // stays silent.
  if (depth().fetch_add(1) == 0) {
    if (IBusyIndicator* i = indicator().load()) i->setBusy(true);
  }
}

BusyCursor::~BusyCursor() {
  if (depth().fetch_sub(1) == 1) {
    if (IBusyIndicator* i = indicator().load()) i->setBusy(false);
  }
}

}  // namespace platform
