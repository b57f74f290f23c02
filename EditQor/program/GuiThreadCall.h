#pragma once
// Hands work from the ETS2 command threads to the GUI thread: the calling
// thread waits while the GUI thread runs the work. Works run one at a time
// and never inside one another: a work that arrives while another runs (for
// instance while that one waits for an ETS2 answer and handles messages)
// waits until the running one has finished. The GUI thread never waits for
// a command thread, so the two cannot lock each other up.
//
// A hold keeps the works waiting while the GUI thread does something no work
// may come into (the end of an edit), whatever loops run inside it.
//
// Create and destroy it on the GUI thread; Close() before the ETS2 link goes,
// so that command threads waiting here are released before the link waits for them.
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Window.h"

class GuiThreadCall : public platform::Window {
 public:
  GuiThreadCall();
  ~GuiThreadCall() override;

  // Runs work on the GUI thread and returns when it has run: true. False when
  // it was not run because the hand-over is closed. On the GUI thread itself
  // the work runs at once. An exception
  // that escapes the work goes to onException on the GUI thread.
  // ready (GUI thread): whether the work may run now; until it may, the work
  // and those after it wait, onNotReady is called and RunWaitingAgain starts
  // the next try.
  bool Run(std::function<void()> work, std::function<bool()> ready = nullptr);
  // GUI thread: the waiting works are tried again at the loop's next turn.
  void RunWaitingAgain();
  // From now on no work runs; works still waiting are released unrun.
  void Close();
  // How many works wait for the GUI thread.
  std::size_t Waiting();
  // GUI thread: a work runs now.
  bool Running() const { return running_; }

  // GUI thread: while one lasts no work runs, also not from a loop that runs
  // inside its holder; the works that came meanwhile run in their order at the
  // loop's next turn after the last hold has gone.
  class Hold {
   public:
    explicit Hold(GuiThreadCall& call);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    GuiThreadCall& call_;
  };

  std::function<void(std::exception_ptr)> onException;
  // A waiting work may not run yet (GUI thread).
  std::function<void()> onNotReady;

 protected:
  platform::MessageResult windowProc(platform::MessageId message, platform::WParam wParam,
                                     platform::LParam lParam) override;

 private:
  struct Job;
  void RunWaiting();
  void RunOne(Job& job);

  std::mutex mutex_;
  std::deque<std::shared_ptr<Job>> waiting_;
  bool closed_ = false;
  bool running_ = false;  // GUI thread only
  int holds_ = 0;         // GUI thread only
  const std::thread::id guiThread_ = std::this_thread::get_id();
};
