/*
 * Serves one program at a time over a socket, with a reader thread for each accepted connection.
 * The reader sorts incoming frames: a result completes the send that waits for it in pending_,
 * while sends and posts go to the handler or into the inbox that receive() empties. An outgoing
 * send enters itself in pending_ under a fresh sequence number, writes its frame and sleeps on
 * cv_, which the inbox, the results and the end of the connection share. mutex_ guards open_,
 * inbox_, sequence_ and pending_, but not the handler, which the reader uses without a lock.
 */
#include "Ets2PeerConnection.h"

#include <unistd.h>

#include "Exception.h"
#include "MessageFrame.h"
#include "MessageTypes.h"
#include "TEts2CdiWmUser.h"

namespace etsbridge {

using platform::FrameKind;
using platform::MessageFrame;

// Shared by the waiting sender and the map, so the entry can leave pending_ while the sender still
// reads it. done tells a result of 0 from no result at all.
struct Ets2PeerConnection::Pending {
  bool done = false;
  std::int64_t result = 0;
};

Ets2PeerConnection::Ets2PeerConnection(std::string socketPath)
    : path_(std::move(socketPath)), listener_(platform::UnixStreamSocket::listenOn(path_)) {}

Ets2PeerConnection::~Ets2PeerConnection() {
  // Joins the reader while the members it uses still exist; destroying a std::thread that is still
  // joinable would end the process.
  closeConnection();
  listener_.close();
  ::unlink(path_.c_str());
}

bool Ets2PeerConnection::acceptClient(Timeout timeout) {
  // The earlier reader must be joined before reader_ is assigned again, because assigning to a
  // joinable std::thread ends the process.
  closeConnection();
  platform::UnixStreamSocket socket = listener_.accept(timeout);
  if (!socket.valid()) return false;
  auto hello = MessageFrame::readFrom(socket);
  // The first frame must be a hello with the right magic; otherwise no reader starts and open_
  // stays false.
  if (!hello || hello->kind != FrameKind::Hello || hello->message != MessageFrame::kHelloMagic) return false;
  client_ = hello->window;
  server_ = static_cast<std::uint32_t>(hello->wParam);
  connection_ = std::move(socket);
  {
    std::lock_guard lock(mutex_);
    // Set before the reader starts: a reader that ended at once would clear open_, and setting it
    // afterwards would show a dead connection as open. The inbox is emptied so that nothing from
    // an earlier program is taken for this one's.
    open_ = true;
    inbox_.clear();
  }
  reader_ = std::thread([this] { readLoop(); });
  return true;
}

bool Ets2PeerConnection::connected() const {
  std::lock_guard lock(mutex_);
  return open_;
}

void Ets2PeerConnection::readLoop() {
  platform::FrameReader reader(connection_);
  while (auto frame = reader.next()) {
    if (frame->kind == FrameKind::Result) {
      std::lock_guard lock(mutex_);
      auto it = pending_.find(frame->sequence);
      if (it == pending_.end()) continue;  // a reply's result, awaited by nobody
      it->second->done = true;
      it->second->result = frame->lParam;
      pending_.erase(it);
      cv_.notify_all();
    } else if (frame->kind == FrameKind::Send || frame->kind == FrameKind::Post) {
      Ets2PeerMessage m;
      m.isSend = frame->kind == FrameKind::Send;
      m.sequence = frame->sequence;
      m.message = frame->message;
      m.messageName = std::move(frame->messageName);
      m.wParam = frame->wParam;
      m.lParam = frame->lParam;
      m.hasBlock = frame->hasCopyData;
      m.code = static_cast<std::uint32_t>(frame->copyDataTag);
      m.data = std::move(frame->copyData);
      // Called without the lock, so the handler can use respond(), which locks mutex_. No frame is
      // read until it returns, so a send made inside it cannot get its result.
      if (handler_) {
        handler_(m);
        continue;
      }
      std::lock_guard lock(mutex_);
      inbox_.push_back(std::move(m));
      cv_.notify_all();
    }
  }
  std::lock_guard lock(mutex_);
  open_ = false;
  // Drops only the map's references. The senders wake because open_ is false, find done still
  // false and return nullopt. The inbox is left alone so that receive() can still hand out what
  // came before the end.
  pending_.clear();
  cv_.notify_all();
}

void Ets2PeerConnection::setHandler(Handler handler) { handler_ = std::move(handler); }

void Ets2PeerConnection::closeConnection() {
  // The shutdown ends the reader's blocking read, without which the join might never return. The
  // socket is closed only after the join, as the reader uses it until then.
  connection_.shutdown();
  if (reader_.joinable()) reader_.join();
  connection_.close();
}

// Does not join, so it can also be called on the reader's own thread; open_ turns false a little
// later, when the reader leaves its loop.
void Ets2PeerConnection::close() { connection_.shutdown(); }

void Ets2PeerConnection::closeAndWait() { closeConnection(); }

std::optional<Ets2PeerMessage> Ets2PeerConnection::receive(Timeout timeout) {
  std::unique_lock lock(mutex_);
  cv_.wait_for(lock, timeout, [&] { return !inbox_.empty() || !open_; });
  if (inbox_.empty()) return std::nullopt;
  Ets2PeerMessage m = std::move(inbox_.front());
  inbox_.pop_front();
  return m;
}

bool Ets2PeerConnection::answer(const Ets2PeerMessage& sent, std::int64_t result) {
  // A post has nobody waiting for a result, so there is nothing to answer.
  if (!sent.isSend) return false;
  MessageFrame f;
  f.kind = FrameKind::Result;
  f.sequence = sent.sequence;
  f.lParam = result;
  return f.writeTo(connection_);
}

bool Ets2PeerConnection::respond(const Ets2PeerMessage& request, std::optional<std::uint16_t> acknowledge,
                                 const std::optional<std::pair<std::uint32_t, std::vector<std::uint8_t>>>& reply,
                                 std::int64_t result) {
  std::vector<std::uint8_t> bytes;
  auto append = [&](const MessageFrame& f) {
    const auto encoded = f.encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  };
  if (acknowledge) append(toClient(FrameKind::Post, TEts2CdiWmUser::WM_USER_SV_ACK, server_, *acknowledge));
  // A reply above the frame limit is not put into the bytes; the acknowledgement and the result
  // still go out.
  if (reply && reply->second.size() <= MessageFrame::kMaxFrameData) {
    MessageFrame f = toClient(FrameKind::Send, platform::kWmCopyData, server_, 0);
    f.hasCopyData = true;
    f.copyDataTag = reply->first;
    f.copyData = reply->second;
    {
      std::lock_guard lock(mutex_);
      // Numbered like any other send but not entered in pending_, so the reader passes over the
      // result that comes back for it.
      f.sequence = ++sequence_;
    }
    append(f);
  }
  if (request.isSend) {
    MessageFrame f;
    f.kind = FrameKind::Result;
    f.sequence = request.sequence;
    f.lParam = result;
    append(f);
  }
  return connected() && connection_.writeAll(bytes.data(), bytes.size());
}

MessageFrame Ets2PeerConnection::toClient(FrameKind kind, std::uint32_t message, std::uint64_t wParam,
                                          std::int64_t lParam) const {
  MessageFrame f;
  f.kind = kind;
  f.window = client_;
  f.message = message;
  f.wParam = wParam;
  f.lParam = lParam;
  return f;
}

std::optional<std::int64_t> Ets2PeerConnection::sendFrame(std::uint32_t message, const AnsiString& name,
                                                          std::uint64_t wParam, std::int64_t lParam,
                                                          const std::vector<std::uint8_t>* block, std::uint32_t code,
                                                          Timeout timeout) {
  MessageFrame f = toClient(FrameKind::Send, message, wParam, lParam);
  f.messageName = name;
  if (block) {
    f.hasCopyData = true;
    f.copyDataTag = code;
    f.copyData = *block;
  }
  auto pending = std::make_shared<Pending>();
  {
    std::lock_guard lock(mutex_);
    if (!open_) return std::nullopt;
    f.sequence = ++sequence_;
    // Entered before the frame is written, because the result can arrive before writeTo() has
    // returned and would otherwise find no one waiting.
    pending_.emplace(f.sequence, pending);
  }
  const bool written = f.writeTo(connection_);
  std::unique_lock lock(mutex_);
  if (written) cv_.wait_for(lock, timeout, [&] { return pending->done || !open_; });
  // After a time-out or a failed write the entry is still there and must go; after a result the
  // reader has erased it already and this does nothing.
  pending_.erase(f.sequence);
  if (!pending->done) return std::nullopt;
  return pending->result;
}

bool Ets2PeerConnection::postFrame(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
  const MessageFrame f = toClient(FrameKind::Post, message, wParam, lParam);
  return connected() && f.writeTo(connection_);
}

std::optional<std::int64_t> Ets2PeerConnection::sendFind(const AnsiString& moduleName, std::int64_t lParam,
                                                         Timeout timeout) {
  return sendFrame(platform::kFirstRegisteredMessage, "WM_USER_FIND_" + moduleName, server_, lParam, nullptr, 0,
                   timeout);
}

bool Ets2PeerConnection::postAck(std::uint16_t code) {
  return postFrame(TEts2CdiWmUser::WM_USER_SV_ACK, server_, code);
}

std::optional<std::int64_t> Ets2PeerConnection::sendBlock(std::uint32_t code, const std::vector<std::uint8_t>& data,
                                                          Timeout timeout) {
  if (data.size() > MessageFrame::kMaxFrameData) return std::nullopt;
  return sendFrame(platform::kWmCopyData, "", server_, 0, &data, code, timeout);
}

std::optional<std::int64_t> Ets2PeerConnection::sendMessage(std::uint32_t message, std::uint64_t wParam,
                                                            std::int64_t lParam, Timeout timeout) {
  return sendFrame(message, "", wParam, lParam, nullptr, 0, timeout);
}

bool Ets2PeerConnection::postMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
  return postFrame(message, wParam, lParam);
}

}  // namespace etsbridge
