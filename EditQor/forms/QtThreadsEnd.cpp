#include "QtThreadsEnd.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace qorforms {
namespace {

constexpr auto kLimit = std::chrono::seconds(30);

std::function<void()>& whileLeft() {
  static std::function<void()> what;
  return what;
}

// The names Qt gives the threads that end with its application object or its libraries' own end, as the system
// lists them (cut to 15 characters): the thread pool's, the X11 connection's reader, QtTest's watchdog, the D-Bus
// connections' thread (QDBusConnectionManager, which the desktop's theme and portals use) and the file dialog's
// file information thread (QFileInfoGatherer).
bool isQtThread(const std::string& name) {
  return name == "Thread (pooled)" || name == "QXcbEventQueue" || name == "QtTest Watchdog" ||
         name == "QDBusConnection" || name == "QFileInfoGather";
}

bool qtThreadLeft() {
  // Nothing here throws: the program is ending.
  std::error_code error;
  for (std::filesystem::directory_iterator task("/proc/self/task", error), end; !error && task != end;
       task.increment(error)) {
    std::ifstream comm(task->path() / "comm");
    std::string name;
    // A thread gone meanwhile has no name left to read.
    if (std::getline(comm, name) && isQtThread(name)) return true;
  }
  return false;
}

void waitAtExit() {
  // While the application object is there, Qt's threads wait for work and keep what they hold: nothing to wait for.
  if (QCoreApplication::instance() != nullptr) return;
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  bool told = false;
  while (qtThreadLeft() && std::chrono::steady_clock::now() < deadline) {
    if (!told && whileLeft()) whileLeft()();
    told = true;
    // Their last step takes a moment, unless the machine is busy elsewhere.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

void waitForQtThreadsAtExit() {
  static std::once_flag once;
  std::call_once(once, [] { std::atexit(waitAtExit); });
}

void whileQtThreadsLeftAtExit(std::function<void()> what) { whileLeft() = std::move(what); }

}  // namespace qorforms
