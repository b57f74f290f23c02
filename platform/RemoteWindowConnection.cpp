#include "RemoteWindowConnection.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>

#include "Exception.h"
#include "MessageFrame.h"
#include "PendingResult.h"
#include "RegisteredMessages.h"
#include "UnixStreamSocket.h"
#include "Window.h"

namespace platform {

namespace {

// What a block handed to the local window points to, kept until it is handled.
struct ReceivedBlock {
  CopyData block;
  std::vector<std::uint8_t> bytes;
};

constexpr std::size_t kMaxQueuedSends = RemoteWindowConnection::kMaxQueuedSends;
constexpr std::size_t kMaxQueuedBytes = RemoteWindowConnection::kMaxQueuedBytes;

bool isRegisteredNumber(MessageId m) { return m >= kFirstRegisteredMessage && m <= kLastRegisteredMessage; }

}  // namespace

class RemoteWindowConnection::Endpoint : public IRemoteWindow, public std::enable_shared_from_this<Endpoint> {
 public:
  Endpoint(UnixStreamSocket socket, WindowHandle localWindow) : socket_(std::move(socket)), local_(localWindow) {}

  bool open() const { return open_; }

  bool sayHello(WindowHandle remoteHandle) {
    MessageFrame hello;
    hello.kind = FrameKind::Hello;
    hello.window = local_;
    hello.message = MessageFrame::kHelloMagic;
    hello.wParam = remoteHandle;
    return hello.writeTo(socket_);
  }

  MessageResult sendMessage(MessageId message, WParam wParam, LParam lParam) override {
    MessageFrame f;
    if (!outgoing(FrameKind::Send, message, wParam, lParam, f)) return 0;
    auto pending = std::make_shared<PendingResult>();
    {
      std::lock_guard lock(mutex_);
      if (!open_) return 0;
      f.sequence = ++sequence_;
      pending_.emplace(f.sequence, pending);
    }
    if (!f.writeTo(socket_)) {
      std::lock_guard lock(mutex_);
      pending_.erase(f.sequence);
      return 0;
    }
    return pending->wait();
  }

  bool postMessage(MessageId message, WParam wParam, LParam lParam) override {
    MessageFrame f;
    if (message == kWmCopyData || !open_ || !outgoing(FrameKind::Post, message, wParam, lParam, f)) return false;
    return f.writeTo(socket_);
  }

  void readLoop() {
    FrameReader reader(socket_);
    while (auto frame = reader.next()) {
      switch (frame->kind) {
        case FrameKind::Result:
          completeSend(frame->sequence, static_cast<MessageResult>(frame->lParam));
          break;
        case FrameKind::Send:
        case FrameKind::Post:
          deliver(std::move(*frame));
          break;
        case FrameKind::Hello:
          break;
      }
    }
    close();
  }

  void close() {
    std::map<std::uint32_t, std::shared_ptr<PendingResult>> pending;
    {
      std::lock_guard lock(mutex_);
      open_ = false;
      pending.swap(pending_);
    }
    drained_.notify_all();
    socket_.shutdown();
    for (auto& [sequence, p] : pending) p->complete(0);
  }

 private:
  bool outgoing(FrameKind kind, MessageId message, WParam wParam, LParam lParam, MessageFrame& f) const {
    f.kind = kind;
    f.window = 0;
    f.message = message;
    f.wParam = wParam;
    f.lParam = lParam;
    if (isRegisteredNumber(message))
      if (auto name = registeredMessageName(message)) f.messageName = *name;
    if (message == kWmCopyData) {
      f.lParam = 0;
      if (lParam != 0) {
        const auto* block = reinterpret_cast<const CopyData*>(lParam);
        if (block->size > MessageFrame::kMaxFrameData || (block->size > 0 && !block->data)) return false;
        f.hasCopyData = true;
        f.copyDataTag = block->tag;
        const auto* bytes = static_cast<const std::uint8_t*>(block->data);
        f.copyData.assign(bytes, bytes + block->size);
      }
    }
    return true;
  }

  void completeSend(std::uint32_t sequence, MessageResult result) {
    std::shared_ptr<PendingResult> pending;
    {
      std::lock_guard lock(mutex_);
      auto it = pending_.find(sequence);
      if (it == pending_.end()) return;
      pending = it->second;
      pending_.erase(it);
    }
    pending->complete(result);
  }

