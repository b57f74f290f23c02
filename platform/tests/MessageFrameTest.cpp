/*
 * Pins the byte layout of a MessageFrame and what its reader refuses. One sample frame with name
 * and block is encoded against golden bytes, decoded again, and damaged field by field. The same
 * frame then crosses a socket pair, where readFrom has to find the end of each frame from its
 * length field. A frame that is refused and a stream that has ended both give an empty result.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>

#include "LittleEndian.h"
#include "MessageFrame.h"
#include "UnixStreamSocket.h"

using namespace platform;

namespace {

// Two upper-case digits for each byte, high half first, so that the result can be compared with
// the golden text.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Fills each part of a frame, with values whose bytes differ, such as 0x0102, so that a wrong byte
// order or a swapped field shows up. The negative lParam shows the sign carried through all eight
// bytes.
MessageFrame sampleSend() {
  MessageFrame f;
  f.kind = FrameKind::Send;
  f.sequence = 7;
  f.window = 0x0102;
  f.message = 0xC001;
  f.messageName = "AB";
  f.wParam = 0x0104;
  f.lParam = -2;
  f.hasCopyData = true;
  f.copyDataTag = 1201;
  f.copyData = {0x11, 0x00, 0x00, 0x00};
  return f;
}

}  // namespace

TEST(MessageFrame, SendFrameHasItsGoldenBytes) {
  EXPECT_EQ(hex(sampleSend().encode()),
            "32000000"  // length after this field: 44 + 2 + 4
            "01"
            "03"
            "0200"              // send, block and name follow, name length 2
            "07000000"          // sequence
            "02010000"          // window
            "01C00000"          // message
            "0401000000000000"  // wParam
            "FEFFFFFFFFFFFFFF"  // lParam -2
            "B104000000000000"  // type tag 1201
            "04000000"          // block length
            "4142"              // name
            "11000000");        // block
}

TEST(MessageFrame, DecodeGivesBackWhatWasEncoded) {
  const auto f = MessageFrame::decode(sampleSend().encode());
  ASSERT_TRUE(f);
  EXPECT_EQ(f->kind, FrameKind::Send);
  EXPECT_EQ(f->sequence, 7u);
  EXPECT_EQ(f->messageName, "AB");
  EXPECT_EQ(f->lParam, -2);
  EXPECT_EQ(f->copyDataTag, 1201u);
  EXPECT_EQ(f->copyData, (std::vector<std::uint8_t>{0x11, 0, 0, 0}));
}

// Each case overwrites one field of a good frame, at its offset in the golden bytes. The flags at
// offset 5 are 1 for the block and 2 for the name: 0x07 sets a bit that has no meaning, 0x02
// leaves the block's four bytes unannounced.
TEST(MessageFrame, MalformedFramesAreRefused) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::uint32_t value;
    int width;
  };
  const Case cases[] = {
      {"length field disagrees with the bytes", 0, 0x33, 4},
      {"unknown kind", 4, 9, 1},
      {"unknown flag", 5, 0x07, 1},
      {"name flag without a name length", 6, 0, 2},
      {"block length disagrees", 44, 5, 4},
      {"block bytes without the block flag", 5, 0x02, 1},
  };
  for (const auto& c : cases) {
    auto bytes = sampleSend().encode();
    if (c.width == 1) le::putU8(bytes, c.offset, static_cast<std::uint8_t>(c.value));
    if (c.width == 2) le::putU16(bytes, c.offset, static_cast<std::uint16_t>(c.value));
    if (c.width == 4) le::putU32(bytes, c.offset, c.value);
    EXPECT_FALSE(MessageFrame::decode(bytes)) << c.what;
  }
  // The fixed part takes 48 bytes, the length field included.
  EXPECT_FALSE(MessageFrame::decode(std::vector<std::uint8_t>(20, 0))) << "shorter than a header";
}

TEST(MessageFrame, BlocksAboveTheCapAreNeitherWrittenNorRead) {
  MessageFrame big;
  big.hasCopyData = true;
  big.copyData.resize(MessageFrame::kMaxFrameData + 1);
  EXPECT_THROW(big.encode(), Exception);

  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  UnixStreamSocket writer(fds[0]), reader(fds[1]);
  std::uint8_t lengthOnly[4];
  le::putU32(lengthOnly, 0, 0xFFFFFFF0u);
  // The writer stays open and sends no more, so a reader that believed the length would wait here
  // for the rest.
  ASSERT_TRUE(writer.writeAll(lengthOnly, 4));
  EXPECT_FALSE(MessageFrame::readFrom(reader)) << "refused from its length field, before any allocation";
}

TEST(MessageFrame, FramesCrossASocketWhole) {
  int fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  UnixStreamSocket a(fds[0]), b(fds[1]);
  ASSERT_TRUE(sampleSend().writeTo(a));
  MessageFrame post;
  post.kind = FrameKind::Post;
  post.message = 0x2B11;
  post.lParam = 2101;
  ASSERT_TRUE(post.writeTo(a));
  // Ends the stream behind the two frames, so that the third read below returns empty instead of
  // waiting.
  a.shutdown();
  auto first = MessageFrame::readFrom(b);
  // The first frame takes 4 + 50 = 54 bytes; reading one byte more or less would spoil this second
  // one.
  auto second = MessageFrame::readFrom(b);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->copyData.size(), 4u);
  EXPECT_EQ(second->message, 0x2B11u);
  EXPECT_EQ(second->lParam, 2101);
  EXPECT_FALSE(MessageFrame::readFrom(b)) << "end of stream";
}
