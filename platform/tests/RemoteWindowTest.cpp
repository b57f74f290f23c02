/*
 * A RemoteWindowConnection is run over a real Unix stream socket against a peer that the test
 * plays frame by frame. The peer comes first, since it listens on the path the connection needs,
 * and its accept takes the Hello frame, so later reads begin with the first real message.
 * LocalWindow records what reaches this side. A send blocks the test's thread until it is answered
 * or given up, so the peer then acts on a second thread; elsewhere the test pumps its own queue.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "Exception.h"
#include "MessageFrame.h"
#include "MessageQueue.h"
#include "RegisteredMessages.h"
#include "RemoteWindowConnection.h"
#include "UnixStreamSocket.h"
#include "Window.h"

using namespace platform;
using namespace std::chrono_literals;

namespace {

// The process id keeps test programs running at once apart, and the counter keeps the peers of one
// program apart: process 4711 gets /tmp/qor-remote-4711-0.sock, then -1.sock.
std::string socketPath() {
  static std::atomic<int> counter{0};
  return "/tmp/qor-remote-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".sock";
}

// Records each message before answering it, so a test can check order and payload afterwards. A
// copied block is answered with its tag, which lets a result be matched to its block.
class LocalWindow : public Window {
 public:
  std::vector<std::pair<MessageId, LParam>> seen;
  std::vector<std::uint8_t> block;

 protected:
  MessageResult windowProc(MessageId message, WParam, LParam lParam) override {
    seen.emplace_back(message, lParam);
    if (message == kWmCopyData && lParam) {
      const auto* b = reinterpret_cast<const CopyData*>(lParam);
      const auto* p = static_cast<const std::uint8_t*>(b->data);
      // The bytes are copied so that they can still be compared after the send has returned.
      block.assign(p, p + b->size);
      return static_cast<MessageResult>(b->tag);
    }
    // The message is already recorded, so the first answer is 41, the next 42: never the 0 that
    // stands for a refused or lost send.
    return 40 + static_cast<MessageResult>(seen.size());
  }
};

// The other process, played by hand.
struct RawPeer {
  std::string path = socketPath();
  // Members are initialised in the order they are declared, so the path must stay above the
  // listener that uses it.
  UnixStreamSocket listener = UnixStreamSocket::listenOn(path);
  UnixStreamSocket conn;
  MessageFrame hello;

  // Returns void because the ASSERT macros need it; when one fails, only this function is left and
  // the calling test goes on.
  void accept() {
    conn = listener.accept(5s);
    ASSERT_TRUE(conn.valid());
    auto f = MessageFrame::readFrom(conn);
    ASSERT_TRUE(f);
    hello = *f;
  }
  MessageFrame read() {
    auto f = MessageFrame::readFrom(conn);
    EXPECT_TRUE(f);
    // A failed read is recorded and gives an empty frame, so the caller's own checks still run
    // instead of touching an empty optional.
    return f ? *f : MessageFrame{};
  }
  void write(MessageFrame f) { ASSERT_TRUE(f.writeTo(conn)); }
  // Closing a Unix socket leaves its path in the file system, so it is removed here.
  ~RawPeer() { ::unlink(path.c_str()); }
};

// Fields not named here, such as wParam, the message name and the copied data, keep their
// defaults; tests set them afterwards.
MessageFrame frame(FrameKind kind, std::uint32_t sequence, WindowHandle window, MessageId message,
                   std::int64_t lParam) {
  MessageFrame f;
  f.kind = kind;
  f.sequence = sequence;
  f.window = window;
  f.message = message;
  f.lParam = lParam;
  return f;
}

}  // namespace

TEST(RemoteWindow, ConnectingIntroducesTheLocalWindowAndTheHandleOfTheOtherSide) {
  RawPeer peer;
  LocalWindow local;
  // This returns before the peer accepts, as the listening socket takes the connection by itself;
  // a constructor that waited for the peer would hang this single thread.
  RemoteWindowConnection connection(peer.path, local.handle());
  peer.accept();
  EXPECT_EQ(peer.hello.kind, FrameKind::Hello);
  EXPECT_EQ(peer.hello.message, MessageFrame::kHelloMagic);
  EXPECT_EQ(peer.hello.window, local.handle());
  EXPECT_EQ(peer.hello.wParam, connection.remoteWindow());
  EXPECT_TRUE(isWindow(connection.remoteWindow()));
}

TEST(RemoteWindow, ASendWaitsForItsResultAndServesSendsToItsOwnThreadMeanwhile) {
  RawPeer peer;
  LocalWindow local;
  RemoteWindowConnection connection(peer.path, local.handle());
  std::thread other([&] {
    peer.accept();
    MessageFrame request = peer.read();
    EXPECT_EQ(request.kind, FrameKind::Send);
    EXPECT_EQ(request.message, kWmCopyData);
    EXPECT_EQ(request.copyDataTag, 2101u);
    EXPECT_EQ(request.copyData, (std::vector<std::uint8_t>{1, 2, 3}));
    // Before answering, the other side sends a block of its own to the waiting window.
    MessageFrame reply = frame(FrameKind::Send, 90, local.handle(), kWmCopyData, 0);
    reply.hasCopyData = true;
    reply.copyDataTag = 1000;
    reply.copyData = {9, 8};
    peer.write(reply);
    // The peer holds back the result of the first send until it has this one. If the waiting send
    // did not serve the window, both sides would wait for each other forever.
    MessageFrame replyResult = peer.read();
    EXPECT_EQ(replyResult.kind, FrameKind::Result);
    EXPECT_EQ(replyResult.sequence, 90u);
    EXPECT_EQ(replyResult.lParam, 1000);
    // The sequence is what ties a result to its send; window and message can stay 0.
    peer.write(frame(FrameKind::Result, request.sequence, 0, 0, 77));
  });
  const std::uint8_t bytes[] = {1, 2, 3};
  CopyData block{2101, 3, bytes};
  EXPECT_EQ(sendMessage(connection.remoteWindow(), kWmCopyData, 5, reinterpret_cast<LParam>(&block)), 77);
  other.join();
  EXPECT_EQ(local.block, (std::vector<std::uint8_t>{9, 8}));
}

TEST(RemoteWindow, ASendTheOtherSideNeverAnswersGivesUpAtItsDeadlineAndItsLateResultIsDropped) {
  ManualClock clock(1000);
  ClockScope scope(clock);
  RawPeer peer;
  LocalWindow local;
  RemoteWindowConnection connection(peer.path, local.handle());
  std::thread other([&] {
    peer.accept();
    // The request is read before the clock moves, so the send is on its way when its deadline of
    // 1500 is reached: 1000 + 500.
    const MessageFrame hung = peer.read();
    // The other side hangs until the deadline has passed, then answers late.
    clock.advance(500);
    // Waiting for the second request makes the late 66 arrive while that send waits. Its sequence
    // is the first send's, so it must be dropped; otherwise the second send would return 66
    // instead of 77.
    const MessageFrame next = peer.read();
    peer.write(frame(FrameKind::Result, hung.sequence, 0, 0, 66));
    peer.write(frame(FrameKind::Result, next.sequence, 0, 0, 77));
  });
  EXPECT_EQ(sendMessageUntil(connection.remoteWindow(), kWmUser, 0, 0, 1500), std::nullopt);
  EXPECT_EQ(clock.nowMs(), 1500);
  // The clock stands at 1500 and nobody moves it again, so this deadline cannot pass.
  EXPECT_EQ(sendMessageUntil(connection.remoteWindow(), kWmUser, 0, 0, 2000), 77);
  other.join();
  EXPECT_TRUE(connection.connected());
}

TEST(RemoteWindow, PostsAndRegisteredMessagesCrossByNameInOrder) {
  RawPeer peer;
  LocalWindow local;
  RemoteWindowConnection connection(peer.path, local.handle());
  peer.accept();
  const MessageId find = registerWindowMessage("WM_USER_FIND_REMOTE_TEST");
  ASSERT_TRUE(postMessage(connection.remoteWindow(), find, 1, 2));
  MessageFrame out = peer.read();
  EXPECT_EQ(out.kind, FrameKind::Post);
  EXPECT_EQ(out.messageName, "WM_USER_FIND_REMOTE_TEST");

  // 0xC0FE is only the sender's number for the message. The name decides, whatever its case, so
  // the window must see the number registered here.
  MessageFrame in = frame(FrameKind::Post, 0, local.handle(), 0xC0FE, 5);
  in.messageName = "wm_user_find_remote_test";
  peer.write(in);
  peer.write(frame(FrameKind::Post, 0, local.handle(), kWmUser + 1, 6));
  // The frames arrive in their own time, so the queue is waited for and pumped until both have
  // reached the window.
  while (local.seen.size() < 2) {
    MessageQueue::current().waitForWork(std::nullopt);
    processMessages();
  }
  EXPECT_EQ(local.seen[0], std::make_pair(find, LParam{5}));
  EXPECT_EQ(local.seen[1], std::make_pair(kWmUser + 1, LParam{6}));
}

TEST(RemoteWindow, FramesForOtherWindowsOrWithoutMeaningAreAnsweredZero) {
  RawPeer peer;
  LocalWindow local, other;
  RemoteWindowConnection connection(peer.path, local.handle());
  peer.accept();
  peer.write(frame(FrameKind::Send, 1, other.handle(), kWmUser, 0));
  peer.write(frame(FrameKind::Send, 2, local.handle(), 0xC123, 0));  // a registered number without its name
  // Carries copied data under a message that is not kWmCopyData.
  MessageFrame notCopy = frame(FrameKind::Send, 3, local.handle(), kWmUser, 0);
  notCopy.hasCopyData = true;
  peer.write(notCopy);
  MessageFrame unknownName = frame(FrameKind::Send, 4, local.handle(), 0xC0FE, 0);
  unknownName.messageName = "WM_USER_NEVER_REGISTERED_HERE";
  peer.write(unknownName);
  // The test's thread has pumped nothing yet, so these refusals have to be answered without it.
  // LocalWindow itself would have answered 41 or more.
  for (std::uint32_t sequence = 1; sequence <= 4; ++sequence) {
    MessageFrame result = peer.read();
    EXPECT_EQ(result.kind, FrameKind::Result);
    EXPECT_EQ(result.sequence, sequence);
    EXPECT_EQ(result.lParam, 0);
  }
  // Pumping now would deliver anything that had been queued in spite of the zero answer.
  processMessages();
  EXPECT_TRUE(local.seen.empty());
  EXPECT_TRUE(other.seen.empty());
  EXPECT_FALSE(registeredMessageNumber("wm_user_never_registered_here")) << "the other side registers nothing here";
}

TEST(RemoteWindow, WhenTheOtherSideGoesAwayAWaitingSendAnswersZeroAndPostsFail) {
  RawPeer peer;
  LocalWindow local;
  RemoteWindowConnection connection(peer.path, local.handle());
  std::thread other([&] {
    peer.accept();
    // Taking the request first makes the shutdown fall after the send has gone out.
    peer.read();
    peer.conn.shutdown();
  });
  EXPECT_EQ(sendMessage(connection.remoteWindow(), kWmUser, 0, 0), 0);
  other.join();
  EXPECT_FALSE(connection.connected());
  EXPECT_FALSE(postMessage(connection.remoteWindow(), kWmUser, 0, 0));
  EXPECT_EQ(sendMessage(connection.remoteWindow(), kWmUser, 0, 0), 0);
}

// The owner hears once that the other side went, whether it was idle or a
// send waited; its own end of the connection is no such news.
TEST(RemoteWindow, TheOtherSideGoingAwayIsToldOnceAndTheOwnersOwnEndIsNot) {
  struct Case {
    const char* name;
    bool sendWaits;
    bool peerGoes;
  };
  for (const Case c : {Case{"idle", false, true}, Case{"a send waits", true, true}, Case{"own end", false, false}}) {
    SCOPED_TRACE(c.name);
    RawPeer peer;
    LocalWindow local;
    std::mutex mutex;
    std::condition_variable told;
    int lost = 0;
    {
      // In the idle case the test's thread sleeps in the wait below, so this call comes from
      // another thread and the count needs the mutex.
      RemoteWindowConnection connection(peer.path, local.handle(), [&] {
        std::lock_guard lock(mutex);
        ++lost;
        told.notify_all();
      });
      peer.accept();
      std::thread other([&] {
        if (c.sendWaits) peer.read();
        if (c.peerGoes) peer.conn.shutdown();
      });
      if (c.sendWaits) {
        EXPECT_EQ(sendMessage(connection.remoteWindow(), kWmUser, 0, 0), 0);
      }
      other.join();
      // Without this wait the connection could be destroyed before the loss is noticed, and the
      // count would stay 0. The predicate also covers a notice that came before the wait began.
      if (c.peerGoes) {
        std::unique_lock lock(mutex);
        EXPECT_TRUE(told.wait_for(lock, 10s, [&] { return lost > 0; }));
      }
    }
    // Checked once the connection is destroyed, so a second notice, or one caused by its own end,
    // would show.
    EXPECT_EQ(lost, c.peerGoes ? 1 : 0);
  }
}

TEST(RemoteWindow, APeerFloodingBlocksIsReadOnlyAsFastAsTheWindowHandlesThem) {
  RawPeer peer;
  LocalWindow local;
  RemoteWindowConnection connection(peer.path, local.handle());
  peer.accept();
  // The peer sends blocks without waiting for their results while the window's
  // thread handles nothing: the connection must stop reading at its bound.
  constexpr std::size_t kBlock = 16 * 1024;
  // Ends the flood even if the connection never stops reading; the bound checked below would then
  // fail.
  constexpr std::size_t kCap = 4 * RemoteWindowConnection::kMaxQueuedSends;
  std::size_t written = 0;
  std::thread flood([&] {
    MessageFrame f = frame(FrameKind::Send, 0, local.handle(), kWmCopyData, 0);
    f.hasCopyData = true;
    f.copyData.assign(kBlock, 0x5A);
    std::vector<std::uint8_t> bytes;
    const int fd = peer.conn.nativeHandle();
    while (written < kCap) {
      // Sequence and tag are both the block's number from 1, and LocalWindow answers with the tag,
      // so the result of block i must carry i twice.
      f.sequence = static_cast<std::uint32_t>(written + 1);
      f.copyDataTag = written + 1;
      bytes = f.encode();
      std::size_t sent = 0;
      while (sent < bytes.size()) {
        // A blocking write would hang once the connection stops reading. Part of a frame may be
        // taken, so the loop goes on from the bytes already sent.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
          sent += static_cast<std::size_t>(n);
          continue;
        }
        // Full: the reader has a second to take more, else it has stopped.
        pollfd p{fd, POLLOUT, 0};
        // A frame cut short here is not counted, so the count holds whole blocks only.
        if (::poll(&p, 1, 1000) <= 0) return;
      }
      ++written;
    }
  });
  // After the join the count can be read without a lock.
  flood.join();
  // The buffer size is asked for because it differs between systems; 212992 bytes, for example,
  // allow for 13 blocks of 16 KiB.
  int sendBuffer = 0;
  socklen_t size = sizeof sendBuffer;
  ::getsockopt(peer.conn.nativeHandle(), SOL_SOCKET, SO_SNDBUF, &sendBuffer, &size);
  // What waits in the window's queue, the frames the reader holds and what the socket holds
  // (a few frames of slack: the socket's buffer counts more than the bytes); far below the flood.
  EXPECT_LE(written, RemoteWindowConnection::kMaxQueuedSends + 8 + static_cast<std::size_t>(sendBuffer) / kBlock);

  // Once the window's thread handles its queue, every block arrives and is answered in order.
  while (local.seen.size() < written) {
    MessageQueue::current().waitForWork(std::nullopt);
    processMessages();
  }
  for (std::size_t i = 1; i <= written; ++i) {
    MessageFrame result = peer.read();
    ASSERT_EQ(result.kind, FrameKind::Result);
    ASSERT_EQ(result.sequence, i);
    ASSERT_EQ(result.lParam, static_cast<std::int64_t>(i));
  }
}

TEST(RemoteWindow, AMissingSocketIsAClearError) {
  LocalWindow local;
  EXPECT_THROW(RemoteWindowConnection("/tmp/qor-no-such-socket.sock", local.handle()), Exception);
}
