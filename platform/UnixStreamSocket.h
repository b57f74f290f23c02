#pragma once
// A Unix-domain stream socket: connect to a path, or listen on one and accept.
// Reads and writes move whole byte counts or fail; writing never raises SIGPIPE.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class UnixStreamSocket {
 public:
  UnixStreamSocket() = default;
  explicit UnixStreamSocket(int fd) : fd_(fd) {}
  ~UnixStreamSocket();
  UnixStreamSocket(UnixStreamSocket&& other) noexcept;
  UnixStreamSocket& operator=(UnixStreamSocket&& other) noexcept;
  UnixStreamSocket(const UnixStreamSocket&) = delete;
  UnixStreamSocket& operator=(const UnixStreamSocket&) = delete;

  // Throw Exception with the path and the system's reason.
  static UnixStreamSocket connectTo(const std::string& path);
  // Replaces a socket file left at the path by an earlier run; never any other file.
  static UnixStreamSocket listenOn(const std::string& path);

  // Listening socket: the next connection, or an invalid socket after the time-out.
  UnixStreamSocket accept(std::chrono::milliseconds timeout);

  bool valid() const { return fd_ >= 0; }
  int nativeHandle() const { return fd_; }
  bool readExact(void* buffer, std::size_t count);
  // What one read brings, at least one byte; 0 at the end of the stream or on an error.
  std::size_t readSome(void* buffer, std::size_t count);
  // What is there without waiting: the byte count, 0 at the end of the stream
  // or on an error, -1 when nothing has arrived.
  long readAvailable(void* buffer, std::size_t count);
  // Whole writes from several threads do not interleave.
  bool writeAll(const void* buffer, std::size_t count);
  // Ends both directions; a read blocked in another thread returns.
  void shutdown();
  void close();

 private:
  int fd_ = -1;
  std::unique_ptr<std::mutex> writeMutex_ = std::make_unique<std::mutex>();
};

}  // namespace platform
