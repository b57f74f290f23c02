/*
 * Maps window handles to their targets and carries messages to them. Every send or post first
 * looks the handle up in one process-wide registry, then takes one of three ways: a call on the
 * remote window, a direct call of the window procedure on the owner thread, or an entry in the
 * owner thread's queue. A queued send carries a callback that brings the result back, either to a
 * waiting sender or to the function the caller gave.
 */
#include "Window.h"

#include <mutex>
#include <unordered_map>

#include "Exception.h"
#include "MessageQueue.h"
#include "PendingResult.h"

namespace platform {

namespace detail {

// Holds either local and owner, for a window of this process, or remote alone. Code that has ruled
// out remote therefore uses owner without a null check.
struct WindowEntry {
  Window* local = nullptr;
  std::shared_ptr<MessageQueue> owner;
  std::shared_ptr<IRemoteWindow> remote;
};

class WindowRegistry {
 public:
  WindowHandle add(WindowEntry entry) {
    std::lock_guard lock(mutex_);
    // Handles stay below 0x10000 and even, so their low 16 bits tell them apart.
    for (int tries = 0; tries < 0x8000; ++tries) {
      // The first handle is 0x0102, and after 0xFFFE the count starts there again, so 0 is never
      // given out and can mean no window. That makes 32639 possible handles; the loop's 32768
      // tries reach each of them before giving up. A removed handle comes back only after the
      // count has gone round.
      next_ = next_ >= 0xFFFE ? 0x0102 : next_ + 2;
      if (!entries_.count(next_)) {
        entries_.emplace(next_, std::move(entry));
        return next_;
      }
    }
    throw Exception("no window handle left");
  }
  void remove(WindowHandle handle) {
    std::lock_guard lock(mutex_);
    entries_.erase(handle);
  }
  bool find(WindowHandle handle, WindowEntry& out) const {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(handle);
    if (it == entries_.end()) return false;
    // Copied so that the lock is free again before a message is delivered; a window procedure may
    // then create or destroy windows. The copy keeps the queue or remote window alive, but not the
    // Window behind local, which is why only its owner thread may call it.
    out = it->second;
    return true;
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<WindowHandle, WindowEntry> entries_;
  WindowHandle next_ = 0x0100;
};

WindowRegistry& windowRegistry() {
  static WindowRegistry registry;
  return registry;
}

}  // namespace detail

Window::Window() : handle_(detail::windowRegistry().add({this, MessageQueue::currentShared(), nullptr})) {}

Window::~Window() { detail::windowRegistry().remove(handle_); }

WindowHandle registerRemoteWindow(std::shared_ptr<IRemoteWindow> window) {
  return detail::windowRegistry().add({nullptr, nullptr, std::move(window)});
}

void unregisterRemoteWindow(WindowHandle handle) { detail::windowRegistry().remove(handle); }

bool isWindow(WindowHandle window) {
  detail::WindowEntry entry;
  return window != 0 && detail::windowRegistry().find(window, entry);
}

bool askEndOf(WindowHandle window, EndAsked end) {
  detail::WindowEntry entry;
  if (window == 0 || !detail::windowRegistry().find(window, entry) || !entry.owner) return false;
  entry.owner->askEnd(end);
  return true;
}

MessageResult dispatchToWindow(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
  detail::WindowEntry entry;
  if (!detail::windowRegistry().find(window, entry) || !entry.local) return 0;
  return entry.local->windowProc(message, wParam, lParam);
}

MessageResult sendMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
  detail::WindowEntry entry;
  if (window == 0 || !detail::windowRegistry().find(window, entry)) return 0;
  // No deadline is passed, so the remote call may wait without limit.
  if (entry.remote) return entry.remote->sendMessage(message, wParam, lParam, std::nullopt).value_or(0);
  if (entry.owner->isCurrentThread()) return dispatchToWindow(window, message, wParam, lParam);

  auto pending = std::make_shared<PendingResult>();
  QueuedMessage m{window, message, wParam, lParam, [pending](MessageResult r) { pending->complete(r); }, nullptr};
  // A refused message will never complete the pending result, so waiting for it would not end.
  if (!entry.owner->postSent(std::move(m))) return 0;
  return pending->wait();
}

std::optional<MessageResult> sendMessageUntil(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                                              std::int64_t deadlineMs) {
  detail::WindowEntry entry;
  // Answers 0 and not nullopt, which is kept for a wait that ran out.
  if (window == 0 || !detail::windowRegistry().find(window, entry)) return 0;
  if (entry.remote) return entry.remote->sendMessage(message, wParam, lParam, deadlineMs);
  if (entry.owner->isCurrentThread()) return dispatchToWindow(window, message, wParam, lParam);

  // Shared with the callback in the queue, so a result that comes after the deadline still finds
  // its object. No keepAlive goes along: what lParam points to must outlast the handling, even
  // when this call has given up.
  auto pending = std::make_shared<PendingResult>();
  QueuedMessage m{window, message, wParam, lParam, [pending](MessageResult r) { pending->complete(r); }, nullptr};
  if (!entry.owner->postSent(std::move(m))) return 0;
  return pending->waitUntil(deadlineMs);
}

bool postMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam) {
  detail::WindowEntry entry;
  if (message == kWmCopyData || window == 0 || !detail::windowRegistry().find(window, entry)) return false;
  if (entry.remote) return entry.remote->postMessage(message, wParam, lParam);
  return entry.owner->post(QueuedMessage{window, message, wParam, lParam, nullptr, nullptr});
}

namespace {

void sendWithCallback(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                      std::function<void(MessageResult)> onResult, std::shared_ptr<void> keepAlive,
                      bool handleOnOwnerThread) {
  detail::WindowEntry entry;
  if (window == 0 || !detail::windowRegistry().find(window, entry)) {
    if (onResult) onResult(0);
    return;
  }
  // These cases finish within the call: sendMessage waits for the result, and onResult runs on the
  // calling thread before the return. The caller's keepAlive lasts that long as a parameter.
  if (entry.remote || (handleOnOwnerThread && entry.owner->isCurrentThread())) {
    const MessageResult result = sendMessage(window, message, wParam, lParam);
    if (onResult) onResult(result);
    return;
  }
  // onResult is moved into the message even if the queue then refuses it, so this copy is what can
  // still report 0.
  auto callback = onResult;
  if (!entry.owner->postSent(QueuedMessage{window, message, wParam, lParam, std::move(onResult), std::move(keepAlive)}))
    if (callback) callback(0);
}

}  // namespace

void sendMessageCallback(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                         std::function<void(MessageResult)> onResult, std::shared_ptr<void> keepAlive) {
  sendWithCallback(window, message, wParam, lParam, std::move(onResult), std::move(keepAlive), true);
}

void queueSentMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                      std::function<void(MessageResult)> onResult, std::shared_ptr<void> keepAlive) {
  sendWithCallback(window, message, wParam, lParam, std::move(onResult), std::move(keepAlive), false);
}

}  // namespace platform
