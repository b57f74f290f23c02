#pragma once
// One message queue per thread, made when the thread first needs it. Windows
// belong to the thread that created them; messages for them wait in that
// thread's queue until it processes them. Sent messages (their sender waits
// for the result) go before posted ones, as in Win32.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "MessageTypes.h"

namespace platform {

struct QueuedMessage {
  WindowHandle window = 0;
  MessageId message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  // Set for a sent message: receives the result (0 when the message is dropped).
  std::function<void(MessageResult)> onResult;
  // Owns whatever lParam points to until the message has been handled.
  std::shared_ptr<void> keepAlive;
};

class MessageQueue {
 public:
  // The calling thread's queue.
  static MessageQueue& current();
  static std::shared_ptr<MessageQueue> currentShared();

  MessageQueue();
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  bool isCurrentThread() const { return std::this_thread::get_id() == owner_; }

  // From any thread; false when the queue's thread has ended.
  bool post(QueuedMessage message);
  bool postSent(QueuedMessage message);

  // Owner thread: handles the sent messages, then the posted ones that were
  // waiting when the call began (posts made meanwhile wait for the next call).
  // An exception that escapes a window ends the call; a sender waiting for
  // that message is answered 0, and the messages after it wait for the next call.
  int processMessages();
  int processSentMessages();
  // Owner thread: as processMessages, but of the posted messages only those
  // for this window; the others keep their places for the thread's loop (as
  // PeekMessage with a window). A wait for that window's answers so runs no
  // other work nested inside the work that waits.
  int processMessagesFor(WindowHandle window);
  // Owner thread: blocks until a message arrives, wake() is called, quit() is
  // asked, or the current clock reaches the deadline (none: no time limit).
  // With sentOnly, posted messages do not end the wait. With endsAt above
  // None, an end of at least that much (endAsked()) ends it too, also one
  // asked before the wait began.
  void waitForWork(std::optional<std::int64_t> deadlineMs, bool sentOnly = false, EndAsked endsAt = EndAsked::None);
  // Owner thread: as waitForWork, but of the posted messages only those for this window end the wait.
  void waitForWorkFor(WindowHandle window, std::optional<std::int64_t> deadlineMs, EndAsked endsAt = EndAsked::None);
  // Owner thread: as waitForWork, and ends as well once the file descriptor
  // (none when negative) has bytes to read or is closed; answers whether it
  // has. The wait is a poll() on the descriptor and the queue's event
  // descriptor: work that arrives after the look at the queue writes the
  // event descriptor, which stays readable until this wait drains it, so no
  // wake-up between the look and the poll() is lost.
  bool waitForWorkOrReadable(int fd, bool sentOnly, std::optional<std::int64_t> deadlineMs = std::nullopt,
                             EndAsked endsAt = EndAsked::None);
  // From any thread: ends the owner's current or next waitForWork. The change
  // (may be empty) is made under the queue's lock together with the wake, so
  // an owner that sees the change and then calls consumeWake() takes this
  // wake back, never leaves it to its next wait.
  void wake(const std::function<void()>& change = {});
  // Owner thread: spins for at most maxMicroseconds until done() answers true
  // or a sent message or wake() arrives; answers whether the wait may end.
  // A result that comes within a few microseconds so costs no sleep and no
  // wake-up of the thread (which on a busy machine can take far longer).
  bool spinForWork(const std::function<bool()>& done, int maxMicroseconds);
  // Owner thread: forgets a wake() that came while the thread waited by other
  // means (spinning), as a waitForWork that it ended would have.
  void consumeWake();

