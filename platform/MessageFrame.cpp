/*
 * Turns messages into byte frames and back, and cuts a socket's byte stream into frames. encode()
 * and decode() hold the layout and the limits, and must be changed together. readFrom() takes one
 * frame with exact reads, while FrameReader keeps a buffer whose unread bytes lie from begin_ up
 * to end_. There take() hands out a complete frame, and makeRoom() prepares the next read when
 * none is complete. A length out of range or a frame that decode() refuses ends the reading, since
 * the start of the next frame is then unknown.
 */
#include "MessageFrame.h"

#include <algorithm>

#include "Exception.h"
#include "LittleEndian.h"
#include "UnixStreamSocket.h"

namespace platform {
namespace {

constexpr std::uint8_t kFlagCopyData = 1;
constexpr std::uint8_t kFlagName = 2;
// The length field does not count its own 4 bytes, so an empty frame has a body of 48 - 4 = 44.
constexpr std::uint32_t kFixedBodySize = MessageFrame::kHeaderSize - 4;
// 44 + 255 + 16777216 = 16777515 bytes, the largest length a reader accepts.
constexpr std::uint32_t kMaxBody = kFixedBodySize + MessageFrame::kMaxNameLength + MessageFrame::kMaxFrameData;

}  // namespace

std::vector<std::uint8_t> MessageFrame::encode() const {
  if (messageName.size() > kMaxNameLength) throw Exception("message name too long for a frame");
  if (copyData.size() > kMaxFrameData) throw Exception("block too large for a frame");
  if (!hasCopyData && !copyData.empty()) throw Exception("frame data without a block");
  const std::size_t total = kHeaderSize + messageName.size() + copyData.size();
  std::vector<std::uint8_t> out(total, 0);
  // A name of 3 bytes and a block of 5 make 56 bytes in total, and 52 goes into the length field.
  le::putU32(out, 0, static_cast<std::uint32_t>(total - 4));
  le::putU8(out, 4, static_cast<std::uint8_t>(kind));
  le::putU8(out, 5,
            static_cast<std::uint8_t>((hasCopyData ? kFlagCopyData : 0) | (messageName.empty() ? 0 : kFlagName)));
  // The cast loses nothing, as the name was held to 255 bytes above.
  le::putU16(out, 6, static_cast<std::uint16_t>(messageName.size()));
  le::putU32(out, 8, sequence);
  le::putU32(out, 12, window);
  le::putU32(out, 16, message);
  le::putU64(out, 20, wParam);
  le::putU64(out, 28, static_cast<std::uint64_t>(lParam));
  le::putU64(out, 36, copyDataTag);
  le::putU32(out, 44, static_cast<std::uint32_t>(copyData.size()));
  le::putBytes(out, kHeaderSize, messageName.data(), messageName.size());
  le::putBytes(out, kHeaderSize + messageName.size(), copyData.data(), copyData.size());
  return out;
}

std::optional<MessageFrame> MessageFrame::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  const std::uint32_t body = le::getU32(bytes, 0);
  if (body != bytes.size() - 4) return std::nullopt;
  const std::uint8_t kind = le::getU8(bytes, 4);
  const std::uint8_t flags = le::getU8(bytes, 5);
  const std::uint16_t nameLength = le::getU16(bytes, 6);
  const std::uint32_t dataLength = le::getU32(bytes, 44);
  if (kind > static_cast<std::uint8_t>(FrameKind::Result)) return std::nullopt;
  if (flags & ~(kFlagCopyData | kFlagName)) return std::nullopt;
  // Flag and length must agree both ways: a flag without a name is refused like a name without its
  // flag.
  if (((flags & kFlagName) != 0) != (nameLength != 0) || nameLength > kMaxNameLength) return std::nullopt;
  // The other way round is allowed: the flag with length 0 is an empty block, which differs from
  // no block.
  if (!(flags & kFlagCopyData) && dataLength != 0) return std::nullopt;
  if (dataLength > kMaxFrameData) return std::nullopt;
  // The lengths must account for exactly the bytes given, which keeps the name and block copied
  // below inside them.
  if (std::uint64_t{kHeaderSize} + nameLength + dataLength != bytes.size()) return std::nullopt;

