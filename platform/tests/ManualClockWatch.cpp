// Linked into every test program: a manual clock that a loop under test waits on in vain fails the running test
// with the clock's message (rather than spinning until the test's time limit kills the program unnamed).
#include <gtest/gtest.h>

#include "Clock.h"

namespace {

const bool watched = [] {
  platform::ManualClock::setStuckHandler([](const char* message) { ADD_FAILURE() << message; });
  return true;
}();

}  // namespace
