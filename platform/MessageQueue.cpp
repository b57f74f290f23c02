/*
 * Gives each thread its own queue, in which messages sent by waiting callers go before posted
 * ones. Other threads add under the mutex and then call signal(), which wakes the owner in
 * whichever way it waits: on the condition variable, in poll() through an event descriptor, or in
 * a loop of its own through the wake hook. The owner takes messages out under the mutex but
 * dispatches them without it, so a window's code can use the queue again. Requests to quit, to end
 * or to wake are kept as state that the waits check along with the messages.
 */
#include "MessageQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>

#include "Clock.h"
#include "Window.h"

namespace platform {
namespace {

// Closes the queue when its thread ends. Others may still hold the shared pointer; their posts are
// then refused and senders still in the queue are answered 0.
struct QueueHolder {
  std::shared_ptr<MessageQueue> queue;
  ~QueueHolder() {
    if (queue) queue->close();
  }
};

void dispatch(QueuedMessage& m) {
  MessageResult result = 0;
  try {
    result = dispatchToWindow(m.window, m.message, m.wParam, m.lParam);
  } catch (...) {
    // The sender is answered 0 and waits no longer; the exception goes on to the owner's loop.
    if (m.onResult) m.onResult(0);
    throw;
  }
  if (m.onResult) m.onResult(result);
}

}  // namespace

std::shared_ptr<MessageQueue> MessageQueue::currentShared() {
  thread_local QueueHolder holder;
  if (!holder.queue) holder.queue = std::make_shared<MessageQueue>();
  return holder.queue;
}

MessageQueue& MessageQueue::current() { return *currentShared(); }

MessageQueue::MessageQueue() : owner_(std::this_thread::get_id()) {}

MessageQueue::~MessageQueue() {
  close();
  if (eventFd_ >= 0) ::close(eventFd_);
}

void MessageQueue::signal(bool forSentOnlyWait) {
  // Counted even when nobody waits, because spinForWork() watches this number without taking the
  // mutex.
  if (forSentOnlyWait) arrivals_.fetch_add(1, std::memory_order_release);
  std::shared_ptr<const std::function<void()>> hook;
  bool notify;
  bool inPoll;
  {
    std::lock_guard lock(mutex_);
    // A plain post does not wake a wait that takes sent messages alone.
    notify = waiting_ && (forSentOnlyWait || !waitingSentOnly_);
    inPoll = waitingInPoll_;
    hook = wakeHook_;
  }
  if (notify && inPoll) {
    // Stays readable until the waiter drains it, so a write before its poll() is not lost.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(eventFd_, &one, sizeof one);
  } else if (notify) {
    cv_.notify_all();
  }
  // Called outside the mutex, so the hook may use the queue. The shared pointer keeps it alive if
  // setWakeHook() replaces it meanwhile.
  if (hook) (*hook)();
}

void MessageQueue::setWakeHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  wakeHook_ = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

bool MessageQueue::post(QueuedMessage message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    posted_.push_back(std::move(message));
  }
  signal(false);
  return true;
}

// False means that the message was not queued, so its onResult will not be called from here.
bool MessageQueue::postSent(QueuedMessage message) {
  {
    std::lock_guard lock(mutex_);
    if (closed_) return false;
    sent_.push_back(std::move(message));
  }
  signal(true);
  return true;
}

int MessageQueue::processSentMessages() {
  int handled = 0;
  for (;;) {
    QueuedMessage m;
    {
      // The mutex is taken anew for each message, so one that arrives while another is dispatched
      // is handled in the same call.
      std::lock_guard lock(mutex_);
      if (sent_.empty()) return handled;
      m = std::move(sent_.front());
      sent_.pop_front();
    }
    dispatch(m);
    ++handled;
  }
}

void MessageQueue::setPump(std::function<void()> pump) { pump_ = std::move(pump); }

