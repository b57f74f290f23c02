#pragma once
// A use that may cost without bound, run in a process of its own: what it says
// comes back, or that it was not done once the patience had passed (it is then
// killed), so that the test says so and goes on.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "Exception.h"

namespace platform::test {

// The address sanitizer reserves more address space than any bound on it leaves.
constexpr bool kAddressSanitizer =
#if defined(__SANITIZE_ADDRESS__)
    true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    true;
#else
    false;
#endif
#else
    false;
#endif

// Lets the calling process take at most `more` bytes of address space beyond what it holds now.
inline bool limitAddressSpace(std::size_t more) {
  std::string status;
  if (!tryReadWholeFile("/proc/self/statm", status)) return false;
  const std::size_t pages = std::strtoull(status.c_str(), nullptr, 10);
  const rlimit limit{pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + more, RLIM_INFINITY};
  return ::setrlimit(RLIMIT_AS, &limit) == 0;
}

// What the use says, or "failed: " and the exception it threw, or "not done after N s".
inline std::string saidInAChild(const std::function<std::string()>& use, std::chrono::seconds patience) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child < 0) return "no process";
  if (child == 0) {
    ::close(out[0]);
    std::string said;
    try {
      said = use();
    } catch (const Exception& e) {
      said = "failed: " + e.Message;
    } catch (const std::exception& e) {
      said = std::string("failed: ") + e.what();
    }
    for (std::size_t at = 0; at < said.size();) {
      const ssize_t n = ::write(out[1], said.data() + at, said.size() - at);
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + patience;
  bool ended = false;
  while (!ended) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd wait{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&wait, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[4096];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ended = true;
    if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  if (!ended) ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return ended ? said : "not done after " + std::to_string(patience.count()) + " s";
}

}  // namespace platform::test
