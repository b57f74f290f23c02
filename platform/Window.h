#pragma once
// Windows and the two ways to reach them. A Window belongs to the thread that
// creates it and must be destroyed on that thread. sendMessage answers with
// the window's result: on the owner thread it calls the window directly; from
// another thread it queues the message and waits until the owner thread has
// handled it, handling messages sent to its own thread meanwhile (as Win32
// does, so two threads sending to each other do not lock up). postMessage
// queues the message and returns at once. A window in another process is
// reached through a remote window (RemoteWindowConnection).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "MessageTypes.h"

namespace platform {

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowHandle handle() const { return handle_; }

 protected:
  virtual MessageResult windowProc(MessageId message, WParam wParam, LParam lParam) = 0;

 private:
  friend MessageResult dispatchToWindow(WindowHandle, MessageId, WParam, LParam);
  WindowHandle handle_;
};

// A window that lives elsewhere; its calls come from any thread.
class IRemoteWindow {
 public:
  virtual ~IRemoteWindow() = default;
  // nullopt when the current clock reached deadlineMs (none: no limit) before the result came.
  virtual std::optional<MessageResult> sendMessage(MessageId message, WParam wParam, LParam lParam,
                                                   std::optional<std::int64_t> deadlineMs) = 0;
  virtual bool postMessage(MessageId message, WParam wParam, LParam lParam) = 0;
};

WindowHandle registerRemoteWindow(std::shared_ptr<IRemoteWindow> window);
void unregisterRemoteWindow(WindowHandle handle);

// 0 for a handle no window has.
MessageResult sendMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam);
// As sendMessage, but gives up waiting once the current clock reaches
// deadlineMs and then answers nullopt (the window may still handle the
// message; its late result is dropped).
std::optional<MessageResult> sendMessageUntil(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                                              std::int64_t deadlineMs);
// False for a handle no window has, for a window whose thread has ended, and
// for kWmCopyData, whose block lives only while the message is sent.
bool postMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam);
// Sends without waiting: the owner thread handles the message in turn with
// other sent messages and passes the result to onResult (0 when the window is
// gone). keepAlive owns what lParam points to until then.
void sendMessageCallback(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                         std::function<void(MessageResult)> onResult, std::shared_ptr<void> keepAlive = nullptr);
// As sendMessageCallback, but a local window's message is queued also on its
// owner thread, never handled within the call.
void queueSentMessage(WindowHandle window, MessageId message, WParam wParam, LParam lParam,
                      std::function<void(MessageResult)> onResult, std::shared_ptr<void> keepAlive = nullptr);
bool isWindow(WindowHandle window);
// From any thread: the thread of the window is asked to end its work (MessageQueue::askEnd); false for a handle no
// window of this process has.
bool askEndOf(WindowHandle window, EndAsked end);

// Owner thread only: calls the window's procedure; 0 when the window is gone.
MessageResult dispatchToWindow(WindowHandle window, MessageId message, WParam wParam, LParam lParam);

}  // namespace platform