  MessageFrame f;
  f.kind = static_cast<FrameKind>(kind);
  f.sequence = le::getU32(bytes, 8);
  f.window = le::getU32(bytes, 12);
  f.message = le::getU32(bytes, 16);
  f.wParam = le::getU64(bytes, 20);
  f.lParam = static_cast<std::int64_t>(le::getU64(bytes, 28));
  f.hasCopyData = (flags & kFlagCopyData) != 0;
  f.copyDataTag = le::getU64(bytes, 36);
  f.messageName.assign(reinterpret_cast<const char*>(bytes.data()) + kHeaderSize, nameLength);
  f.copyData.assign(bytes.begin() + kHeaderSize + nameLength, bytes.end());
  return f;
}

std::optional<MessageFrame> MessageFrame::readFrom(UnixStreamSocket& socket) {
  std::uint8_t lengthField[4];
  if (!socket.readExact(lengthField, 4)) return std::nullopt;
  const std::uint32_t body = le::getU32(lengthField, 0);
  // Tested before the buffer is made, so a wrong length cannot ask for more memory than the
  // largest frame needs.
  if (body < kFixedBodySize || body > kMaxBody) return std::nullopt;
  std::vector<std::uint8_t> bytes(std::size_t{body} + 4);
  le::putBytes(bytes, 0, lengthField, 4);
  if (!socket.readExact(bytes.data() + 4, body)) return std::nullopt;
  return decode(bytes);
}

namespace {
constexpr std::size_t kReadChunk = 64 * 1024;
}

std::optional<MessageFrame> FrameReader::take() {
  const std::size_t available = end_ - begin_;
  // Once broken, the reader stays so and gives no more frames, even if bytes are left.
  if (broken_ || available < 4) return std::nullopt;
  const std::uint32_t body = le::getU32(std::span<const std::uint8_t>(buffer_.data() + begin_, 4), 0);
  if (body < kFixedBodySize || body > kMaxBody) {
    broken_ = true;
    return std::nullopt;
  }
  const std::size_t wanted = std::size_t{body} + 4;
  if (available < wanted) return std::nullopt;
  auto frame = MessageFrame::decode(std::span<const std::uint8_t>(buffer_.data() + begin_, wanted));
  begin_ += wanted;
  // Starting again at the front when all is used up saves makeRoom() the copying.
  if (begin_ == end_) begin_ = end_ = 0;
  if (!frame) broken_ = true;
  return frame;
}

// Call this after take() has found no complete frame and the stream is not broken. The length read
// here has then passed the limits, and the bytes held are fewer than the frame needs, so at least
// one byte is free. A read of 0 bytes thus means the end of the stream and not a full buffer.
void FrameReader::makeRoom() {
  std::size_t wanted = 4;  // bytes of the next frame known so far
  if (end_ - begin_ >= 4)
    wanted = std::size_t{le::getU32(std::span<const std::uint8_t>(buffer_.data() + begin_, 4), 0)} + 4;
  if (begin_ > 0) {
    // The ranges may overlap; copying forward to a lower place is allowed.
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(end_), buffer_.begin());
    end_ -= begin_;
    begin_ = 0;
  }
  // What is held is less than one frame; a large frame's room is given back after it.
  const std::size_t capacity = std::max(wanted, kReadChunk);
  if (buffer_.size() != capacity) buffer_.resize(capacity);
}

std::optional<MessageFrame> FrameReader::next() {
  for (;;) {
    if (auto frame = take()) return frame;
    if (broken_) return std::nullopt;
    makeRoom();
    const std::size_t got = socket_.readSome(buffer_.data() + end_, buffer_.size() - end_);
    // The stream has ended; the bytes of an unfinished frame are not reported.
    if (got == 0) return std::nullopt;
    end_ += got;
  }
}

// Use up the complete frames with take() before calling this again, as makeRoom() relies on it.
FrameReader::Fill FrameReader::readAvailable() {
  makeRoom();
  const long got = socket_.readAvailable(buffer_.data() + end_, buffer_.size() - end_);
  if (got < 0) return Fill::Nothing;
  if (got == 0) return Fill::Closed;
  end_ += static_cast<std::size_t>(got);
  return Fill::Data;
}

bool MessageFrame::writeTo(UnixStreamSocket& socket) const {
  try {
    const auto bytes = encode();
    return socket.writeAll(bytes.data(), bytes.size());
  } catch (const Exception&) {
    // A frame that encode() refuses is reported like a failed write, and none of its bytes reach
    // the socket.
    return false;
  }
}

}  // namespace platform
