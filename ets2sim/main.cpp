// ets2sim: ETS2's commands from the command line or a script, served by the
// ETS2 stand-in with a project file (or the built-in demo project); --help
// lists the options and every command.
//
// The stand-in listens on the socket (a fresh one when none is given; its
// path is printed), starts the program with --program (with the module name
// as its only argument and the socket path in QOR_ETS2_SOCKET), waits for a
// program to connect (a program it started that does not connect in time is
// ended), sends the commands and prints each answer. The commands are checked
// first: a wrong one is refused before anything starts. With --save the
// project, as the program left it, is written back to its file, with
// --save-to FILE to that file (whole or not at all). Ctrl+C (or
// SIGTERM, or SIGHUP when its terminal closes) ends an open edit, stops the
// program and ends the stand-in.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2StandIn.h"
#include "Exception.h"
#include "NamedFileRead.h"
#include "ProgramDisplay.h"
#include "ProgramStart.h"
#include "ProjectSave.h"
#include "SignalWatch.h"

namespace {

// How long the program may take to end once it was told to stop; reached only when it hangs.
constexpr std::chrono::milliseconds kStopPatience{10000};

// One line on the standard error in one write, so that the program's lines there never part it.
void say(const std::string& text) {
  const std::string line = "ets2sim: " + text + "\n";
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The same line where the standard error takes it now; left out where it would wait (a terminal held, a pipe
// nobody reads), for an end that must not wait.
void sayWithoutWaiting(const std::string& text) {
  if (ets2sim::takesWriteNow(STDERR_FILENO)) say(text);
}

// Waits for the started process that has ended; how it ended.
std::string collectEnd(pid_t pid) {
  int status = 0;
  pid_t done;
  do {
    done = ::waitpid(pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  return done == pid ? ets2sim::endText(status) : "an unknown status";
}

const char* const kUsage =
    "usage: ets2sim [--project FILE | --demo] [--save] [--save-to FILE] [--socket PATH] [--base DIR]\n"
    "               [--program PATH] [--connect-timeout SEC] [--timeout SEC]\n"
    "               (--script FILE | COMMAND ARGUMENTS...)\n"
    "       ets2sim --help\n";

const char* const kOptions =
    "The ETS2 stand-in: it serves a project as ETS2 does, starts qoredit beside itself as ETS2 starts it,\n"
    "sends it ETS2's commands, one from the command line or each line of a script, and prints each answer.\n"
    "Options:\n"
    "  --project FILE         the project, a JSON file (a plain file of at most 256 MB)\n"
    "  --demo                 the built-in demo project instead (its device 1 is a Qor room controller)\n"
    "  --save                 write the project back to FILE at the end (with --project)\n"
    "  --save-to FILE         write the project as ETS2 holds it at the end to FILE, also when ETS2 closes on\n"
    "                         a signal: whole or not at all; a later --project FILE goes on from there. A FILE\n"
    "                         (with --save the project's) whose folder cannot take it, or that is there and this\n"
    "                         user cannot replace (another user's in a folder such as /tmp), is refused at the\n"
    "                         start; what a save killed midway left beside it goes at the next start\n"
    "  --socket PATH          the socket qoredit connects to (default: a fresh one in the temporary folder)\n"
    "  --base DIR             the folder that holds the project's ETS2 folders: the work folder ets/ and the\n"
    "                         library folder lib/, where ETS2's ini file, the firmware and the module's\n"
    "                         profile are written (default: the folder of FILE with --project, the current\n"
    "                         folder with --demo)\n"
    "  --program PATH         the program to start (default: qoredit beside ets2sim)\n"
    "  --connect-timeout SEC  how long to wait for the program to connect (default 60)\n"
    "  --timeout SEC          how long to wait for each answer (default 600; an edit answers when it ends);\n"
    "                         SEC is a whole number above 0\n"
    "  --script FILE          the commands, one a line (a plain file of at most 1 MB)\n"
    "  -h, --help             this text\n"
    "The project file (JSON) holds ETS2's facts and the files of its folders (\"ets\": the module's profile,\n"
    "ETS2's ini file, the firmware files), the project's areas and lines (\"areas\", \"lines\"), the application\n"
    "programs (\"programs\"), the devices with their parameters, objects and BLOBs (\"devices\"; the BLOB holds\n"
    "what the program keeps of a device, a reconstruction taken into the device included), the group\n"
    "addresses (\"groups\") and their links to the devices' objects (\"links\"), and the simulated bus devices\n"
    "with their identity, firmware id and memory (\"bus\"), so that a device downloaded in one run is still\n"
    "downloaded in the next. A read-out (reconstruct DEVICE 0 PATH) writes its image and text into the folder\n"
    "of PATH; what the program exports lies in the work folder (ets/ under --base, ets/1.qvp for device 1)\n"
    "and in the project, so that an import later in the run, or in a later run from the saved project, finds it;\n"
    "an export the work folder cannot take is said as not kept, and the project does not hold it either.\n"
    "To keep a run's work: create the device, download it, edit it and end the edit with save (on a display\n"
    "\"Ger\xC3\xA4t\" > \"Zur\xC3\xBC"
    "ck zur Ets\"; offscreen, where nobody can end it, Ctrl+C ends it with save), the run\n"
    "with --save-to FILE; the next run goes on with --project FILE (--save writes it back there) and finds the\n"
    "device downloaded:\n"
    "  printf 'create 1\\ndownload 1\\nparams 1\\n' > /tmp/keep.txt\n"
    "  ets2sim --demo --base /tmp/qor --save-to /tmp/projekt.json --script /tmp/keep.txt\n"
    "  ets2sim --project /tmp/projekt.json --base /tmp/qor reconstruct 1 0 /tmp/auslese/image.x19\n";

struct Arguments {
  std::optional<std::string> project;
  bool demo = false;
  bool save = false;
  std::optional<std::string> saveTo;
  std::string socket;
  std::optional<std::string> base;
  std::optional<std::string> program;
  int connectTimeout = 60;
  int timeout = 600;
  std::optional<std::string> script;
  std::vector<std::string> command;
  bool help = false;
};

// A whole number of seconds above 0, the whole word: "5abc", "1.5" or "" is none.
int seconds(const std::string& option, const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0)
    throw Exception(option + " takes a whole number of seconds above 0, not \"" + text + "\"");
  return value;
}

Arguments parse(int argc, char** argv) {
  Arguments a;
  int i = 1;
  auto value = [&](const std::string& option) {
    if (i + 1 >= argc) throw Exception(option + " needs a value");
    return std::string(argv[++i]);
  };
  for (; i < argc; ++i) {
    const std::string w = argv[i];
    if (w == "--project")
      a.project = value(w);
    else if (w == "--demo")
      a.demo = true;
    else if (w == "--save")
      a.save = true;
    else if (w == "--save-to")
      a.saveTo = value(w);
    else if (w == "--socket")
      a.socket = value(w);
    else if (w == "--base")
      a.base = value(w);
    else if (w == "--program")
      a.program = value(w);
    else if (w == "--connect-timeout")
      a.connectTimeout = seconds(w, value(w));
    else if (w == "--timeout")
      a.timeout = seconds(w, value(w));
    else if (w == "--script")
      a.script = value(w);
    else if (w == "--help" || w == "-h")
      a.help = true;
    else if (w.rfind("-", 0) == 0)
      throw Exception("unknown option " + w);
    else
      break;
  }
  for (; i < argc; ++i) a.command.emplace_back(argv[i]);
  if (a.help) return a;
  if (a.project.has_value() == a.demo) throw Exception("give either --project FILE or --demo");
  if (a.save && !a.project) throw Exception("--save needs --project");
  if (a.saveTo && a.saveTo->empty()) throw Exception("--save-to needs a file name");
  if (a.script.has_value() == !a.command.empty()) throw Exception("give either --script FILE or one command");
  return a;
}

// The commands' faults, found before anything starts.
std::vector<std::string> commandFaults(const Arguments& a, const ets2sim::ProjectDatabase& project,
                                       std::string& script) {
  if (!a.script) {
    try {
      ets2sim::parseDriverCommand(a.command, project);
    } catch (const Exception& e) {
      return {e.Message};
    }
    return {};
  }
  try {
    script = platform::readNamedFile(*a.script, ets2sim::kScriptFileMaxBytes);
  } catch (const platform::FileError& e) {
    return {"cannot read the script " + *a.script + ": " + ets2sim::readFault(e)};
  }
  return ets2sim::scriptErrors(script, project);
}

// Where --save and --save-to write the project.
std::vector<std::string> saveTargets(const Arguments& a) {
  std::vector<std::string> targets;
  if (a.save) targets.push_back(*a.project);
  if (a.saveTo) targets.push_back(*a.saveTo);
  return targets;
}

// Writes the project as ETS2 holds it where --save and --save-to say, each whole or not at all; false, with the
// reason said, when a write failed.
bool saveProject(const Arguments& a, const ets2sim::ProjectDatabase& project) {
  const std::vector<std::string> failures = ets2sim::saveProject(project, saveTargets(a));
  for (const std::string& failure : failures) say(failure);
  return failures.empty();
}

// Takes back the ETS2 folders and files the stand-in made unless a program came to use them: a start that fails
// leaves nothing behind.
class MadeForNoProgram {
 public:
  explicit MadeForNoProgram(ets2sim::Ets2Server& server) : server_(server) {}
  ~MadeForNoProgram() {
    if (!used_) server_.removeFiles();
  }
  MadeForNoProgram(const MadeForNoProgram&) = delete;
  MadeForNoProgram& operator=(const MadeForNoProgram&) = delete;
  void used() { used_ = true; }

 private:
  ets2sim::Ets2Server& server_;
  bool used_ = false;
};

// What the signals reach, shared by the watch's thread and the run under a
// lock: the stand-in and its command driver while they serve, and the
// stand-in's socket file until it is gone. The watch lives from the run's
// first step, before the project and the script are read, until after the
// socket has gone, so that a signal, whenever it comes, ends the run and never
// leaves the socket file behind. Before the stand-in is made nothing is there
// to close or to keep: a signal then ends the run at once, whatever it waits for.
//
// Ctrl+C in the terminal (SIGINT, which reaches the program beside it too), a
// termination request or the terminal's end (SIGHUP): ETS2 closes. No further
// command goes out, and the program's open edits end as the user's close of
// the editor ends them; then the program is stopped. A signal again ends the
// stand-in at once, its socket with it: it waits no more, but what the
// program has handed over is kept (written with --save), and what the
// program was not told was taken stays the program's.
class SignalTargets {
 public:
  explicit SignalTargets(const Arguments& a) : arguments_(a) {}
  SignalTargets(const SignalTargets&) = delete;
  SignalTargets& operator=(const SignalTargets&) = delete;
  // On the watch's thread.
  void onSignal(int number);
  // The stand-in is made from now on: a signal no longer ends the run at once.
  void making();
  // The stand-in serves, its socket there: a signal reaches it from now on,
  // and one that came while it was made reaches it now. askToEnd asks the
  // program to end its open edits.
  void serve(ets2sim::Ets2StandIn& standIn, std::function<void()> askToEnd);
  // The driver that sends the commands; null: none (it goes).
  void drive(ets2sim::CommandDriver* driver);
  // The stand-in and its driver go; their socket file is still there.
  void leave();
  // The socket file is gone with the stand-in.
  void socketGone();
  // The last signal's number; 0: none came.
  int interrupted() const { return interrupted_; }

 private:
  enum class Stage { Preparing, Making, Serving, Leaving, Gone };
  void closeLocked();
  [[noreturn]] void endAtOnceLocked(int number);

  const Arguments& arguments_;
  std::mutex mutex_;
  Stage stage_ = Stage::Preparing;
  ets2sim::Ets2StandIn* standIn_ = nullptr;
  ets2sim::CommandDriver* driver_ = nullptr;
  std::function<void()> askToEnd_;
  std::string socket_;
  std::atomic<int> interrupted_{0};
  int again_ = 0;  // a signal again while the stand-in was made
};

void SignalTargets::onSignal(int number) {
  std::lock_guard lock(mutex_);
  if (stage_ == Stage::Preparing) {
    sayWithoutWaiting(std::string(::strsignal(number)) + ": ETS2 closes before the stand-in has started: ends at once");
    std::_Exit(128 + number);
  }
  if (interrupted_.exchange(number) != 0) {
    say(std::string(::strsignal(number)) + " again: ends at once");
    // What the stand-in makes is known whole only once it serves: it ends then.
    if (stage_ == Stage::Making) {
      again_ = number;
      return;
    }
    endAtOnceLocked(number);
  }
  say(std::string(::strsignal(number)) +
      ": ETS2 closes; open edits end, then the program stops (Ctrl+C again ends at once)");
  closeLocked();
}

void SignalTargets::closeLocked() {
  if (driver_) driver_->stop();
  if (standIn_) standIn_->close(askToEnd_);
}

void SignalTargets::endAtOnceLocked(int number) {
  if (standIn_) {
    standIn_->hangUp();
    saveProject(arguments_, standIn_->server().snapshot());
  }
  if (!socket_.empty()) ::unlink(socket_.c_str());
  std::_Exit(128 + number);
}

void SignalTargets::making() {
  std::lock_guard lock(mutex_);
  stage_ = Stage::Making;
}

void SignalTargets::serve(ets2sim::Ets2StandIn& standIn, std::function<void()> askToEnd) {
  std::lock_guard lock(mutex_);
  standIn_ = &standIn;
  askToEnd_ = std::move(askToEnd);
  socket_ = standIn.socketPath();
  stage_ = Stage::Serving;
  if (again_ != 0) endAtOnceLocked(again_);
  if (interrupted_ != 0) closeLocked();
}

void SignalTargets::drive(ets2sim::CommandDriver* driver) {
  std::lock_guard lock(mutex_);
  driver_ = driver;
  if (driver_ && interrupted_ != 0) driver_->stop();
}

void SignalTargets::leave() {
  std::lock_guard lock(mutex_);
  standIn_ = nullptr;
  driver_ = nullptr;
  stage_ = Stage::Leaving;
}

void SignalTargets::socketGone() {
  std::lock_guard lock(mutex_);
  socket_.clear();
  stage_ = Stage::Gone;
}

// While it lives, the signals reach the stand-in; then only its socket file.
class Serving {
 public:
  Serving(SignalTargets& targets, ets2sim::Ets2StandIn& standIn, std::function<void()> askToEnd) : targets_(targets) {
    targets_.serve(standIn, std::move(askToEnd));
  }
  ~Serving() { targets_.leave(); }
  Serving(const Serving&) = delete;
  Serving& operator=(const Serving&) = delete;

 private:
  SignalTargets& targets_;
};

// While it lives, a signal stops the driver.
class Driving {
 public:
  Driving(SignalTargets& targets, ets2sim::CommandDriver& driver) : targets_(targets) { targets_.drive(&driver); }
  ~Driving() { targets_.drive(nullptr); }
  Driving(const Driving&) = delete;
  Driving& operator=(const Driving&) = delete;

 private:
  SignalTargets& targets_;
};

// Made before the stand-in, gone after it: the stand-in's socket file has gone with it.
class SocketGoes {
 public:
  explicit SocketGoes(SignalTargets& targets) : targets_(targets) { targets_.making(); }
  ~SocketGoes() { targets_.socketGone(); }
  SocketGoes(const SocketGoes&) = delete;
  SocketGoes& operator=(const SocketGoes&) = delete;

 private:
  SignalTargets& targets_;
};

// The stand-in at work: it serves the project, starts the program, runs the commands and ends the program; the
// run's status, leaving a signal out of it.
int serve(const Arguments& a, ets2sim::ProjectDatabase project, ets2sim::StandInOptions options,
          const std::string& script, const std::optional<std::string>& program, SignalTargets& targets) {
  using namespace ets2sim;
  const SocketGoes socketGoes(targets);
  Ets2StandIn standIn(std::move(project), options);
  MadeForNoProgram made(standIn.server());
  // The program is asked to end its open edits as the desktop asks it to close.
  std::atomic<pid_t> startedPid{0};
  const auto askToEnd = [&startedPid] {
    if (const pid_t pid = startedPid) ::kill(pid, SIGTERM);
  };
  const Serving serving(targets, standIn, askToEnd);

  std::optional<pid_t> started;
  if (program) {
    const AnsiString module = standIn.server().withProject([](ProjectDatabase& db) { return db.ets.moduleName; });
    started = startProgram({*program, module, standIn.socketPath()});
    startedPid = *started;
  }
  CommandDriver driver(standIn, std::cout, std::int64_t{a.timeout} * 1000);
  // Offscreen nobody sees the editor, so nobody can end the edit there: its answer would be waited for in silence.
  if (started && drawsOffscreen())
    driver.setEditNotice([](const std::vector<std::string>& words) {
      std::string command;
      for (const std::string& word : words) command += (command.empty() ? "" : " ") + word;
      say(command +
          ": the edit opens offscreen (no display) and cannot be ended there but by ETS2's close: "
          "Ctrl+C ends it with save");
    });
  const Driving driving(targets, driver);
  // A program that ends before it connects is seen at once, not at the end of the connect wait.
  std::atomic<bool> programEnded{false};
  std::optional<ProgramEndWatch> endWatch;
  if (started)
    endWatch.emplace(*started, [&] {
      programEnded = true;
      standIn.close({});
    });
  if (!standIn.waitForProgram(std::int64_t{a.connectTimeout} * 1000)) {
    endWatch.reset();
    if (programEnded) {
      say("the program ended before it connected, " + collectEnd(*started));
      return 1;
    }
    if (targets.interrupted() == 0) say("no program connected within " + std::to_string(a.connectTimeout) + " s");
    // The program it started would otherwise live on with nobody to stop it.
    if (started) endProgram(*started, std::chrono::seconds(5));
    return 1;
  }
  made.used();
  std::cout << "ETS2 stand-in on " << standIn.socketPath() << std::endl;
  const bool ok = a.script ? driver.runScript(script) : driver.run(a.command);
  if (started) {
    closeAndEndProgram(standIn, *started, askToEnd, kStopPatience, say);
    endWatch.reset();
    waitForProgram(*started);
  }
  const bool saved = saveProject(a, standIn.server().snapshot());
  return ok && saved ? 0 : 1;
}

int run(const Arguments& a) {
  using namespace ets2sim;
  SignalTargets targets(a);
  const platform::SignalWatch watch({SIGINT, SIGTERM, SIGHUP}, [&targets](int number) { targets.onSignal(number); });
  ProjectDatabase project = a.demo ? demoProject() : ProjectDatabase::load(*a.project);
  std::string script;
  if (const std::vector<std::string> faults = commandFaults(a, project, script); !faults.empty()) {
    for (const std::string& fault : faults) say(fault);
    return 2;
  }
  // A run's work is not lost at its end to a place that cannot take the project.
  for (const std::string& target : saveTargets(a)) {
    if (const std::optional<std::string> fault = saveTargetFault(target)) {
      say("cannot save the project to " + target + ": " + *fault);
      return 2;
    }
  }
  // What an earlier run killed during its save left beside the project.
  for (const std::string& target : saveTargets(a)) removeSaveLeftovers(target);
  std::optional<std::string> program = a.program;
  if (!program && kDriverStartsQorEdit) program = qorEditBesideMe();
  if (program) {
    if (const std::optional<std::string> fault = programFault(*program)) {
      say(*fault);
      return 1;
    }
  }
  StandInOptions options;
  options.socketPath = a.socket;
  if (a.base) {
    options.baseDir = *a.base;
  } else if (a.project) {
    if (const std::optional<std::string> gone = removedWorkingFolder();
        gone && std::filesystem::path(*a.project).is_relative())
      throw Exception("cannot find the folder of the project file " + *a.project + ": the working folder " + *gone +
                      " has been removed");
    options.baseDir = std::filesystem::absolute(*a.project).parent_path().string();
  }
  const int status = serve(a, std::move(project), std::move(options), script, program, targets);
  return targets.interrupted() != 0 ? 128 + targets.interrupted() : status;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  try {
    arguments = parse(argc, argv);
  } catch (const Exception& e) {
    std::cerr << "ets2sim: " << e.Message << "\n" << kUsage << "(ets2sim --help lists the options and commands)\n";
    return 2;
  }
  if (arguments.help) {
    std::cout << kUsage << kOptions << ets2sim::commandHelp();
    return 0;
  }
  try {
    return run(arguments);
  } catch (const Exception& e) {
    say(e.Message);
    return 1;
  } catch (const std::exception& e) {
    // A fault the stand-in did not foresee still ends with its line, never with an abort.
    say(e.what());
    return 1;
  }
}
