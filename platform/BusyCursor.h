#pragma once
// The busy cursor shown while a long operation runs. Guards nest; the cursor
// shows while at least one guard lives. The GUI installs an indicator that
// changes the mouse cursor; without one, only the depth is kept.
#include <atomic>

namespace platform {

class IBusyIndicator {
 public:
  virtual ~IBusyIndicator() = default;
  virtual void setBusy(bool busy) = 0;
};

// Answers the previous indicator; null removes it.
IBusyIndicator* setBusyIndicator(IBusyIndicator* indicator);
int busyDepth();

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace platform
