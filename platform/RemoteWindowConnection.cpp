#include "RemoteWindowConnection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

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

bool isRegisteredNumber(MessageId m) { return m >= kFirstRegisteredMessage && m <= kLastRegisteredMessage; }

}  // namespace

class RemoteWindowConnection::Endpoint : public IRemoteWindow, public std::enable_shared_from_this<Endpoint> {
 public:
  Endpoint(UnixStreamSocket socket, WindowHandle localWindow, std::function<void()> onLost)
      : socket_(std::move(socket)),
        local_(localWindow),
        frames_(socket_),
        nudgeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
        onLost_(std::move(onLost)) {}
  ~Endpoint() override {
    if (nudgeFd_ >= 0) ::close(nudgeFd_);
  }

  bool open() const { return open_; }

  bool sayHello(WindowHandle remoteHandle) {
    MessageFrame hello;
    hello.kind = FrameKind::Hello;
    hello.window = local_;
    hello.message = MessageFrame::kHelloMagic;
    hello.wParam = remoteHandle;
    return hello.writeTo(socket_);
  }

  std::optional<MessageResult> sendMessage(MessageId message, WParam wParam, LParam lParam,
                                           std::optional<std::int64_t> deadlineMs) override {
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
    // The sending thread reads the answer itself when the reader thread is
    // not at it: the result needs no hand-off from one thread to another.
    auto result = pending->waitUntil(deadlineMs, [this] { return readForSender(); });
    if (!result) {
      // The other side did not answer in time: its late result finds nobody.
      std::lock_guard lock(mutex_);
      pending_.erase(f.sequence);
    }
    return result;
  }

  bool postMessage(MessageId message, WParam wParam, LParam lParam) override {
    MessageFrame f;
    if (message == kWmCopyData || !open_ || !outgoing(FrameKind::Post, message, wParam, lParam, f)) return false;
    return f.writeTo(socket_);
  }