  // From any thread (the main window, a signal's watch): the owner's work is
  // asked to end. Each loop of the owner that waits or retries looks at
  // endAsked() and gives its work up as its cancel does; its waits end at
  // once (those that end at the end: endsAt). A lesser end does not replace
  // a greater one; it stays until the end asked for has run (EndRuns) or
  // forgetEnd().
  void askEnd(EndAsked end);
  // The end asked (the owner's loops look at it; any thread may); None while an EndRuns lasts.
  EndAsked endAsked() const;
  // The program's end (Program) was asked, also while an EndRuns lasts: an end that runs goes on with its steps,
  // but no box asks anybody anything any more.
  bool programEndAsked() const;
  // Owner thread: no end is asked any more (a program begins on the thread).
  void forgetEnd();
  // Owner thread: the work that was asked to end (Work: the user's cancel of it) is done with; an end of the
  // program stays asked.
  void forgetWorkEnd();
  // Owner thread: the life of one program on the thread: no end is asked at
  // its beginning, and an end asked within it is forgotten at its end.
  class EndScope {
   public:
    explicit EndScope(MessageQueue& queue) : queue_(queue) { queue_.forgetEnd(); }
    ~EndScope() { queue_.forgetEnd(); }
    EndScope(const EndScope&) = delete;
    EndScope& operator=(const EndScope&) = delete;

   private:
    MessageQueue& queue_;
  };
  // Owner thread: while one lasts the end asked for runs, and its own work is
  // not given up: endAsked() answers None. An end asked meanwhile shows
  // after it, but for Work, which this end has answered.
  class EndRuns {
   public:
    explicit EndRuns(MessageQueue& queue);
    ~EndRuns();
    EndRuns(const EndRuns&) = delete;
    EndRuns& operator=(const EndRuns&) = delete;

   private:
    MessageQueue& queue_;
  };

  // Owner thread: processes messages until quit(); answers the quit code.
  int runLoop();

  // Lets another event loop drive the queue (a GUI toolkit's): the hook is
  // called, from whichever thread, each time work arrives for the queue (a
  // message, wake(), quit()), and the other loop answers by calling
  // processMessages() on the owner thread. It must not block. Null removes it.
  void setWakeHook(std::function<void()> hook);
  // Owner thread: what the owner's processMessages() (all messages, as
  // Application->ProcessMessages) keeps going besides the queue: a GUI
  // toolkit's own events, so that a window of the work that waits or tries
  // again paints and takes the user's cancel. Called first, on the owner
  // thread, never inside itself; it must not block. Null removes it.
  void setPump(std::function<void()> pump);
  // From any thread.
  void quit(int code = 0);

  // At the end of the owner thread: sent messages are answered with 0,
  // posted ones are dropped, and later posts fail.
  void close();

 private:
  // Which posted messages count: none (sent only), all, or those of one window; and the end that ends the wait.
  struct PostedFilter {
    bool any = true;
    std::optional<WindowHandle> window;
    EndAsked endsAt = EndAsked::None;
    bool takes(const QueuedMessage& m) const { return any && (!window || m.window == *window); }
  };
  int processMessages(const PostedFilter& filter);
  void waitForWork(std::optional<std::int64_t> deadlineMs, const PostedFilter& filter);
  bool hasWorkLocked(const PostedFilter& filter) const;
  EndAsked endAskedLocked() const;
  // After a change under the lock: wakes the owner only when its wait ends
  // for it, and calls the wake hook.
  void signal(bool forSentOnlyWait);

  const std::thread::id owner_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<QueuedMessage> sent_;
  std::deque<QueuedMessage> posted_;
  bool woken_ = false;
  // Counts the changes that may end a wait for sent messages; read without the lock while spinning.
  std::atomic<std::uint64_t> arrivals_{0};
  bool quit_ = false;
  int quitCode_ = 0;
  bool closed_ = false;
  EndAsked end_ = EndAsked::None;
  // How many EndRuns of the owner last.
  int endRuns_ = 0;
  // What the owner waits for, so that a post does not wake a wait for sent messages.
  bool waiting_ = false;
  bool waitingSentOnly_ = false;
  // Set while the owner waits in poll(): work arriving then is told through eventFd_.
  bool waitingInPoll_ = false;
  int eventFd_ = -1;
  std::shared_ptr<const std::function<void()>> wakeHook_;
  // Owner thread only.
  std::function<void()> pump_;
  bool pumping_ = false;
};

// Owner thread: processes the calling thread's pending messages (Application->ProcessMessages()).
int processMessages();

}  // namespace platform
