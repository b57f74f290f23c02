#pragma once
// Waits of the end-to-end tests for what another process writes: each looks
// again whenever a watched path changes (inotify), never after a fixed sleep.
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "AtomicFile.h"

namespace qoredit::test {

// The nearest folder of the path that exists.
inline std::filesystem::path nearestFolder(const std::filesystem::path& file) {
  std::filesystem::path folder = file.parent_path();
  while (!std::filesystem::is_directory(folder) && folder.has_relative_path()) folder = folder.parent_path();
  return folder;
}

// Waits until look() holds, looking again whenever a watched path changes;
// watch(fd) places the watches before each look, so a change after the look
// is not missed. False when look() did not hold within timeoutMs.
inline bool waitWatching(const std::function<void(int)>& watch, const std::function<bool()>& look,
                         std::int64_t timeoutMs) {
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool found = false;
  for (;;) {
    watch(fd);
    found = look();
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (found || left <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left)) > 0) {
      char events[4096];
      while (::read(fd, events, sizeof events) > 0) {
      }
    }
  }
  ::close(fd);
  return found;
}

// Waits until another process has made the file and its content passes the
// test, watching its folder (or, while that is missing, the nearest one there
// is) for new and rewritten entries; false when that did not come within timeoutMs.
inline bool waitForFileWhere(const std::filesystem::path& file, const std::function<bool(const std::string&)>& test,
                             std::int64_t timeoutMs) {
  std::set<std::filesystem::path> watched;
  const auto watch = [&](int fd) {
    // A folder made before its parent was watched is seen on the next turn.
    for (std::filesystem::path folder = nearestFolder(file);; folder = nearestFolder(file)) {
      if (watched.insert(folder).second)
        ::inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE);
      if (nearestFolder(file) == folder) break;
    }
  };
  const auto look = [&] {
    std::string content;
    return platform::tryReadWholeFile(file.string(), content) && test(content);
  };
  return waitWatching(watch, look, timeoutMs);
}

inline bool waitForFile(const std::filesystem::path& file, std::int64_t timeoutMs) {
  return waitForFileWhere(
      file, [](const std::string&) { return true; }, timeoutMs);
}

// Waits until the file holds the text, watching it for writes; false when the
// text did not come within timeoutMs.
inline bool waitForText(const std::string& file, const std::string& text, std::int64_t timeoutMs) {
  const auto watch = [&](int fd) { ::inotify_add_watch(fd, file.c_str(), IN_MODIFY); };
  const auto look = [&] {
    std::string content;
    return platform::tryReadWholeFile(file, content) && content.find(text) != std::string::npos;
  };
  return waitWatching(watch, look, timeoutMs);
}

}  // namespace qoredit::test