int MessageQueue::processMessages() {
  // The flag keeps a pump that itself calls processMessages() from starting again inside itself.
  // Done clears it also when the pump throws.
  if (pump_ && !pumping_ && isCurrentThread()) {
    pumping_ = true;
    struct Done {
      bool& pumping;
      ~Done() { pumping = false; }
    } done{pumping_};
    pump_();
  }
  return processMessages(PostedFilter{});
}

int MessageQueue::processMessagesFor(WindowHandle window) { return processMessages(PostedFilter{true, window}); }

int MessageQueue::processMessages(const PostedFilter& filter) {
  int handled = processSentMessages();
  std::size_t waiting;
  {
    std::lock_guard lock(mutex_);
    // The number is fixed before the first dispatch. With two messages waiting and a handler that
    // posts a third, this call stops after two, so a window that posts to itself cannot hold the
    // loop here.
    waiting = static_cast<std::size_t>(
        std::count_if(posted_.begin(), posted_.end(), [&](const QueuedMessage& m) { return filter.takes(m); }));
  }
  while (waiting-- > 0) {
    QueuedMessage m;
    {
      std::lock_guard lock(mutex_);
      const auto next =
          std::find_if(posted_.begin(), posted_.end(), [&](const QueuedMessage& q) { return filter.takes(q); });
      // A handler may have processed messages itself and left fewer than were counted.
      if (next == posted_.end()) break;
      m = std::move(*next);
      posted_.erase(next);
    }
    dispatch(m);
    ++handled;
    handled += processSentMessages();
  }
  return handled;
}

// While an EndRuns object lives, the waits and endAsked() see no end, though the request is kept.
EndAsked MessageQueue::endAskedLocked() const { return endRuns_ > 0 ? EndAsked::None : end_; }

bool MessageQueue::hasWorkLocked(const PostedFilter& filter) const {
  if (woken_ || quit_ || closed_ || !sent_.empty()) return true;
  if (filter.endsAt != EndAsked::None && endAskedLocked() >= filter.endsAt) return true;
  return std::any_of(posted_.begin(), posted_.end(), [&](const QueuedMessage& m) { return filter.takes(m); });
}

void MessageQueue::waitForWork(std::optional<std::int64_t> deadlineMs, bool sentOnly, EndAsked endsAt) {
  waitForWork(deadlineMs, PostedFilter{!sentOnly, std::nullopt, endsAt});
}

void MessageQueue::waitForWorkFor(WindowHandle window, std::optional<std::int64_t> deadlineMs, EndAsked endsAt) {
  waitForWork(deadlineMs, PostedFilter{true, window, endsAt});
}

void MessageQueue::waitForWork(std::optional<std::int64_t> deadlineMs, const PostedFilter& filter) {
  std::unique_lock lock(mutex_);
  auto ready = [&] { return hasWorkLocked(filter); };
  waiting_ = true;
  // A post for another window then wakes the wait, which looks again and waits on.
  waitingSentOnly_ = !filter.any;
  if (deadlineMs) {
    currentClock().waitUntil(lock, cv_, *deadlineMs, ready);
  } else {
    cv_.wait(lock, ready);
  }
  waiting_ = false;
  // A wake is used up by the wait it ends; consumeWake() does the same without a wait.
  woken_ = false;
}

bool MessageQueue::waitForWorkOrReadable(int fd, bool sentOnly, std::optional<std::int64_t> deadlineMs,
                                         EndAsked endsAt) {
  {
    std::lock_guard lock(mutex_);
    // Work already there ends the call without a poll. The check and the waiting flags share one
    // hold of the mutex, so a message arrives either before the check or after signal() can see
    // the flags.
    if (hasWorkLocked(PostedFilter{!sentOnly, std::nullopt, endsAt})) {
      woken_ = false;
      return false;
    }
    if (eventFd_ < 0) eventFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (eventFd_ < 0) return false;
    waiting_ = true;
    waitingSentOnly_ = sentOnly;
    waitingInPoll_ = true;
  }
  pollfd fds[2] = {{eventFd_, POLLIN, 0}, {fd, POLLIN, 0}};
  currentClock().pollUntil(fds, fd >= 0 ? 2 : 1, deadlineMs);
  if (fds[0].revents != 0) {
    std::uint64_t count = 0;
    // One read sets the counter back to 0, however many signals were written; otherwise the next
    // poll would return at once.
    [[maybe_unused]] const ssize_t got = ::read(eventFd_, &count, sizeof count);
  }
  std::lock_guard lock(mutex_);
  waiting_ = false;
  waitingInPoll_ = false;
  woken_ = false;
  // False says only that the descriptor has nothing to report; the caller must look at its queue
  // and deadline itself.
  return fd >= 0 && fds[1].revents != 0;
}