  void writeResult(std::uint32_t sequence, MessageResult result) {
    MessageFrame f;
    f.kind = FrameKind::Result;
    f.sequence = sequence;
    f.lParam = result;
    f.writeTo(socket_);
  }

  void deliver(MessageFrame f) {
    const bool isSend = f.kind == FrameKind::Send;
    MessageId message = f.message;
    bool acceptable = f.window == local_;
    if (!f.messageName.empty()) {
      // Only names registered here can mean anything to a local window; the
      // other side must not fill the process's range of registered numbers.
      message = registeredMessageNumber(f.messageName).value_or(0);
      acceptable = acceptable && message != 0;
    } else if (isRegisteredNumber(message)) {
      acceptable = false;  // a registered number means nothing in another process
    }
    if (f.hasCopyData && message != kWmCopyData) acceptable = false;
    if (!isSend && message == kWmCopyData) acceptable = false;
    if (!acceptable) {
      if (isSend) writeResult(f.sequence, 0);
      return;
    }

    LParam lParam = static_cast<LParam>(f.lParam);
    std::shared_ptr<ReceivedBlock> block;
    if (message == kWmCopyData) {
      lParam = 0;
      if (f.hasCopyData) {
        block = std::make_shared<ReceivedBlock>();
        block->bytes = std::move(f.copyData);
        block->block.tag = static_cast<std::uintptr_t>(f.copyDataTag);
        block->block.size = static_cast<std::uint32_t>(block->bytes.size());
        block->block.data = block->bytes.empty() ? nullptr : block->bytes.data();
        lParam = reinterpret_cast<LParam>(&block->block);
      }
    }
    const auto wParam = static_cast<WParam>(f.wParam);
    if (isSend) {
      const std::size_t bytes = block ? block->bytes.size() : 0;
      if (!waitForRoom(bytes)) return;
      std::weak_ptr<Endpoint> self = weak_from_this();
      const std::uint32_t sequence = f.sequence;
      platform::sendMessageCallback(
          local_, message, wParam, lParam,
          [self, sequence, bytes](MessageResult r) {
            if (auto endpoint = self.lock()) {
              endpoint->handled(bytes);
              endpoint->writeResult(sequence, r);
            }
          },
          block);
    } else {
      platform::postMessage(local_, message, wParam, lParam);
    }
  }

  // Reader thread: waits while the window's queue holds as much as it may;
  // false once the connection has closed.
  bool waitForRoom(std::size_t bytes) {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [&] {
      return !open_ || queuedSends_ == 0 || (queuedSends_ < kMaxQueuedSends && queuedBytes_ + bytes <= kMaxQueuedBytes);
    });
    if (!open_) return false;
    ++queuedSends_;
    queuedBytes_ += bytes;
    return true;
  }

  void handled(std::size_t bytes) {
    {
      std::lock_guard lock(mutex_);
      --queuedSends_;
      queuedBytes_ -= bytes;
    }
    drained_.notify_all();
  }

  UnixStreamSocket socket_;
  const WindowHandle local_;
  std::condition_variable drained_;
  std::size_t queuedSends_ = 0;
  std::size_t queuedBytes_ = 0;
  std::atomic<bool> open_{true};
  std::mutex mutex_;
  std::uint32_t sequence_ = 0;
  std::map<std::uint32_t, std::shared_ptr<PendingResult>> pending_;
};

RemoteWindowConnection::RemoteWindowConnection(const std::string& socketPath, WindowHandle localWindow) {
  endpoint_ = std::make_shared<Endpoint>(UnixStreamSocket::connectTo(socketPath), localWindow);
  remoteHandle_ = registerRemoteWindow(endpoint_);
  if (!endpoint_->sayHello(remoteHandle_)) {
    unregisterRemoteWindow(remoteHandle_);
    throw Exception("cannot introduce the window on " + socketPath);
  }
  reader_ = std::thread([endpoint = endpoint_] { endpoint->readLoop(); });
}

RemoteWindowConnection::~RemoteWindowConnection() {
  unregisterRemoteWindow(remoteHandle_);
  endpoint_->close();
  if (reader_.joinable()) reader_.join();
}

bool RemoteWindowConnection::connected() const { return endpoint_->open(); }

}  // namespace platform
