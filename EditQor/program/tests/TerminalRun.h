#pragma once
// A program run as from a terminal: its standard output and error in one
// stream, read as they come, and Ctrl+C (SIGINT to the program) once what a
// person waits for has come, as he presses it who has read his line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ProgramStart.h"

namespace qoredit::test {

struct TerminalRun {
  std::optional<int> status;  // none: it did not end within the patience (it was killed) or a signal ended it
  std::string output;
  bool interrupted = false;  // Ctrl+C was pressed
};

// Asked with the output so far, as it grows and every tenth of a second (what it waits for may lie in a file):
// whether Ctrl+C is pressed now. Empty: never.
using InterruptWhen = std::function<bool(const std::string& output)>;

// Runs argv[0] in the folder with the environment given.
inline TerminalRun runInTerminal(const std::string& folder, std::vector<std::string> args, std::vector<std::string> env,
                                 const InterruptWhen& interruptWhen, int patienceMs) {
  TerminalRun run;
  int pipe[2] = {-1, -1};
  if (::pipe2(pipe, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
  ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe[1]);
  if (error != 0) {
    ::close(pipe[0]);
    run.output = "cannot start " + args.front();
    return run;
  }
  // Until the output ends: the program and what it started have closed it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    const bool asking = interruptWhen && !run.interrupted;
    pollfd p{pipe[0], POLLIN, 0};
    if (left <= 0) break;
    const int ready = ::poll(&p, 1, static_cast<int>(asking ? std::min<long long>(left, 100) : left));
    if (ready < 0 || (ready == 0 && !asking)) break;
    if (ready > 0) {
      char buffer[4096];
      const ssize_t n = ::read(pipe[0], buffer, sizeof buffer);
      if (n <= 0) break;
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    if (asking && interruptWhen(run.output)) {
      ::kill(pid, SIGINT);
      run.interrupted = true;
    }
  }
  ::close(pipe[0]);
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  run.status = ets2sim::waitForProgram(pid, static_cast<int>(left > 0 ? left : 0));
  return run;
}

}  // namespace qoredit::test
