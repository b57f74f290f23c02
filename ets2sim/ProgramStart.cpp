/*
 * Starts a child process with posix_spawn, waits for it with waitpid and ends it by signal. Timed
 * waits poll a pidfd, which tells that the process has ended but does not collect it. A started
 * process therefore keeps its pid until waitForProgram collects it, and signals are sent before
 * that, while the pid cannot belong to another process. endProgram collects the process itself,
 * while closeAndEndProgram and ProgramEndWatch leave that to their caller.
 */
#include "ProgramStart.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Ets2CdiOptions.h"
#include "Ets2StandIn.h"
#include "Exception.h"

extern char** environ;

namespace ets2sim {

std::optional<std::string> programFault(const std::string& program) {
  const std::string cannot = "cannot start " + program + ": ";
  struct stat st {};
  // stat follows symbolic links, so a link to an executable file passes.
  if (::stat(program.c_str(), &st) != 0) return cannot + std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return cannot + "it is a folder";
  if (!S_ISREG(st.st_mode)) return cannot + "it is no plain file";
  if (::access(program.c_str(), X_OK) != 0) return cannot + "it is not executable";
  return std::nullopt;
}

bool takesWriteNow(int fd) {
  // The timeout of 0 makes poll answer at once instead of waiting.
  pollfd p{fd, POLLOUT, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0;
}

pid_t startProgram(const ProgramLaunch& launch) {
  // The environment of this process, with the socket path set.
  const std::string variable = std::string(etsbridge::kEts2SocketVariable) + "=";
  std::vector<std::string> env;
  // The comparison takes in the "=", so an inherited value of the variable is dropped but a longer
  // name that begins alike stays.
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, variable.c_str(), variable.size()) != 0) env.emplace_back(*e);
  env.push_back(variable + launch.socketPath);
  // The pointers lead into the strings of env, which must not change until the process is spawned.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // argv needs writable text, hence the copies; argv[0] is the program's path and the module name
  // is its first argument.
  std::string program = launch.program, module = launch.moduleName;
  char* argv[] = {program.data(), module.data(), nullptr};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  if (!launch.errorFile.empty()) {
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, launch.errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                       0666);
  }
  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  ::posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number; errno is not used.
  if (error != 0) throw Exception("cannot start " + launch.program + ": " + std::strerror(error));
  return pid;
}

std::optional<int> waitForProgram(pid_t pid) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  // A process ended by a signal has no exit status, so it gives nullopt too.
  if (done != pid || !WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

namespace {
// Waits up to timeoutMs for the process to end, watched through a descriptor
// of its own so that its end wakes the wait; true when it has ended.
bool endsWithin(pid_t pid, int timeoutMs) {
  const int watch = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // Without a descriptor the answer is false as well, so false alone does not prove that the
  // process still runs.
  if (watch < 0) return false;
  pollfd p{watch, POLLIN, 0};
  int ready;
  do {
    ready = ::poll(&p, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  ::close(watch);
  return ready > 0;
}
}  // namespace

bool programEndsWithin(pid_t pid, int timeoutMs) { return endsWithin(pid, timeoutMs); }

std::optional<int> waitForProgram(pid_t pid, int timeoutMs) {
  if (!endsWithin(pid, timeoutMs)) {
    ::kill(pid, SIGKILL);
    waitForProgram(pid);
    return std::nullopt;
  }
  return waitForProgram(pid);
}

void endProgram(pid_t pid, std::chrono::milliseconds grace) {
  ::kill(pid, SIGTERM);
  if (!endsWithin(pid, static_cast<int>(grace.count()))) ::kill(pid, SIGKILL);
  waitForProgram(pid);
}

std::string endText(int waitStatus) {
  // Takes the raw status waitpid fills in, not the exit status waitForProgram returns.
  if (WIFEXITED(waitStatus)) return "exit status " + std::to_string(WEXITSTATUS(waitStatus));
  if (WIFSIGNALED(waitStatus))
    return "signal " + std::to_string(WTERMSIG(waitStatus)) + " (" + ::strsignal(WTERMSIG(waitStatus)) + ")";
  return "status " + std::to_string(waitStatus);
}

ProgramEndWatch::ProgramEndWatch(pid_t pid, std::function<void()> onEnd) {
  process_ = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process_ < 0) throw Exception(std::string("cannot watch the program: ") + std::strerror(errno));
  // The destructor does not run when the constructor throws, so the descriptor is closed here.
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    ::close(process_);
    throw Exception(std::string("cannot watch the program: ") + std::strerror(errno));
  }
  // Started last, because the thread reads process_ and wake_ at once.
  thread_ = std::thread([this, onEnd = std::move(onEnd)] {
    pollfd p[2] = {{process_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    int ready;
    do {
      ready = ::poll(p, 2, -1);
    } while (ready < 0 && errno == EINTR);
    // When both descriptors are ready the wake-up wins and onEnd is not called.
    if (ready > 0 && (p[1].revents & POLLIN) == 0 && (p[0].revents & POLLIN) != 0) onEnd();
  });
}

ProgramEndWatch::~ProgramEndWatch() {
  const char end = 0;
  [[maybe_unused]] const auto written = ::write(wake_[1], &end, 1);
  // The descriptors are closed after the join, as the thread polls them until then. onEnd must not
  // destroy the watch: the thread would join itself.
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
  ::close(process_);
}

void closeAndEndProgram(Ets2StandIn& standIn, pid_t pid, std::function<void()> askToEnd,
                        std::chrono::milliseconds stopPatience, const std::function<void(const std::string&)>& say) {
  // Every edit the program has open ends with its data saved, also one ETS2 gave up waiting for, before the
  // program stops and drops what is open. A program that does not come to that end within ETS2's patience, or to
  // its own end after the stop, is stopped all the same.
  standIn.close(std::move(askToEnd));
  if (!standIn.waitForOpenEditsAfterClose())
    say("the program did not end its open edit within " + std::to_string(standIn.closePatienceMs() / 1000) + " s");
  standIn.stopProgram();
  if (!endsWithin(pid, static_cast<int>(stopPatience.count()))) {
    say("the program did not end within " + std::to_string(stopPatience.count() / 1000) + " s of its stop: killed");
    ::kill(pid, SIGKILL);
  }
}

std::string qorEditBesideMe() {
  std::error_code error;
  const auto me = std::filesystem::read_symlink("/proc/self/exe", error);
  // The bare name is then taken relative to the current folder, since posix_spawn does not search
  // PATH.
  if (error) return "qoredit";
  return (me.parent_path() / "qoredit").string();
}

}  // namespace ets2sim
