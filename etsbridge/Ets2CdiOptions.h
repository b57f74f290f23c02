#pragma once
// How the link reaches ETS2 and how long it waits.
//
// ETS2's side of the link listens on a Unix-domain stream socket; the program
// learns the socket's path from the environment variable QOR_ETS2_SOCKET
// (kEts2SocketVariable). Without it the link has no ETS2: every request fails
// after its acknowledgement time-out, as when ETS2 does not answer.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace etsbridge {

inline constexpr const char* kEts2SocketVariable = "QOR_ETS2_SOCKET";

struct Ets2CdiTimeouts {
  std::uint32_t acknowledgeMs = 10000;
  std::uint32_t replyMs = 10000;
  // Replies of the memory requests, except the block read of 16-bit addresses.
  std::uint32_t memoryReplyMs = 30000;
  std::uint32_t memoryBlockReadReplyMs = 20000;
};

struct Ets2CdiOptions {
  // nullopt: the path in QOR_ETS2_SOCKET; empty: no connection.
  std::optional<std::string> socketPath;
  Ets2CdiTimeouts timeouts;
  // Called at once on the thread that finds ETS2 gone, before a request that waits fails for it: what the owner
  // must know before its work sees that failure (the status window hears of it later, from the loop). It must not
  // block. Empty: nothing is called.
  std::function<void()> serverGoneAtOnce;

  // A link that never connects: every request times out as without ETS2.
  static Ets2CdiOptions withoutEts2() {
    Ets2CdiOptions options;
    options.socketPath = "";
    return options;
  }
};

}  // namespace etsbridge
