/*
 * Writes trace entries as tab-separated lines to a file or a caller's stream. One shared sink
 * holds the target and filters, and its mutex guards every change and every entry, so lines from
 * several threads do not mix. The separate atomic flag lets callers skip the call cheaply while
 * tracing is off.
 */
#include "Trace.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

namespace platform::trace {
namespace detail {
std::atomic<bool> enabled{false};
}

namespace {

struct Sink {
  std::mutex mutex;
  std::unique_ptr<std::ofstream> file;
  std::ostream* out = nullptr;
  int maxLevel = 0x7fffffff;
  int mask = -1;
  bool timeStamps = true;
};

Sink& sink() {
  // Built on first use, so tracing works even from the initialisers of other static objects.
  static Sink s;
  return s;
}

}  // namespace

bool openFile(const std::string& path) {
  // Opened before the sink is touched, so a failure leaves a running trace as it was.
  auto file = std::make_unique<std::ofstream>(path, std::ios::app | std::ios::binary);
  if (!*file) return false;
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.file = std::move(file);
  s.out = s.file.get();
  detail::enabled.store(true);
  return true;
}

void openStream(std::ostream& out) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.file.reset();
  s.out = &out;
  detail::enabled.store(true);
}

void close() {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  detail::enabled.store(false);
  s.out = nullptr;
  s.file.reset();
  s.maxLevel = 0x7fffffff;
  s.mask = -1;
  s.timeStamps = true;
}

void setMaxLevel(int level) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.maxLevel = level;
}

void setMask(int mask) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.mask = mask;
}

void setTimeStamps(bool on) {
  Sink& s = sink();
  std::lock_guard lock(s.mutex);
  s.timeStamps = on;
}

}  // namespace platform::trace

int _LogFktStart(const char* function, int level, int mask, const char* file, const char* line, const char* text) {
  using namespace platform::trace;
  auto& s = sink();
  std::lock_guard lock(s.mutex);
  // The target is tested again under the lock, because close may run after the caller saw the flag
  // on.
  if (s.out == nullptr || level > s.maxLevel || (mask & s.mask) == 0) return 0;
  if (s.timeStamps) {
    *s.out << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count()
           << '\t';
  }
  *s.out << std::this_thread::get_id() << '\t' << level << '\t' << (function ? function : "") << '\t'
         << (file ? file : "") << ':' << (line ? line : "") << '\t' << (text ? text : "") << '\n';
  // Flushing each entry hands it on at once, so little is lost if the program then crashes.
  s.out->flush();
  return 1;
}
