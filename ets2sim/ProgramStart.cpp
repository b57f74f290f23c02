#include "ProgramStart.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Ets2CdiOptions.h"
#include "Exception.h"

extern char** environ;

namespace ets2sim {

pid_t startProgram(const ProgramLaunch& launch) {
  // The environment of this process, with the socket path set.
  const std::string variable = std::string(etsbridge::kEts2SocketVariable) + "=";
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, variable.c_str(), variable.size()) != 0) env.emplace_back(*e);
  env.push_back(variable + launch.socketPath);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  std::string program = launch.program, module = launch.moduleName;
  char* argv[] = {program.data(), module.data(), nullptr};
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data());
  if (error != 0) throw Exception("cannot start " + launch.program + ": " + std::strerror(error));
  return pid;
}

std::optional<int> waitForProgram(pid_t pid) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done != pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

void endProgram(pid_t pid, std::chrono::milliseconds grace) {
  // Watched through a descriptor of its own: its end wakes the wait.
  const int watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  ::kill(pid, SIGTERM);
  bool ended = false;
  if (watch >= 0) {
    pollfd p{watch, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, static_cast<int>(grace.count()));
    } while (ready < 0 && errno == EINTR);
    ended = ready > 0;
    ::close(watch);
  }
  if (!ended) ::kill(pid, SIGKILL);
  waitForProgram(pid);
}

std::string qorEditBesideMe() {
  std::error_code error;
  const auto me = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return "qoredit";
  return (me.parent_path() / "qoredit").string();
}

}  // namespace ets2sim
