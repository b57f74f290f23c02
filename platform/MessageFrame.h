#pragma once
// One window message on the wire between two processes. Layout (little-endian):
//   0  uint32 length of the frame after this field (44 + name length + data length)
//   4  uint8  kind: 0 hello, 1 send, 2 post, 3 result of a send
//   5  uint8  flags: bit 0 a WM_COPYDATA block follows, bit 1 a message name follows
//   6  uint16 length of the message name (registered messages travel by name)
//   8  uint32 sequence number of a send; a result carries the number of its send
//  12  uint32 window the message is for (hello: the window of the side that connects)
//  16  uint32 message number
//  20  uint64 wParam (hello: the handle by which the connecting side knows the other)
//  28  int64  lParam; the result in a result frame; 0 when a block follows
//  36  uint64 the block's type tag (dwData)
//  44  uint32 the block's length (cbData)
//  48  the name, then the block's bytes
// A frame whose block exceeds kMaxFrameData, or whose fields disagree, is refused.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "AnsiString.h"
#include "MessageTypes.h"

namespace platform {

class UnixStreamSocket;

enum class FrameKind : std::uint8_t { Hello = 0, Send = 1, Post = 2, Result = 3 };

struct MessageFrame {
  static constexpr std::size_t kHeaderSize = 48;
  static constexpr std::uint32_t kMaxFrameData = 16u * 1024u * 1024u;
  static constexpr std::size_t kMaxNameLength = 255;
  static constexpr MessageId kHelloMagic = 0x31524F51;  // "QOR1"

  FrameKind kind = FrameKind::Post;
  std::uint32_t sequence = 0;
  WindowHandle window = 0;
  MessageId message = 0;
  AnsiString messageName;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  bool hasCopyData = false;
  std::uint64_t copyDataTag = 0;
  std::vector<std::uint8_t> copyData;

  // Throws Exception when the frame breaks a limit.
  std::vector<std::uint8_t> encode() const;
  // The whole frame, length field included; nullopt when it is malformed.
  static std::optional<MessageFrame> decode(std::span<const std::uint8_t> bytes);

  // Reads one frame; nullopt at the end of the stream or for a malformed or
  // oversized frame (the stream cannot be trusted after that).
  static std::optional<MessageFrame> readFrom(UnixStreamSocket& socket);
  bool writeTo(UnixStreamSocket& socket) const;
};

// Reads the frames of one socket through a buffer, so that frames that
// arrive together (a request's acknowledgement, reply and result) cost one
// read. Holds at most one frame beyond what it has handed out.
class FrameReader {
 public:
  explicit FrameReader(UnixStreamSocket& socket) : socket_(socket) {}
  // As MessageFrame::readFrom.
  std::optional<MessageFrame> next();

  // Without waiting, for a reader that waits by other means (poll): take()
  // answers the next whole frame read so far (nullopt when none is complete,
  // or the stream turned out malformed: broken()); readAvailable() reads what
  // the socket holds.
  enum class Fill { Data, Nothing, Closed };
  std::optional<MessageFrame> take();
  bool broken() const { return broken_; }
  Fill readAvailable();

 private:
  // Makes room for the rest of the frame begun and whatever follows it in one read.
  void makeRoom();

  UnixStreamSocket& socket_;
  bool broken_ = false;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
};

}  // namespace platform
