// ETS2's end answers a request in one write: the acknowledgement, the reply
// block and the request's result, in the order the program expects them; and
// with a handler it serves the program's messages as they are read.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "Ets2PeerConnection.h"
#include "Ets2TestSupport.h"
#include "MessageFrame.h"
#include "TEts2CdiWmUser.h"
#include "UnixStreamSocket.h"

namespace etsbridge::test {
namespace {

using platform::FrameKind;
using platform::MessageFrame;

// The program's end, played by hand.
struct RawProgram {
  platform::UnixStreamSocket socket;

  // The hello leaves from the constructor, so a peer has to be listening at the path already;
  // connection and hello then wait in the socket until acceptClient takes them. The 0x0104 in
  // wParam comes back as the wParam of ETS2's acknowledgement.
  explicit RawProgram(const std::string& path) : socket(platform::UnixStreamSocket::connectTo(path)) {
    MessageFrame hello;
    hello.kind = FrameKind::Hello;
    hello.window = 0x0102;
    hello.message = MessageFrame::kHelloMagic;
    hello.wParam = 0x0104;
    EXPECT_TRUE(hello.writeTo(socket));
  }
  void sendRequest(std::uint32_t sequence, std::uint16_t code) {
    MessageFrame f;
    f.kind = FrameKind::Send;
    f.sequence = sequence;
    f.message = platform::kWmCopyData;
    f.hasCopyData = true;
    f.copyDataTag = code;
    f.copyData = {1, 2};
    EXPECT_TRUE(f.writeTo(socket));
  }
  // A failed read records the failure and hands back a default frame, so the checks after it
  // compare wrong values instead of dereferencing an empty optional.
  MessageFrame read() {
    auto f = MessageFrame::readFrom(socket);
    EXPECT_TRUE(f);
    return f ? *f : MessageFrame{};
  }
};

TEST(PeerResponse, AcknowledgementReplyAndResultGoOutInOrder) {
  Ets2PeerConnection peer(uniqueSocketPath());
  RawProgram program(peer.socketPath());
  ASSERT_TRUE(peer.acceptClient(kPatience));
  program.sendRequest(7, 2101);
  auto request = peer.receive(kPatience);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->code, 2101u);
  ASSERT_TRUE(peer.respond(*request, 2101, std::make_pair(2101u, Bytes{9, 8, 7}), 1));

  const MessageFrame ack = program.read();
  EXPECT_EQ(ack.kind, FrameKind::Post);
  EXPECT_EQ(ack.message, TEts2CdiWmUser::WM_USER_SV_ACK);
  EXPECT_EQ(ack.wParam, 0x0104u);
  EXPECT_EQ(ack.lParam, 2101);
  const MessageFrame reply = program.read();
  EXPECT_EQ(reply.kind, FrameKind::Send);
  EXPECT_EQ(reply.message, platform::kWmCopyData);
  EXPECT_EQ(reply.copyDataTag, 2101u);
  EXPECT_EQ(reply.copyData, (Bytes{9, 8, 7}));
  // The result carries the sequence of the request, 7, and the last argument given to respond, 1,
  // in lParam.
  const MessageFrame result = program.read();
  EXPECT_EQ(result.kind, FrameKind::Result);
  EXPECT_EQ(result.sequence, 7u);
  EXPECT_EQ(result.lParam, 1);

  // The reply's result is awaited by nobody and disturbs nothing.
  MessageFrame replyResult;
  // The program answers the reply block as it would any sent message. If the peer took this result
  // for a message, the next receive would not give request 8.
  replyResult.kind = FrameKind::Result;
  replyResult.sequence = reply.sequence;
  replyResult.lParam = 1;
  ASSERT_TRUE(replyResult.writeTo(program.socket));
  program.sendRequest(8, 2102);
  request = peer.receive(kPatience);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->sequence, 8u);
  // With neither a code to acknowledge nor a reply, respond writes the result alone: the very next
  // frame is the Result of request 8.
  ASSERT_TRUE(peer.respond(*request, std::nullopt, std::nullopt, 0));
  const MessageFrame onlyResult = program.read();
  EXPECT_EQ(onlyResult.kind, FrameKind::Result);
  EXPECT_EQ(onlyResult.sequence, 8u);
}

TEST(PeerResponse, AHandlerServesMessagesAsTheyAreRead) {
  Ets2PeerConnection peer(uniqueSocketPath());
  std::mutex mutex;
  std::condition_variable cv;
  std::vector<std::uint32_t> codes;
  peer.setHandler([&](const Ets2PeerMessage& m) {
    // The answer goes out before the code is noted, so the program can have read both results
    // while `codes` still lacks the second. The handler runs beside the test's thread, hence the
    // mutex and the wait below.
    peer.respond(m, static_cast<std::uint16_t>(m.code), std::nullopt, 1);
    std::lock_guard lock(mutex);
    codes.push_back(m.code);
    cv.notify_all();
  });
  RawProgram program(peer.socketPath());
  ASSERT_TRUE(peer.acceptClient(kPatience));
  program.sendRequest(1, 2101);
  program.sendRequest(2, 2102);
  // Without a reply block each request yields two frames: the acknowledgement with the code in
  // lParam, then the result with the request's sequence.
  EXPECT_EQ(program.read().lParam, 2101);
  EXPECT_EQ(program.read().sequence, 1u);
  EXPECT_EQ(program.read().lParam, 2102);
  EXPECT_EQ(program.read().sequence, 2u);
  {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return codes.size() == 2; });
  }
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{2101, 2102}));
  // What the handler was given is not kept for receive as well.
  EXPECT_FALSE(peer.receive(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace etsbridge::test
