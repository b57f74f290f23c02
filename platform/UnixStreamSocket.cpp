/*
 * Owns one descriptor per object and moves bytes through it, with -1 standing for no socket.
 * Set-up checks the path first and hands the new descriptor to an object at once, so a throw after
 * a failed connect, bind or listen closes it again. Set-up failures throw; accepting, reading and
 * writing report through their results. The mutex orders writers only and does not guard the
 * descriptor, so end another thread's blocked read with shutdown and close once that thread is
 * done.
 */
#include "UnixStreamSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Exception.h"

namespace platform {
namespace {

sockaddr_un addressOf(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The name must leave room for its closing zero, which the zeroed struct supplies: with a
  // sun_path of 108 bytes, 107 pass and 108 are refused. A zero byte inside would cut the name
  // short.
  if (path.empty() || path.size() >= sizeof(address.sun_path) || path.find('\0') != std::string::npos)
    throw Exception("unusable socket path: " + path);
  std::memcpy(address.sun_path, path.data(), path.size());
  return address;
}

Exception systemError(const std::string& what, const std::string& path) {
  return Exception(what + " " + path + ": " + std::strerror(errno));
}

}  // namespace

UnixStreamSocket::~UnixStreamSocket() { close(); }

UnixStreamSocket::UnixStreamSocket(UnixStreamSocket&& other) noexcept
    : fd_(other.fd_), writeMutex_(std::move(other.writeMutex_)) {
  other.fd_ = -1;
  // writeAll locks through this pointer unchecked, so the emptied object needs a mutex of its own.
  other.writeMutex_ = std::make_unique<std::mutex>();
}

UnixStreamSocket& UnixStreamSocket::operator=(UnixStreamSocket&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    other.fd_ = -1;
    std::swap(writeMutex_, other.writeMutex_);
  }
  return *this;
}

UnixStreamSocket UnixStreamSocket::connectTo(const std::string& path) {
  const sockaddr_un address = addressOf(path);
  UnixStreamSocket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.valid()) throw systemError("cannot make a socket for", path);
  if (::connect(s.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    throw systemError("cannot connect to", path);
  return s;
}

UnixStreamSocket UnixStreamSocket::listenOn(const std::string& path) {
  const sockaddr_un address = addressOf(path);
  struct stat st {};
  // lstat judges a symbolic link itself, so a link to a socket is refused too. An old socket's
  // name must go first, because bind fails on a name that exists.
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) throw Exception("not a socket, left in place: " + path);
    ::unlink(path.c_str());
  }
  UnixStreamSocket s(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!s.valid()) throw systemError("cannot make a socket for", path);
  if (::bind(s.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
    throw systemError("cannot bind", path);
  if (::listen(s.fd_, 4) != 0) throw systemError("cannot listen on", path);
  return s;
}

UnixStreamSocket UnixStreamSocket::accept(std::chrono::milliseconds timeout) {
  pollfd p{fd_, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return UnixStreamSocket();
  // A failed accept4 gives -1 and so an invalid socket, just as a time-out or a failed poll does.
  return UnixStreamSocket(::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC));
}

bool UnixStreamSocket::readExact(void* buffer, std::size_t count) {
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    // One recv may bring less than asked: if 5 of 8 bytes come, p moves on by 5 and 3 are still
    // wanted.
    const ssize_t n = ::recv(fd_, p, count, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t UnixStreamSocket::readSome(void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, count, 0);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}

long UnixStreamSocket::readAvailable(void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, count, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
    return n > 0 ? static_cast<long>(n) : 0;
  }
}

bool UnixStreamSocket::writeAll(const void* buffer, std::size_t count) {
  // Held over the whole loop, since one send may take only part of the buffer.
  std::lock_guard lock(*writeMutex_);
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    const ssize_t n = ::send(fd_, p, count, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

void UnixStreamSocket::shutdown() {
  if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
}

void UnixStreamSocket::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace platform
