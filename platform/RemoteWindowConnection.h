#pragma once
// The window of another process, reached over a Unix-domain stream socket.
// The connection introduces one local window to the other side (hello frame)
// and stands for the other side's window with a local handle: messages sent
// or posted to that handle become frames; a send waits for the result frame
// (handling messages sent to the waiting thread meanwhile), reading the socket
// itself while the connection's reader thread is not at it, so what arrives
// for it needs no hand-off between threads. Frames from the
// other side reach only the introduced window, sends among them answered with
// the window's result. When the other side goes away, waiting and later sends
// answer 0 and posts fail.
//
// Sends from the other side wait in the local window's queue; once
// kMaxQueuedSends of them (or kMaxQueuedBytes of their blocks) wait there,
// the connection stops reading until the window has handled some, so a peer
// that floods blocks cannot grow this process's memory without bound.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "MessageTypes.h"

namespace platform {

class RemoteWindowConnection {
 public:
  static constexpr std::size_t kMaxQueuedSends = 256;
  static constexpr std::size_t kMaxQueuedBytes = 32u * 1024u * 1024u;

  // Throws Exception when the socket cannot be reached. onLost runs once, on
  // whichever thread notices, when the other side goes away; never when this
  // object ends the connection itself.
  RemoteWindowConnection(const std::string& socketPath, WindowHandle localWindow, std::function<void()> onLost = {});
  ~RemoteWindowConnection();
  RemoteWindowConnection(const RemoteWindowConnection&) = delete;
  RemoteWindowConnection& operator=(const RemoteWindowConnection&) = delete;

  // The local handle of the other side's window.
  WindowHandle remoteWindow() const { return remoteHandle_; }
  bool connected() const;

 private:
  class Endpoint;
  std::shared_ptr<Endpoint> endpoint_;
  WindowHandle remoteHandle_ = 0;
  std::thread reader_;
};

}  // namespace platform
