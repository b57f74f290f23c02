/*
 * Run queues a shared Job under mutex_, posts a window message and blocks on the job's own
 * condition variable. On the GUI thread windowProc drains the queue through RunWaiting and RunOne,
 * whose finish wakes the caller. Close empties the queue and finishes its jobs unrun, which makes
 * their callers return false.
 */
#include "GuiThreadCall.h"

#include <condition_variable>

namespace {
constexpr platform::MessageId kWmRunWaiting = platform::kWmUser + 300;
}

struct GuiThreadCall::Job {
  std::function<void()> work;
  std::function<bool()> ready;
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool ran = false;

  void finish(bool didRun) {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ran = didRun;
    cv.notify_all();
  }
};

GuiThreadCall::GuiThreadCall() = default;

GuiThreadCall::~GuiThreadCall() { Close(); }

bool GuiThreadCall::Run(std::function<void()> work, std::function<bool()> ready) {
  auto job = std::make_shared<Job>();
  job->work = std::move(work);
  job->ready = std::move(ready);
  if (std::this_thread::get_id() == guiThread_) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_) return false;
    }
    // Queueing here would make this thread wait for itself, so the work runs directly, without
    // asking ready or looking at holds.
    RunOne(*job);
    return true;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return false;
    waiting_.push_back(job);
  }
  if (!platform::postMessage(handle(), kWmRunWaiting, 0, 0)) {
    // The GUI thread is gone: nobody will run it.
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase(waiting_, job);
    return false;
  }
  std::unique_lock<std::mutex> lock(job->mutex);
  // The predicate also covers a job finished before the wait begins, whose notification would
  // otherwise be missed.
  job->cv.wait(lock, [&] { return job->done; });
  return job->ran;
}

void GuiThreadCall::Close() {
  std::deque<std::shared_ptr<Job>> released;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    // Taken out under the lock but finished after it, so mutex_ and a job's mutex are never held
    // together here.
    released.swap(waiting_);
  }
  for (auto& job : released) job->finish(false);
}

std::size_t GuiThreadCall::Waiting() {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_.size();
}

void GuiThreadCall::RunWaitingAgain() {
  if (Waiting() > 0) platform::postMessage(handle(), kWmRunWaiting, 0, 0);
}

GuiThreadCall::Hold::Hold(GuiThreadCall& call) : call_(call) { ++call_.holds_; }

GuiThreadCall::Hold::~Hold() {
  // The works that came meanwhile were told to run once: they are told again.
  if (--call_.holds_ == 0 && call_.Waiting() > 0) platform::postMessage(call_.handle(), kWmRunWaiting, 0, 0);
}

platform::MessageResult GuiThreadCall::windowProc(platform::MessageId message, platform::WParam, platform::LParam) {
  if (message == kWmRunWaiting) RunWaiting();
  return 0;
}

void GuiThreadCall::RunWaiting() {
  // Inside a running work the waiting ones run after it, never nested; under a hold, after the hold.
  if (running_ || holds_ > 0) return;
  running_ = true;
  bool notReady = false;
  for (;;) {
    std::shared_ptr<Job> job;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (waiting_.empty() || closed_ || holds_ > 0) break;
      job = waiting_.front();
    }
    // Only this thread takes works out, so the front stays the front meanwhile (or the hand-over closed).
    if (job->ready && !job->ready()) {
      // The job stays at the front, so later works cannot overtake it.
      notReady = true;
      break;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // ready ran without the lock, so Close may have released this job meanwhile; its caller has
      // then been told it did not run.
      if (waiting_.empty() || waiting_.front() != job) break;
      waiting_.pop_front();
    }
    RunOne(*job);
  }
  running_ = false;
  if (notReady && onNotReady) onNotReady();
}

void GuiThreadCall::RunOne(Job& job) {
  try {
    job.work();
  } catch (...) {
    if (onException) {
      try {
        onException(std::current_exception());
      } catch (...) {
      }
    }
  }
  // Reached after an exception too, so the caller is released and Run still returns true.
  job.finish(true);
}
