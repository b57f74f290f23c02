#pragma once
// The transport's limit: a bare request/reply of given sizes over a Unix
// socket between two threads, with nothing else done on either side.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "MessageFrame.h"

namespace qorbench {

// What one ETS2 request with a reply puts on the wire each way: the request
// block and the reply's result; the acknowledgement, the reply block and the
// request's result.
inline std::size_t requestWireBytes(std::size_t requestSize) {
  return 2 * platform::MessageFrame::kHeaderSize + requestSize;
}
inline std::size_t replyWireBytes(std::size_t replySize) { return 3 * platform::MessageFrame::kHeaderSize + replySize; }

class BarePingPong {
 public:
  BarePingPong(std::size_t ping, std::size_t pong) : out_(ping, 0xA5), in_(pong) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_) != 0) return;
    peer_ = std::thread([this, ping, pong] {
      std::vector<std::uint8_t> in(ping), out(pong, 0x5A);
      while (readAll(fds_[1], in.data(), ping))
        if (::write(fds_[1], out.data(), pong) != static_cast<ssize_t>(pong)) break;
    });
  }
  ~BarePingPong() {
    if (fds_[0] < 0) return;
    ::shutdown(fds_[0], SHUT_RDWR);
    peer_.join();
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  BarePingPong(const BarePingPong&) = delete;
  BarePingPong& operator=(const BarePingPong&) = delete;

  bool roundTrip() {
    return fds_[0] >= 0 && ::write(fds_[0], out_.data(), out_.size()) == static_cast<ssize_t>(out_.size()) &&
           readAll(fds_[0], in_.data(), in_.size());
  }

  // Microseconds per round trip over the given number of them.
  double measureMicroseconds(int rounds) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
      if (!roundTrip()) return 0;
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
  }

 private:
  static bool readAll(int fd, std::uint8_t* p, std::size_t n) {
    while (n > 0) {
      const ssize_t got = ::read(fd, p, n);
      if (got <= 0) return false;
      p += got;
      n -= static_cast<std::size_t>(got);
    }
    return true;
  }

  int fds_[2] = {-1, -1};
  std::vector<std::uint8_t> out_, in_;
  std::thread peer_;
};

}  // namespace qorbench
