#pragma once
// Starting the program the way ETS2 does: its module name as the only
// argument, and the stand-in's socket path in its environment
// (QOR_ETS2_SOCKET).
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "AnsiString.h"

namespace ets2sim {

// Whether the command driver starts qoredit (beside itself) when no
// --program is given; off, it waits for a program that connects on its own.
inline constexpr bool kDriverStartsQorEdit = true;

struct ProgramLaunch {
  std::string program;  // path of the executable
  AnsiString moduleName;
  std::string socketPath;
  // When set, the program's standard error (where a program without a
  // display shows its boxes) goes to this file, made anew.
  std::string errorFile = {};
};

// Why the program cannot be started, found before anything is made for it:
// "cannot start PATH: " and the reason (not there, a folder, no file, not
// executable); nullopt when it may be tried.
std::optional<std::string> programFault(const std::string& program);
// The started process; throws Exception when it cannot be started.
pid_t startProgram(const ProgramLaunch& launch);
// Waits for the process to end; its exit status, or nullopt when it did not end normally.
std::optional<int> waitForProgram(pid_t pid);
// The same within timeoutMs; a process still running then is killed, and the answer is nullopt.
std::optional<int> waitForProgram(pid_t pid, int timeoutMs);
// Whether the process ends within timeoutMs; it stays for waitForProgram to collect.
bool programEndsWithin(pid_t pid, int timeoutMs);
// Ends a started process that will not be told (it never connected): SIGTERM,
// then SIGKILL when it has not ended within grace; it is waited for either way.
void endProgram(pid_t pid, std::chrono::milliseconds grace);
// Whether a write to the file descriptor goes through now: a terminal held or
// a pipe that nobody reads would make it wait.
bool takesWriteNow(int fd);
// qoredit beside the running executable.
std::string qorEditBesideMe();

class Ets2StandIn;
// ETS2 closes with the program it started: every edit the program has open
// ends first (askToEnd asks it to, as Ets2StandIn::close says), within the
// close's patience; then the program is stopped, and one still running
// stopPatience after its stop is killed. Each of these faults is said in a
// line. The process stays for waitForProgram to collect.
void closeAndEndProgram(Ets2StandIn& standIn, pid_t pid, std::function<void()> askToEnd,
                        std::chrono::milliseconds stopPatience, const std::function<void(const std::string&)>& say);
// How a process ended, as a person reads it: "exit status 1", "signal 9 (Killed)".
std::string endText(int waitStatus);

// Calls onEnd once, on a thread of its own, when the started process ends;
// the process stays for waitForProgram to collect. No call comes after the
// watch is gone.
class ProgramEndWatch {
 public:
  // Throws Exception when the process cannot be watched.
  ProgramEndWatch(pid_t pid, std::function<void()> onEnd);
  ~ProgramEndWatch();
  ProgramEndWatch(const ProgramEndWatch&) = delete;
  ProgramEndWatch& operator=(const ProgramEndWatch&) = delete;

 private:
  int process_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace ets2sim