  // The reader thread: whatever arrives while no sender reads.
  void readLoop() {
    for (;;) {
      pollfd fds[2] = {{socket_.nativeHandle(), POLLIN, 0}, {nudgeFd_, POLLIN, 0}};
      if (::poll(fds, nudgeFd_ >= 0 ? 2 : 1, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (nudgeFd_ >= 0 && fds[1].revents != 0) {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(nudgeFd_, &count, sizeof count);
      }
      std::lock_guard lock(readMutex_);
      if (!handleFrames(true)) break;
      if (fds[0].revents == 0) continue;
      if (frames_.readAvailable() == FrameReader::Fill::Closed || !handleFrames(true)) break;
    }
    close();
  }
  void close() {
    std::map<std::uint32_t, std::shared_ptr<PendingResult>> pending;
    std::function<void()> lost;
    {
      std::lock_guard lock(mutex_);
      if (open_.exchange(false)) lost.swap(onLost_);
      pending.swap(pending_);
    }
    drained_.notify_all();
    socket_.shutdown();
    // The owner hears first: a send that returns now finds it told.
    if (lost) lost();
    for (auto& [sequence, p] : pending) p->complete(0);
  }
  // The owner ends the connection: nobody is told that the other side went.
  void closeByOwner() {
    {
      std::lock_guard lock(mutex_);
      onLost_ = nullptr;
    }
    close();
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

  // Hands a frame of the other side to the local window. A send waits for
  // room in the window's queue when mayWait; otherwise, without room, the
  // frame is left as it is and false answered.
  bool deliver(MessageFrame& f, bool mayWait) {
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
      return true;
    }
    const auto wParam = static_cast<WParam>(f.wParam);
    if (!isSend) {
      platform::postMessage(local_, message, wParam, static_cast<LParam>(f.lParam));
      return true;
    }
    const std::size_t bytes = message == kWmCopyData && f.hasCopyData ? f.copyData.size() : 0;
    if (mayWait) {
      if (!waitForRoom(bytes)) return true;
    } else if (!tryTakeRoom(bytes)) {
      return false;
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
    std::weak_ptr<Endpoint> self = weak_from_this();
    const std::uint32_t sequence = f.sequence;
    auto onResult = [self, sequence, bytes](MessageResult r) {
      if (auto endpoint = self.lock()) {
        endpoint->handled(bytes);
        endpoint->writeResult(sequence, r);
      }
    };
    // A sender that reads holds readMutex_: the window's procedure must not run within it.
    if (mayWait) {
      platform::sendMessageCallback(local_, message, wParam, lParam, std::move(onResult), block);
    } else {
      platform::queueSentMessage(local_, message, wParam, lParam, std::move(onResult), block);
    }
    return true;
  }

  // Under readMutex_: handles the whole frames read so far, in order. False
  // once the stream is malformed. A sender (!mayWait) that finds no room for
  // a send leaves it, and the frames behind it, to the reader thread.
  bool handleFrames(bool mayWait) {
    for (;;) {
      if (!held_) held_ = frames_.take();
      if (!held_) return !frames_.broken();
      switch (held_->kind) {
        case FrameKind::Result:
          completeSend(held_->sequence, static_cast<MessageResult>(held_->lParam));
          break;
        case FrameKind::Send:
        case FrameKind::Post:
          if (!deliver(*held_, mayWait)) {
            nudgeReader();
            return true;
          }
          break;
        case FrameKind::Hello:
          break;
      }
      held_.reset();
    }
  }

  // The sending thread, while it waits for its result: reads and handles what
  // arrived, unless the reader thread is at it (PendingResult::wait).
  int readForSender() {
    std::unique_lock lock(readMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return PendingResult::kOtherReader;
    bool ok = handleFrames(false);
    if (ok && held_) return PendingResult::kOtherReader;
    FrameReader::Fill fill = FrameReader::Fill::Data;
    if (ok) {
      fill = frames_.readAvailable();
      if (fill == FrameReader::Fill::Nothing) return socket_.nativeHandle();
      ok = fill == FrameReader::Fill::Data && handleFrames(false);
    }
    if (!ok) {
      lock.unlock();
      close();
    }
    return PendingResult::kProgress;
  }

  void nudgeReader() {
    const std::uint64_t one = 1;
    if (nudgeFd_ >= 0) [[maybe_unused]]
      const ssize_t written = ::write(nudgeFd_, &one, sizeof one);
  }

  // A sender reading: takes room in the window's queue only when there is some.
  bool tryTakeRoom(std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (!open_ || (queuedSends_ > 0 && (queuedSends_ >= kMaxQueuedSends || queuedBytes_ + bytes > kMaxQueuedBytes)))
      return false;
    ++queuedSends_;
    queuedBytes_ += bytes;
    return true;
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
  // Whoever reads the socket holds readMutex_: the reader thread, or a sender
  // waiting for its result. held_ is a frame read but not yet handed on.
  std::mutex readMutex_;
  FrameReader frames_;
  std::optional<MessageFrame> held_;
  // Wakes the reader thread for frames a sender left.
  const int nudgeFd_;
  std::condition_variable drained_;
  std::size_t queuedSends_ = 0;
  std::size_t queuedBytes_ = 0;
  std::atomic<bool> open_{true};
  std::mutex mutex_;
  std::uint32_t sequence_ = 0;
  std::map<std::uint32_t, std::shared_ptr<PendingResult>> pending_;
  std::function<void()> onLost_;
};

RemoteWindowConnection::RemoteWindowConnection(const std::string& socketPath, WindowHandle localWindow,
                                               std::function<void()> onLost) {
  endpoint_ = std::make_shared<Endpoint>(UnixStreamSocket::connectTo(socketPath), localWindow, std::move(onLost));
  remoteHandle_ = registerRemoteWindow(endpoint_);
  if (!endpoint_->sayHello(remoteHandle_)) {
    unregisterRemoteWindow(remoteHandle_);
    endpoint_->closeByOwner();
    throw Exception("cannot introduce the window on " + socketPath);
  }
  reader_ = std::thread([endpoint = endpoint_] { endpoint->readLoop(); });
}

RemoteWindowConnection::~RemoteWindowConnection() {
  unregisterRemoteWindow(remoteHandle_);
  endpoint_->closeByOwner();
  if (reader_.joinable()) reader_.join();
}

bool RemoteWindowConnection::connected() const { return endpoint_->open(); }

}  // namespace platform
