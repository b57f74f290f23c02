#pragma once
// Starting the program the way ETS2 does: its module name as the only
// argument, and the stand-in's socket path in its environment
// (QOR_ETS2_SOCKET).
#include <sys/types.h>

#include <optional>
#include <string>

#include "AnsiString.h"

namespace ets2sim {

// Whether the command driver starts qoredit by itself. Off while there is no
// qoredit to start; the driver then waits for a program that connects on its own.
inline constexpr bool kDriverStartsQorEdit = false;

struct ProgramLaunch {
  std::string program;  // path of the executable
  AnsiString moduleName;
  std::string socketPath;
};

// The started process; throws Exception when it cannot be started.
pid_t startProgram(const ProgramLaunch& launch);
// Waits for the process to end; its exit status, or nullopt when it did not end normally.
std::optional<int> waitForProgram(pid_t pid);
// qoredit beside the running executable.
std::string qorEditBesideMe();

}  // namespace ets2sim
