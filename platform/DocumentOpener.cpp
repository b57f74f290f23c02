/*
 * Keeps one process-wide opener pointer, swapped atomically, where null stands for the built-in
 * opener that starts xdg-open through a shell.
 */
#include "DocumentOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>

extern char** environ;

namespace platform {
namespace {

std::atomic<IDocumentOpener*>& current() {
  static std::atomic<IDocumentOpener*> opener{nullptr};
  return opener;
}

}  // namespace

bool HeadlessDocumentOpener::open(const std::string& target) {
  // The shell leaves xdg-open running in the background and ends at once.
  const char* argv[] = {"/bin/sh", "-c", "exec xdg-open \"$0\" </dev/null >/dev/null 2>&1 &", target.c_str(), nullptr};
  pid_t pid = 0;
  // The target reaches the script as $0 and is quoted there, so blanks or shell characters in it
  // are not parsed.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return false;
  int status = 0;
  // Waiting reaps the shell, which would otherwise stay a zombie.
  return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

IDocumentOpener& currentDocumentOpener() {
  static HeadlessDocumentOpener headless;
  IDocumentOpener* o = current().load();
  return o ? *o : headless;
}

IDocumentOpener* setCurrentDocumentOpener(IDocumentOpener* opener) { return current().exchange(opener); }

}  // namespace platform