bool MessageQueue::spinForWork(const std::function<bool()>& done, int maxMicroseconds) {
  // Taken first, so an arrival during the spin shows as a changed number. Plain posts are not
  // counted and do not end it.
  const std::uint64_t seen = arrivals_.load(std::memory_order_acquire);
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(maxMicroseconds);
  for (unsigned round = 0;; ++round) {
    if (done() || arrivals_.load(std::memory_order_acquire) != seen) return true;
    // The clock is read now and then only; it costs more than a look at the flags.
    if ((round & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
  }
}

void MessageQueue::consumeWake() {
  std::lock_guard lock(mutex_);
  woken_ = false;
}

void MessageQueue::wake(const std::function<void()>& change) {
  {
    std::lock_guard lock(mutex_);
    // Runs under the mutex together with the flag, so a waiter that finds itself woken also sees
    // the change.
    if (change) change();
    woken_ = true;
  }
  signal(true);
}

void MessageQueue::askEnd(EndAsked end) {
  {
    std::lock_guard lock(mutex_);
    // A request can raise the end but not lower it: asking for Work after Program changes nothing.
    // This and the waits rely on the order of the enum's values.
    if (end <= end_) return;
    end_ = end;
  }
  // Every wait looks again; those that end at the end find it.
  signal(true);
}

EndAsked MessageQueue::endAsked() const {
  std::lock_guard lock(mutex_);
  return endAskedLocked();
}

void MessageQueue::forgetEnd() {
  std::lock_guard lock(mutex_);
  end_ = EndAsked::None;
}

bool MessageQueue::programEndAsked() const {
  std::lock_guard lock(mutex_);
  // Reads the request itself, so a living EndRuns does not hide it.
  return end_ == EndAsked::Program;
}

void MessageQueue::forgetWorkEnd() {
  std::lock_guard lock(mutex_);
  if (end_ == EndAsked::Work) end_ = EndAsked::None;
}

MessageQueue::EndRuns::EndRuns(MessageQueue& queue) : queue_(queue) {
  std::lock_guard lock(queue_.mutex_);
  ++queue_.endRuns_;
}

MessageQueue::EndRuns::~EndRuns() {
  std::lock_guard lock(queue_.mutex_);
  // These objects can nest; the last one to go drops a Work end, while a Program end stays and
  // becomes visible again.
  if (--queue_.endRuns_ == 0 && queue_.end_ == EndAsked::Work) queue_.end_ = EndAsked::None;
}

int MessageQueue::runLoop() {
  for (;;) {
    // Messages are handled before the quit flag is checked, so those waiting when quit() is called
    // from outside a handler still get a turn.
    processMessages();
    {
      std::lock_guard lock(mutex_);
      if (quit_) {
        // Cleared so that the loop can be run again later.
        quit_ = false;
        return quitCode_;
      }
    }
    waitForWork(std::nullopt);
  }
}

void MessageQueue::quit(int code) {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    quitCode_ = code;
  }
  signal(true);
}

void MessageQueue::close() {
  std::deque<QueuedMessage> sent;
  {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    closed_ = true;
    // Moved out so that the senders are answered without the mutex held. Posted messages are
    // dropped without an answer.
    sent.swap(sent_);
    posted_.clear();
  }
  signal(true);
  for (auto& m : sent)
    if (m.onResult) m.onResult(0);
}

int processMessages() { return MessageQueue::current().processMessages(); }

}  // namespace platform
