#pragma once
// A thread of a test that waits in the code under test, as a command's thread waits for its turn (for the GUI
// thread, or for the answers before its own to go out). Where the code fails, it may wait for ever: its end then
// lets it go the way the program's end does (release, on the test's thread), and one that even so waits on is left
// waiting, so that the test ends all the same and the rest run. What it waits on it must hold itself (shared, or
// made by the code for the wait), and what it gives back goes into its own state, never into the test's.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

#include "Ets2TestSupport.h"

namespace etsbridge::test {

class WaitingThread {
 public:
  WaitingThread(std::function<bool()> body, std::function<void()> release)
      : release_(std::move(release)), state_(std::make_shared<State>()) {
    thread_ = std::thread([body = std::move(body), state = state_] {
      state->result = body();
      state->ended = true;
    });
  }
  ~WaitingThread() {
    if (!ended()) {
      release_();
      pumpUntil([&] { return ended(); });
    }
    if (ended())
      thread_.join();
    else
      thread_.detach();
  }
  WaitingThread(const WaitingThread&) = delete;
  WaitingThread& operator=(const WaitingThread&) = delete;

  bool ended() const { return state_->ended; }
  // Whether the body comes to its end within the test's patience, the test's thread serving its messages meanwhile.
  bool endsInTime() const {
    return pumpUntil([&] { return ended(); });
  }
  // What the body gave back once it ended; false before.
  bool result() const { return ended() && state_->result; }

 private:
  struct State {
    std::atomic<bool> result{false};
    std::atomic<bool> ended{false};
  };
  std::function<void()> release_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace etsbridge::test
