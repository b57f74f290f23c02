#pragma once
// Starting the program the way ETS2 does: its module name as the only
// argument, and the stand-in's socket path in its environment
// (QOR_ETS2_SOCKET).
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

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

// The started process; throws Exception when it cannot be started.
pid_t startProgram(const ProgramLaunch& launch);
// Waits for the process to end; its exit status, or nullopt when it did not end normally.
std::optional<int> waitForProgram(pid_t pid);
// The same within timeoutMs; a process still running then is killed, and the answer is nullopt.
std::optional<int> waitForProgram(pid_t pid, int timeoutMs);
// Ends a started process that will not be told (it never connected): SIGTERM,
// then SIGKILL when it has not ended within grace; it is waited for either way.
void endProgram(pid_t pid, std::chrono::milliseconds grace);
// qoredit beside the running executable.
std::string qorEditBesideMe();

}  // namespace ets2sim
