// The real qoredit started under the ETS2 stand-in as ETS2 starts it: its
// module name as the only argument, the stand-in's socket in its environment.
// Each test runs a private copy of the program, so its ini file is its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "CopyWithAChange.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "Ets2Codes.h"
#include "FileNames.h"
#include "FileVersion.h"
#include "FileWaits.h"
#include "HolderLock.h"
#include "ProfileFile.h"
#include "ProfileLock.h"
#include "ProgramStart.h"
#include "StandInFixture.h"
#include "TMyRegistry.h"
#include "TerminalRun.h"
#include "TestDisplays.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::test::TempDir;
using etsbridge::test::answerPatienceMs;
using etsbridge::test::kPatienceMs;
using qoredit::test::waitForFile;
using qoredit::test::waitForFileWhere;
using qoredit::test::waitForText;

// The exit status of the process once it ended within timeoutMs; none when it
// did not (it is then killed).
std::optional<int> waitForExit(pid_t pid, std::int64_t timeoutMs) {
  return ets2sim::waitForProgram(pid, static_cast<int>(timeoutMs));
}

class QorEditProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = dir.path() + "/qoredit";
    std::filesystem::copy_file(QOREDIT_PATH, program);
  }
  void TearDown() override {
    if (pid) {
      ::kill(*pid, SIGKILL);
      ets2sim::waitForProgram(*pid);
    }
    // The program has gone: the stand-in answers the commands that still wait.
    for (std::thread& c : commands) c.join();
  }

  // closePatienceMs: how long ETS2, once it closes, waits for the program's open edits to end.
  void startStandIn(ets2sim::ProjectDatabase project = ets2sim::demoProject(),
                    std::int64_t closePatienceMs = ets2sim::StandInOptions().closePatienceMs) {
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    options.closePatienceMs = closePatienceMs;
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
  }
  void startProgram() { pid = ets2sim::startProgram({program, "244_ID", standIn->socketPath()}); }
  // Starts the program with its error output, where its boxes go, into the file.
  void startProgramWithBoxesTo(const std::string& log) {
    const int saved = ::dup(2);
    const int file = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, 2);
    startProgram();
    ::dup2(saved, 2);
    ::close(file);
    ::close(saved);
  }
  void startConnected(ets2sim::ProjectDatabase project = ets2sim::demoProject()) {
    startStandIn(std::move(project));
    startProgram();
    ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  }
  // The demo project under ETS2 1.2.0.100, which the program refuses to serve.
  // ETS2 1.2.0.100, which the program refuses; its device uses its general objects, which ETS2 then shows.
  static ets2sim::ProjectDatabase refusedVersionProject() {
    auto project = ets2sim::demoProject();
    project.ets.fileVersion = {1, 2, 0, 100};
    ets2sim::test::setParameter(project, ets2sim::kDemoDeviceId, "Allgemeine Objekte", 1);
    return project;
  }
  CommandOutcome command(const std::vector<std::string>& words, std::int64_t timeoutMs = kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, answerPatienceMs(timeoutMs));
  }
  // The command on a thread of its own; its answer comes with the future. The thread is the fixture's: a test
  // that ends before the answer does not wait for it, and TearDown joins it once the program has gone.
  std::future<CommandOutcome> later(const std::vector<std::string>& words) {
    std::promise<CommandOutcome> answer;
    std::future<CommandOutcome> answered = answer.get_future();
    commands.emplace_back([this, words, answer = std::move(answer)]() mutable { answer.set_value(command(words)); });
    return answered;
  }
  std::optional<int> stopAndWait() {
    EXPECT_TRUE(standIn->stopProgram());
    auto status = waitForExit(*pid, kPatienceMs);
    pid.reset();
    return status;
  }

  TempDir dir;
  std::string program;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::optional<pid_t> pid;
  std::vector<std::thread> commands;
};

TEST_F(QorEditProcessTest, ConnectsWithItsModuleNameAndServesUntilEtsStopsIt) {
  startConnected();
  EXPECT_TRUE(standIn->handshake().has_value());
  const auto before = standIn->requestCodes().size();
  const auto create = command({"create", "1", "mode=-2"});
  EXPECT_EQ(create.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(create.result, 1);
  EXPECT_EQ(standIn->requestCodes().size(), before + 1);
  EXPECT_EQ(standIn->requestCodes().back(), FKT_GetEtsInfo);
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditProcessTest, DeviceInfoIsTakenButNotAnsweredAndTheProgramServesOn) {
  startConnected();
  EXPECT_EQ(command({"info", "1"}).status, CommandOutcome::Status::Delivered);
  EXPECT_EQ(command({"create", "1", "mode=-2"}).result, 1);
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditProcessTest, RefusesEts120100) {
  startConnected(refusedVersionProject());
  for (const auto& words : std::vector<std::vector<std::string>>{{"create", "1", "mode=-2"}, {"params", "1"}}) {
    const auto o = command(words);
    EXPECT_EQ(o.status, CommandOutcome::Status::Returned) << words[0];
    EXPECT_EQ(o.result, 0) << words[0];
  }
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditProcessTest, CreateWritesTheNewDeviceAndEditOpensItForTheUser) {
  startConnected();
  const auto blob = [&] {
    return standIn->server().withProject([](ets2sim::ProjectDatabase& db) { return db.device(1)->blob; });
  };
  ASSERT_TRUE(blob().empty());
  EXPECT_EQ(command({"create", "1"}).result, 1);
  const std::string created = blob();
  EXPECT_EQ(created.rfind("#Handle", 0), 0u);
  EXPECT_NE(created.find("<CompData>"), std::string::npos);
  // The editor opens (hidden) with the device's BLOB and the device id to ETS2; ETS2 is answered only when the
  // user ends it.
  const auto mark = standIn->requestCodes().size();
  EXPECT_EQ(command({"params", "1"}, 500).status, CommandOutcome::Status::NoAnswer);
  EXPECT_TRUE(standIn->waitForRequest(FKT_ClBlobRead, mark, kPatienceMs));
  EXPECT_TRUE(standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs));
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditProcessTest, FirstStartWritesTheSettingsWithTheirDefaults) {
  startConnected();
  EXPECT_EQ(stopAndWait(), 0);
  EXPECT_EQ(platform::readWholeFile(program + ".ini"),
            "[Reconstruction]\nSaveRecoDataInFile=1\n\n[Debug]\nPriority=1024\nLogStart=0\nLogFreigabe=-1\n"
            "LogTime=1\n");
}

TEST_F(QorEditProcessTest, ClosesItselfWhenIdleAfterStart) {
  startStandIn();
  ::setenv("QOR_TIME_FACTOR", "60", 1);
  startProgram();
  ::unsetenv("QOR_TIME_FACTOR");
  // 60 s of the program's time are 1 s here: time enough for ETS2 to find it, which makes the end a quiet one.
  const auto status = waitForExit(*pid, kPatienceMs);
  pid.reset();
  EXPECT_TRUE(standIn->handshake().has_value());
  EXPECT_EQ(status, 0);
}

// A program whose folder has a letter beyond Windows-1252 could name none of
// its files to ETS2: it says so in one German box at its start and ends
// without connecting; nothing is written into its folder.
TEST_F(QorEditProcessTest, InAFolderThatWindows1252CannotNameItSaysSoAndEndsWithoutServing) {
  const std::string folder = dir.path() + "/Zürich-Łódź";
  std::filesystem::create_directory(folder);
  program = folder + "/qoredit";
  std::filesystem::copy_file(QOREDIT_PATH, program);
  startStandIn();
  const std::string log = dir.path() + "/boxes.txt";
  startProgramWithBoxesTo(log);
  const auto status = waitForExit(*pid, kPatienceMs);
  pid.reset();
  ASSERT_TRUE(status.has_value()) << "the program did not end";
  EXPECT_NE(*status, 0);
  const std::string boxes = platform::readWholeFile(log);
  EXPECT_NE(boxes.find("Der Name enthält Zeichen, die ETS2 und das Programm nicht darstellen können"),
            std::string::npos)
      << boxes;
  // The folder as the file system holds it: the user sees which letters to change.
  EXPECT_NE(boxes.find(folder + "/qoredit"), std::string::npos) << boxes;
  EXPECT_FALSE(standIn->handshake().has_value());
  std::vector<std::string> written;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path() != program) written.push_back(entry.path().filename().string());
  EXPECT_EQ(written, std::vector<std::string>{});
}

// A kill during a save leaves its temporary file beside the copy; the next
// start removes such files from its own folders, and nothing else.
TEST_F(QorEditProcessTest, StartRemovesWhatKilledSavesLeftInItsOwnFoldersOnly) {
  namespace fs = std::filesystem;
  const fs::path base = dir.path();
  const auto leave = [](const fs::path& file) {
    fs::create_directories(file.parent_path());
    platform::writeFileAtomically(file.string(), "half");
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
  };
  const std::vector<fs::path> gone = {base / "Qor/AutoSave/.qor-Ab12Cd.tmp",
                                      base / "Qor/Reconstruction/.qor-Qq11Ww.tmp", base / ".qor-Ini123.tmp",
                                      base / "Qor/.qor-Pr1nt0.tmp", base / "Qor/GlobalParameter/.qor-Gp12Cd.tmp"};
  // A user's files that look like a write's temporary file of a name the program writes stay.
  const std::vector<fs::path> kept = {base / "Qor/AutoSave/1.qvs",
                                      base / "Qor/AutoSave/notes.txt",
                                      base / "Qor/AutoSave/1.qvs.tmpAb12Cd",
                                      base / "Qor/AutoSave/7_3_Mein-Projekt.qvp.tmp000001",
                                      base / "Qor/Reconstruction/1.x19.tmpQq11Ww",
                                      base / "qoredit.ini.tmpAbC123",
                                      base / "Qor/Bericht.pdf.tmpAbC123",
                                      base / "Qor/GlobalParameter/x.gps.tmpAbC123",
                                      base / "Qor/AutoSave/old/.qor-Ab12Cd.tmp",
                                      base / "Qor/Notizen.tmp2024ab",
                                      base / "ets/1.qvp.tmpAb12Cd"};
  for (const auto& file : gone) leave(file);
  for (const auto& file : kept) leave(file);
  // Another instance's save at work holds its file.
  const fs::path atWork = base / "Qor/AutoSave/.qor-Work00.tmp";
  leave(atWork);
  const int held = ::open(atWork.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  startConnected();
  for (const auto& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
  for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
  EXPECT_TRUE(fs::exists(atWork));
  ::close(held);
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditProcessTest, StandInCommandDriverStartsQorEditBesideItself) {
  const std::string driver = dir.path() + "/ets2sim";
  std::filesystem::copy_file(ETS2SIM_PATH, driver);
  const std::string line = driver + " --demo --base " + dir.path() + " --timeout " +
                           std::to_string(kPatienceMs / 1000) + " create 1 mode=-2 2>&1";
  FILE* out = ::popen(line.c_str(), "r");
  ASSERT_NE(out, nullptr);
  std::string text;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
  EXPECT_EQ(::pclose(out), 0) << text;
  EXPECT_NE(text.find("create (1100): return 1"), std::string::npos) << text;
  EXPECT_TRUE(std::filesystem::exists(program + ".ini"));
}

// The stand-in's command line with its output in a pipe, as a script or a
// user watching it has it, and qoredit offscreen. Both run in a process group
// of their own, ended as one when it goes. Their error output goes to the
// file when one is named.
class CommandLineInPipe {
 public:
  CommandLineInPipe(const std::string& driver, const std::vector<std::string>& options,
                    const std::string& errorFile = {}) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("QT_QPA_PLATFORM=", 0) != 0) env.emplace_back(*e);
    std::vector<std::string> args = {driver};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    for (auto& a : args) argv.push_back(a.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    if (!errorFile.empty())
      ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    if (::posix_spawn(&pid, driver.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) pid_ = pid;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    pipe_ = out[0];
  }
  ~CommandLineInPipe() {
    if (pid_) {
      ::kill(-*pid_, SIGKILL);
      if (!reaped_) ets2sim::waitForProgram(*pid_);
    }
    // The pipe ends once the stand-in and its qoredit are gone.
    pollfd p{pipe_, POLLIN, 0};
    char buffer[256];
    while (pipe_ >= 0 && ::poll(&p, 1, static_cast<int>(kPatienceMs)) > 0 &&
           ::read(pipe_, buffer, sizeof buffer) != 0) {
    }
    if (pipe_ >= 0) ::close(pipe_);
  }
  CommandLineInPipe(const CommandLineInPipe&) = delete;
  CommandLineInPipe& operator=(const CommandLineInPipe&) = delete;

  bool started() const { return pid_.has_value(); }
  pid_t pid() const { return pid_.value_or(-1); }
  bool running() const {
    int status = 0;
    return pid_ && !reaped_ && ::waitpid(*pid_, &status, WNOHANG) == 0;
  }
  // Kills the stand-in alone, as a user or a script may while it waits.
  void kill() {
    ::kill(*pid_, SIGKILL);
    ets2sim::waitForProgram(*pid_);
    reaped_ = true;
  }
  // The signal to the stand-in, or to its whole process group as a terminal sends Ctrl+C's SIGINT.
  void signal(int number, bool wholeGroup) const { ::kill(wholeGroup ? -*pid_ : *pid_, number); }
  // The stand-in's exit status once it ended within timeoutMs; none when it did not (it is then killed).
  std::optional<int> exitWithin(std::int64_t timeoutMs) {
    reaped_ = true;
    return waitForExit(*pid_, timeoutMs);
  }
  // What came through the pipe so far, without waiting for more.
  std::string readWhatIsThere() {
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_, buffer, sizeof buffer)) > 0;) seen_.append(buffer, static_cast<std::size_t>(n));
    return seen_;
  }
  // Waits until the text has come through the pipe; false when it did not within timeoutMs.
  bool waitForOutput(const std::string& text, std::int64_t timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (readWhatIsThere().find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      pollfd p{pipe_, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0 || (p.revents & POLLIN) == 0)
        return readWhatIsThere().find(text) != std::string::npos;
    }
    return true;
  }

 private:
  std::optional<pid_t> pid_;
  int pipe_ = -1;
  bool reaped_ = false;
  std::string seen_;
};

// The stand-in's command line as a user runs it: the real ets2sim beside the
// test's qoredit, on a project file that it saves back.
struct StandInCommandLine {
  explicit StandInCommandLine(std::string folder_) : folder(std::move(folder_)) {
    std::filesystem::copy_file(ETS2SIM_PATH, driver);
  }
  // The command line's words: a socket of its own in the folder, ETS2's patience for an answer, then the command.
  std::vector<std::string> options(const std::string& socket, int timeoutSeconds,
                                   const std::vector<std::string>& command) const {
    std::vector<std::string> words = {
        "--project", project, "--save", "--socket", folder + "/" + socket, "--timeout", std::to_string(timeoutSeconds)};
    words.insert(words.end(), command.begin(), command.end());
    return words;
  }

  const std::string folder;
  const std::string driver = folder + "/ets2sim";
  const std::string project = folder + "/project.json";
  const std::string script = folder + "/script.txt";
};

// ETS2's create and then its edit, which is answered only when the editor
// ends: the answer of create is in the pipe while the edit is open, read while
// the stand-in waits for the edit's answer or after it was killed meanwhile.
TEST_F(QorEditProcessTest, StandInCommandLineWritesEachAnswerAsItComesAndKeepsItWhenKilledWhileItWaits) {
  struct Case {
    const char* folder;
    bool killedFirst;
  };
  const Case cases[] = {{"waiting", false}, {"killed", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = dir.path() + "/" + c.folder;
    std::filesystem::create_directories(folder);
    const std::string driver = folder + "/ets2sim", script = folder + "/edit.txt", socket = folder + "/ets2.sock";
    std::filesystem::copy_file(ETS2SIM_PATH, driver);
    std::filesystem::copy_file(QOREDIT_PATH, folder + "/qoredit");
    platform::writeFileAtomically(script, "create 1\nparams 1\n");
    CommandLineInPipe standIn(driver, {"--demo", "--base", folder, "--socket", socket, "--timeout",
                                       std::to_string(kPatienceMs / 1000), "--script", script});
    ASSERT_TRUE(standIn.started());
    const auto marked = [](const std::string& text) {
      return text.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
    };
    ASSERT_TRUE(waitForFileWhere(folder + "/qoredit.ini", marked, kPatienceMs)) << "the edit opens";
    ASSERT_TRUE(standIn.running()) << "the stand-in waits for the edit's answer";
    if (c.killedFirst) standIn.kill();
    EXPECT_EQ(standIn.readWhatIsThere(), "ETS2 stand-in on " + socket + "\ncreate (1100): return 1\n");
  }
}

}  // namespace

namespace {

const std::string kRecoveryQuestion = "Das Programm wurde nicht ordentlich geschlossen.";
// The box that ends the check of ETS2's database, which the open of a device marked without a copy makes.
const std::string kDatabaseCheck = "Ets-Datenbank";

class QorEditRoadsProcessTest : public QorEditProcessTest {
 protected:
  std::string blob(std::int32_t id) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto* d = db.device(id);
      return d ? d->blob : std::string();
    });
  }
  std::vector<std::uint16_t> codesSince(std::size_t mark) {
    const auto codes = standIn->requestCodes();
    return {codes.begin() + static_cast<long>(mark), codes.end()};
  }
  std::int32_t duplicate(std::int32_t id) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(id); });
  }
  // ETS2's edit of device 1, open once the device id went to ETS2 (a loaded
  // machine may take seconds); its answer comes when the editor closes.
  static bool answered(const std::future<CommandOutcome>& command) {
    return command.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }
  std::future<CommandOutcome> openEditor() {
    const auto mark = standIn->requestCodes().size();
    auto edit = later({"params", "1"});
    // The editor is open once the device id went to ETS2 (a loaded machine may take seconds).
    EXPECT_TRUE(standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs));
    return edit;
  }
  static bool marked(const std::string& ini) { return ini.find("NotClosed=1_") != std::string::npos; }
  // ETS2 has made device 1 on the command line's fresh project, in a run of its own.
  void createDeviceInEts(const StandInCommandLine& line) {
    ets2sim::demoProject().save(line.project);
    CommandLineInPipe earlier(line.driver, line.options("create.sock", kPatienceMs / 1000, {"create", "1"}));
    ASSERT_TRUE(earlier.started());
    ASSERT_EQ(earlier.exitWithin(kPatienceMs), 0) << earlier.readWhatIsThere();
  }
  // An edit that ended leaves neither its mark nor its editor's lock file.
  void expectNothingOfTheEditLeft() {
    std::string settings;
    EXPECT_TRUE(platform::tryReadWholeFile(program + ".ini", settings));
    EXPECT_FALSE(marked(settings)) << settings;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/Qor/AutoSave", none))
      EXPECT_EQ(entry.path().filename().string().find(".lock"), std::string::npos) << entry.path();
  }
  // The next run of ETS2 on the project: the edit opens without a question or a check, and ends.
  void expectTheNextEditAsksNothing(ets2sim::ProjectDatabase project) {
    const std::string log = dir.path() + "/boxes.txt";
    startStandIn(std::move(project));
    startProgramWithBoxesTo(log);
    ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
    auto edit = openEditor();
    ::kill(*pid, SIGTERM);
    EXPECT_EQ(edit.get().result, 1);
    EXPECT_EQ(stopAndWait(), 0);
    const std::string boxes = platform::readWholeFile(log);
    EXPECT_EQ(boxes.find(kRecoveryQuestion), std::string::npos) << boxes;
    EXPECT_EQ(boxes.find(kDatabaseCheck), std::string::npos) << boxes;
  }
};

// Another program of the test's folder, started by an ETS2 of its own (a
// further ETS2 window of the project); its boxes go to its log when it has
// one. Still running when the test ends, it is killed before the commands
// that wait on it are given up.
class FurtherProgram {
 public:
  FurtherProgram(const std::string& program, const std::string& folder, ets2sim::ProjectDatabase project,
                 std::string log = {}) {
    ets2sim::StandInOptions options;
    options.baseDir = folder;
    ets_ = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
    pid_ = ets2sim::startProgram({program, "244_ID", ets_->socketPath(), std::move(log)});
  }
  ~FurtherProgram() {
    kill();
    for (auto& c : commands_) c.wait();
  }
  FurtherProgram(const FurtherProgram&) = delete;
  FurtherProgram& operator=(const FurtherProgram&) = delete;

  bool connected() { return ets_->waitForProgram(kPatienceMs); }
  pid_t pid() const { return pid_.value_or(-1); }
  // ETS2's command, sent now; its answer comes when the program gives it.
  std::shared_future<CommandOutcome> send(std::vector<std::string> words) {
    commands_.push_back(std::async(std::launch::async, [this, words] {
                          const auto c = ets2sim::parseDriverCommand(words, ets_->server().snapshot());
                          return ets_->runCommand(c.code, c.block, answerPatienceMs());
                        }).share());
    return commands_.back();
  }
  void kill() {
    if (!pid_) return;
    ::kill(*pid_, SIGKILL);
    ets2sim::waitForProgram(*pid_);
    pid_.reset();
  }

 private:
  std::unique_ptr<ets2sim::Ets2StandIn> ets_;
  std::optional<pid_t> pid_;
  std::vector<std::shared_future<CommandOutcome>> commands_;
};

// Kills the fixture's program when the test ends with it running, before the commands waiting on it are given up.
struct KilledAtTheEnd {
  std::optional<pid_t>& pid;
  ~KilledAtTheEnd() {
    if (!pid) return;
    ::kill(*pid, SIGKILL);
    ets2sim::waitForProgram(*pid);
    pid.reset();
  }
};

ino_t inodeOf(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Waits until the lock of the file is held, or free; false when it did not come to that within the patience.
bool waitForHeld(const std::string& lock, bool held) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (platform::HolderLock::isHeld(lock) != held && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  return platform::HolderLock::isHeld(lock) == held;
}

// Waits until a program holds the lock of the file, which it takes as soon as it has made the file.
bool waitForHolder(const std::string& lock) { return waitForFile(lock, kPatienceMs) && waitForHeld(lock, true); }

TEST_F(QorEditRoadsProcessTest, DeleteThenTheUnlinksOfTheDeletedDeviceAreAnsweredWithoutWork) {
  startConnected();
  EXPECT_EQ(command({"create", "1"}).result, 1);
  EXPECT_EQ(command({"link", "1", "81", "1003"}).result, 1);
  EXPECT_EQ(command({"delete", "1"}).result, 0);
  const auto mark = standIn->requestCodes().size();
  const auto unlink = command({"unlink", "1", "81", "1003"});
  EXPECT_EQ(unlink.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(unlink.result, 1);
  EXPECT_EQ(codesSince(mark), (std::vector<std::uint16_t>{FKT_GetEtsInfo})) << "only the version check";
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditRoadsProcessTest, ExportThenImportOnANewIdAndCopy) {
  startConnected();
  EXPECT_EQ(command({"create", "1"}).result, 1);
  EXPECT_EQ(command({"link", "1", "81", "1003"}).result, 1);
  const auto exported = command({"export", "1"});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported);
  ASSERT_EQ(exported.files, (std::vector<AnsiString>{dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvp"}));

  // ETS2 imports the project elsewhere: a new device that carries the old one's parameters, the file in its work
  // folder, where ETS2 keeps the export.
  const std::int32_t imported = duplicate(1);
  EXPECT_EQ(platform::readWholeFile(dir.path() + "/ets/1.qvp"), platform::readWholeFile(exported.files[0]));
  auto mark = standIn->requestCodes().size();
  EXPECT_EQ(command({"import", std::to_string(imported)}).result, 1);
  auto codes = codesSince(mark);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), FKT_CoMeterDlgOpen), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), FKT_CoMeterDlgClose), 1);
  EXPECT_NE(blob(imported).find("Betriebsbereit"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ets/1.qvp"));

  const std::int32_t copied = duplicate(1);
  mark = standIn->requestCodes().size();
  EXPECT_EQ(command({"copy", std::to_string(copied), "1"}).result, 1);
  codes = codesSince(mark);
  EXPECT_NE(std::find(codes.begin(), codes.end(), FKT_ClBlobRead), codes.end());
  EXPECT_NE(blob(copied).find("Betriebsbereit"), std::string::npos);
  EXPECT_EQ(stopAndWait(), 0);
}

// A program in a folder with a blank lists its export to ETS2 by a link;
// where the fixed link folder is blocked (another user made a file of its
// name) the link lies in a fresh private folder of the run's, which ETS2 has
// read by the export's answer and which the run removes with its link when it
// ends: runs do not pile up such folders.
TEST_F(QorEditRoadsProcessTest, ThePrivateLinkFolderOfARunGoesWhenTheRunEnds) {
  namespace fs = std::filesystem;
  const fs::path installed = fs::path(dir.path()) / "mit Leerzeichen";
  fs::create_directory(installed);
  program = (installed / "qoredit").string();
  fs::copy_file(QOREDIT_PATH, program);
  const fs::path tmp = fs::path(dir.path()) / "tmp";
  fs::create_directory(tmp);
  const std::string uid = std::to_string(::getuid());
  platform::writeFileAtomically((tmp / ("qoredit-" + uid)).string(), "blocked");
  const auto tmpBefore = std::getenv("TMPDIR") ? std::optional<std::string>(std::getenv("TMPDIR")) : std::nullopt;
  const auto runtimeBefore =
      std::getenv("XDG_RUNTIME_DIR") ? std::optional<std::string>(std::getenv("XDG_RUNTIME_DIR")) : std::nullopt;
  startStandIn();
  ::setenv("TMPDIR", tmp.c_str(), 1);
  ::unsetenv("XDG_RUNTIME_DIR");
  startProgram();
  if (tmpBefore)
    ::setenv("TMPDIR", tmpBefore->c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  if (runtimeBefore) ::setenv("XDG_RUNTIME_DIR", runtimeBefore->c_str(), 1);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  EXPECT_EQ(command({"create", "1"}).result, 1);
  const auto exported = command({"export", "1"});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported);
  ASSERT_EQ(exported.files.size(), 1u);
  const fs::path link = platform::systemName(exported.files[0]);
  EXPECT_EQ(link.parent_path().parent_path(), tmp);
  EXPECT_EQ(link.parent_path().filename().string().rfind("qoredit-" + uid + "-", 0), 0u) << link;
  EXPECT_EQ(platform::readWholeFile(link.string()),
            platform::readWholeFile((installed / "Qor/AutoSave/1_1_Demo-Projekt.qvp").string()));
  EXPECT_EQ(stopAndWait(), 0);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(tmp))
    if (entry.path().filename().string().rfind("qoredit-", 0) == 0) left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"qoredit-" + uid}) << "the private folder stays";
  EXPECT_TRUE(fs::exists(installed / "Qor/AutoSave/1_1_Demo-Projekt.qvp")) << "the link's file stays";
}

TEST_F(QorEditRoadsProcessTest, ACopyThatFailsPartWayLeavesTheTargetsDataAsTheyWere) {
  startConnected();
  EXPECT_EQ(command({"create", "1"}).result, 1);
  const std::int32_t target = duplicate(1);
  EXPECT_EQ(command({"create", std::to_string(target)}).result, 1);
  const std::string stored = blob(target);
  ASSERT_FALSE(stored.empty());
  // The target lacks the source's object 81 ("Betriebsbereit"): the conversion stops there.
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.device(target)->objects, [](const ets2sim::DeviceObject& o) { return o.number == 81; });
    return 0;
  });
  EXPECT_EQ(command({"copy", std::to_string(target), "1"}).result, 0);
  EXPECT_EQ(blob(target), stored);
  // The target stays the open device. ETS2 goes away: the program keeps the open device's data in its auto-save
  // copy, and that is the target's own data, not the half-converted copy.
  standIn.reset();
  EXPECT_EQ(waitForExit(*pid, kPatienceMs), 0);
  pid.reset();
  std::vector<std::string> copies;
  std::error_code none;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path() + "/Qor/AutoSave", none))
    if (entry.path().extension() == ".qvs") copies.push_back(platform::readWholeFile(entry.path().string()));
  EXPECT_EQ(copies, std::vector<std::string>{stored});
}

TEST_F(QorEditRoadsProcessTest, ItsFilesGoToTheOneDataFolderWhateverItsCase) {
  std::filesystem::create_directories(dir.path() + "/QOR");
  startConnected();
  EXPECT_EQ(command({"create", "1"}).result, 1);
  const auto exported = command({"export", "1"});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported);
  EXPECT_EQ(exported.files, (std::vector<AnsiString>{dir.path() + "/QOR/AutoSave/1_1_Demo-Projekt.qvp"}));
  EXPECT_EQ(stopAndWait(), 0);
  std::vector<std::string> folders;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    for (char& ch : name) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
    if (name == "qor") folders.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(folders, (std::vector<std::string>{"QOR"}));
}

TEST_F(QorEditRoadsProcessTest, KilledWhileEditingItsAutoSaveCopyIsOfferedAtTheNextEdit) {
  startStandIn();
  // An auto-save every minute, the program's timers 6 times faster: a copy every 10 s. The idle close after the
  // start (also 10 s) leaves a slow start time enough to take the first command.
  platform::writeFileAtomically(program + ".ini", "[Options]\nAutoSaveMinuten=1\n");
  ::setenv("QOR_TIME_FACTOR", "6", 1);
  startProgram();
  ::unsetenv("QOR_TIME_FACTOR");
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  ASSERT_EQ(command({"create", "1"}).result, 1);
  auto edit = openEditor();
  const std::string copy = dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs";
  ASSERT_TRUE(waitForFile(copy, kPatienceMs)) << "the auto-save copy";
  EXPECT_FALSE(answered(edit)) << "the editor is still open";
  ::kill(*pid, SIGKILL);
  ets2sim::waitForProgram(*pid);
  pid.reset();
  EXPECT_EQ(edit.get().status, CommandOutcome::Status::EndedWithoutAnswer);
  EXPECT_NE(platform::readWholeFile(program + ".ini").find("NotClosed=1"), std::string::npos);
  // The user's work had reached the copy.
  ASSERT_TRUE(qoredit::test::giveTheCopyAChange(copy));

  // The next start asks; its boxes go to its error output, each answered with its first button.
  const std::string log = dir.path() + "/boxes.txt";
  standIn.reset();
  startStandIn();
  startProgramWithBoxesTo(log);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  auto reopen = std::async(std::launch::async, [this] { return command({"params", "1"}); });
  const std::string asked = "Das Programm wurde nicht ordentlich geschlossen.";
  EXPECT_TRUE(waitForText(log, asked, kPatienceMs)) << platform::readWholeFile(log);
  EXPECT_FALSE(answered(reopen)) << "the edit waits for the editor";
  EXPECT_TRUE(standIn->stopProgram());
  waitForExit(*pid, kPatienceMs);
  pid.reset();
}

// Two ETS2 windows of one project edit device 1, each through its program,
// both of one program folder. The first ends with save while the second
// edits on, then the second is killed: the next edit is offered its crash.
TEST_F(QorEditRoadsProcessTest, TheSecondOfTwoProgramsOnOneDeviceKilledAfterTheFirstsEndIsOfferedAtTheNextEdit) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  auto project = ets2sim::demoProject();
  project.device(1)->blob = blob(1);
  ets2sim::StandInOptions options;
  options.baseDir = dir.path();
  ets2sim::Ets2StandIn secondEts(std::move(project), options);
  std::future<CommandOutcome> first;
  std::future<CommandOutcome> secondEdit;
  std::optional<pid_t> second = ets2sim::startProgram({program, "244_ID", secondEts.socketPath()});
  const KilledAtTheEnd firstGuard{pid}, secondGuard{second};
  ASSERT_TRUE(secondEts.waitForProgram(kPatienceMs));

  const std::string ini = program + ".ini";
  const auto marked = [](const std::string& text) {
    return text.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
  };
  first = openEditor();
  ASSERT_TRUE(waitForFileWhere(ini, marked, kPatienceMs)) << "the first program's edit is marked";
  secondEdit = std::async(std::launch::async, [&] {
    const auto c = ets2sim::parseDriverCommand({"params", "1"}, secondEts.server().snapshot());
    return secondEts.runCommand(c.code, c.block, answerPatienceMs());
  });
  // The second program's edit holds its lock.
  const std::string secondLock = dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.lock." + std::to_string(*second);
  ASSERT_TRUE(waitForHolder(secondLock)) << "the second program's edit";

  // The first ends with save, as the desktop's close does; the mark stays for the second's edit.
  ::kill(*pid, SIGTERM);
  EXPECT_EQ(first.get().result, 1);
  ASSERT_TRUE(marked(platform::readWholeFile(ini))) << platform::readWholeFile(ini);
  EXPECT_EQ(stopAndWait(), 0);
  EXPECT_FALSE(answered(secondEdit)) << "the second still edits";
  ::kill(*second, SIGKILL);
  ets2sim::waitForProgram(*second);
  second.reset();
  EXPECT_EQ(secondEdit.get().status, CommandOutcome::Status::EndedWithoutAnswer);
  // The second's work had reached the copy.
  ASSERT_TRUE(qoredit::test::giveTheCopyAChange(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));

  // A fresh program's next edit asks; its boxes go to its error output.
  const std::string log = dir.path() + "/boxes.txt";
  standIn.reset();
  startStandIn();
  startProgramWithBoxesTo(log);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  auto reopen = std::async(std::launch::async, [this] { return command({"params", "1"}); });
  EXPECT_TRUE(waitForText(log, "Das Programm wurde nicht ordentlich geschlossen.", kPatienceMs))
      << platform::readWholeFile(log);
  EXPECT_FALSE(std::filesystem::exists(secondLock)) << "the killed program's lock file goes";
  EXPECT_TRUE(standIn->stopProgram());
  waitForExit(*pid, kPatienceMs);
  pid.reset();
}

// Two ETS2 windows of one project edit device 1 from one program folder, the
// second with work of its own (a key renamed). The first, the copy's writer,
// ends with save; the second becomes the writer at once and writes its copy
// then, so that when it is killed soon after, the next open asks, says when
// the copy was written, and "Ja" brings back the second's work.
TEST_F(QorEditRoadsProcessTest, TheProgramThatGoesOnAfterTheWritersEndTakesTheCopyAtOnce) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  const std::string copy = copies + "1_1_Demo-Projekt.qvs";
  const std::string ini = program + ".ini";
  const std::string work = "\"Fenster zwei\"";
  auto project = ets2sim::demoProject();
  project.device(1)->blob = blob(1);
  std::string& secondData = project.device(1)->blob;
  const auto key = secondData.find("\"Taste 1\"");
  ASSERT_NE(key, std::string::npos) << secondData;
  secondData.replace(key, std::string("\"Taste 1\"").size(), work);
  FurtherProgram second(program, dir.path(), std::move(project));
  ASSERT_TRUE(second.connected());

  std::future<CommandOutcome> first;
  const KilledAtTheEnd firstGuard{pid};
  first = openEditor();
  ASSERT_TRUE(waitForFileWhere(
      ini, [](const std::string& text) { return text.find("NotClosed=1_1_Demo-Projekt") != std::string::npos; },
      kPatienceMs))
      << "the first program's edit is marked";
  const auto secondEdit = second.send({"params", "1"});
  ASSERT_TRUE(waitForHolder(copies + "1_1_Demo-Projekt.lock." + std::to_string(second.pid())))
      << "the second program's edit";
  // The first ends as the desktop's close ends it: ETS2 holds its data, and its copy is written.
  ::kill(*pid, SIGTERM);
  EXPECT_EQ(first.get().result, 1);
  const ets2sim::ProjectDatabase saved = standIn->server().snapshot();
  EXPECT_EQ(stopAndWait(), 0);
  ASSERT_TRUE(waitForFileWhere(
      copy, [&](const std::string& text) { return text.find(work) != std::string::npos; }, kPatienceMs))
      << "the second program's copy, written as soon as the first's edit has ended";
  EXPECT_NE(secondEdit.wait_for(std::chrono::seconds(0)), std::future_status::ready) << "the second still edits";
  second.kill();
  EXPECT_EQ(secondEdit.get().status, CommandOutcome::Status::EndedWithoutAnswer);

  // A fresh program's edit asks, with the copy's time; its boxes answer with their first button.
  const std::string log = dir.path() + "/boxes.txt";
  standIn.reset();
  startStandIn(saved);
  startProgramWithBoxesTo(log);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  auto reopen = openEditor();
  EXPECT_TRUE(waitForText(log, "wiederhergestellt werden?\n\nLetzte Datensicherung: ", kPatienceMs))
      << platform::readWholeFile(log);
  ::kill(*pid, SIGTERM);
  EXPECT_EQ(reopen.get().result, 1);
  EXPECT_NE(blob(1).find(work), std::string::npos) << "the second program's work restored";
  EXPECT_EQ(stopAndWait(), 0);
}

// Two ETS2 windows of one project edit device 1, each through its program, of
// one program folder; the first, the copy's writer, is killed while the
// second edits on. The copy holds the killed program's work: the second
// writes nothing over it and its end leaves the mark, and the next open
// offers the copy, also while the second still edits.
class WriterKilledProcessTest : public QorEditRoadsProcessTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WriterKilledProcessTest, TheWritersCrashIsOfferedAtTheNextOpenWhoeverElseEditsTheDevice) {
  const bool secondEndsFirst = GetParam();
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const std::string ini = program + ".ini";
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  const std::string copy = copies + "1_1_Demo-Projekt.qvs";
  const auto marked = [](const std::string& text) {
    return text.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
  };
  std::future<CommandOutcome> first;
  const KilledAtTheEnd firstGuard{pid};
  first = openEditor();
  ASSERT_TRUE(waitForFileWhere(ini, marked, kPatienceMs)) << "the first program's edit is marked";
  // The first program's last auto-save, with its work.
  platform::writeFileAtomically(copy, blob(1));
  ASSERT_TRUE(qoredit::test::giveTheCopyAChange(copy));
  const std::string data = platform::readWholeFile(copy);
  const ino_t written = inodeOf(copy);

  FurtherProgram second(program, dir.path(), standIn->server().snapshot());
  ASSERT_TRUE(second.connected());
  const auto secondEdit = second.send({"params", "1"});
  ASSERT_TRUE(waitForHolder(copies + "1_1_Demo-Projekt.lock." + std::to_string(second.pid())))
      << "the second program's edit";
  ::kill(*pid, SIGKILL);
  ets2sim::waitForProgram(*pid);
  pid.reset();
  EXPECT_EQ(first.get().status, CommandOutcome::Status::EndedWithoutAnswer);

  if (secondEndsFirst) {
    // The desktop's close: the second's edit ends with save.
    ::kill(second.pid(), SIGTERM);
    EXPECT_EQ(secondEdit.get().result, 1);
    EXPECT_TRUE(marked(platform::readWholeFile(ini))) << platform::readWholeFile(ini);
    EXPECT_EQ(inodeOf(copy), written) << "the copy is not written over";
    EXPECT_EQ(platform::readWholeFile(copy), data);
  }
  const std::string log = dir.path() + "/boxes.txt";
  FurtherProgram third(program, dir.path(), standIn->server().snapshot(), log);
  ASSERT_TRUE(third.connected());
  third.send({"params", "1"});
  EXPECT_TRUE(waitForText(log, kRecoveryQuestion, kPatienceMs)) << platform::readWholeFile(log);
  if (!secondEndsFirst) {
    // The third program's edit is the copy's writer now: the second's end leaves the mark to it.
    ::kill(second.pid(), SIGTERM);
    EXPECT_EQ(secondEdit.get().result, 1);
    EXPECT_TRUE(marked(platform::readWholeFile(ini))) << platform::readWholeFile(ini);
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, WriterKilledProcessTest, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("TheSecondEndsFirst") : std::string("TheNextOpenWhileTheSecondEdits");
});

// Holds a program at its first request to ETS2 that the condition takes (by
// the request's code, or by what the program has shown), until released.
class RequestGate {
 public:
  explicit RequestGate(std::function<bool(std::uint16_t code)> holds) : holds_(std::move(holds)) {}
  // At the first request once the boxes' log shows the text.
  RequestGate(std::string log, std::string text)
      : RequestGate([log = std::move(log), text = std::move(text)](std::uint16_t) {
          std::string boxes;
          return platform::tryReadWholeFile(log, boxes) && boxes.find(text) != std::string::npos;
        }) {}
  void beforeRequest(std::uint16_t code) {
    std::unique_lock lock(mutex_);
    if (state_ != State::Open || !holds_(code)) return;
    state_ = State::Holding;
    changed_.notify_all();
    changed_.wait(lock, [this] { return state_ == State::Released; });
  }
  bool waitHolding() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(kPatienceMs), [this] { return state_ != State::Open; });
  }
  void release() {
    std::lock_guard lock(mutex_);
    state_ = State::Released;
    changed_.notify_all();
  }

 private:
  enum class State { Open, Holding, Released };
  std::function<bool(std::uint16_t)> holds_;
  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Open;
};

// Waits until look() holds, looking again at once; false when it did not within the patience.
bool waitFor(const std::function<bool()>& look) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!look()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Whether the process waits for a lock of the file: /proc/locks shows each
// lock request that is blocked, with its process and the file's inode.
bool waitsForLock(pid_t pid, const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, arrow, kind, mode, access, owner, where;
    words >> number >> arrow >> kind >> mode >> access >> owner >> where;
    if (arrow == "->" && owner == std::to_string(pid) &&
        where.substr(where.rfind(':') + 1) == std::to_string(st.st_ino))
      return true;
  }
  return false;
}

// An edit lock file of another live program that is a named pipe: a program
// that looks whether that edit's holder lives waits in its open of the pipe
// until the test opens the other end.
class PipeLockFile {
 public:
  explicit PipeLockFile(std::string path) : path_(std::move(path)) { made_ = ::mkfifo(path_.c_str(), 0644) == 0; }
  bool made() const { return made_; }
  // Lets a program that waits in its open go on: true when one waited.
  bool letWaiterPass() const {
    const int end = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (end < 0) return false;
    ::close(end);
    return true;
  }

 private:
  std::string path_;
  bool made_ = false;
};

// Two programs of one folder, on devices 1 and 2 of one project. At the
// open: the first reads the list and offers device 1's copy while the second
// opens device 2 and lists it; whatever the first writes of the list
// afterwards, the second's mark stays. At the end: the second's end is held
// in the middle of its change of the list while the first's end comes to its
// own; the first's waits for the second's, and both marks go.
TEST_F(QorEditRoadsProcessTest, TwoProgramsThatChangeTheListAtOnceLoseNoMark) {
  startStandIn();
  const std::string log = dir.path() + "/first.txt";
  startProgramWithBoxesTo(log);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const std::int32_t other = duplicate(1);
  const std::string otherMark = std::to_string(other) + "_1_Demo-Projekt";
  const std::string ini = program + ".ini";
  // Device 1's edit did not end: its mark and its copy with its work.
  std::filesystem::create_directories(dir.path() + "/Qor/AutoSave");
  platform::writeFileAtomically(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs", blob(1));
  ASSERT_TRUE(qoredit::test::giveTheCopyAChange(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));
  platform::ProfileFile(ini).writeString("Options", "NotClosed", "1_1_Demo-Projekt");

  const auto gate = std::make_shared<RequestGate>(log, kRecoveryQuestion);
  standIn->server().setBeforeRequest([gate](std::uint16_t code, auto) { gate->beforeRequest(code); });
  struct Opened {
    ets2sim::Ets2Server& server;
    const std::shared_ptr<RequestGate>& gate;
    ~Opened() {
      gate->release();
      server.setBeforeRequest(nullptr);
    }
  } const opened{standIn->server(), gate};
  std::future<CommandOutcome> first;
  const KilledAtTheEnd firstGuard{pid};
  first = std::async(std::launch::async, [this] { return command({"params", "1"}); });
  ASSERT_TRUE(gate->waitHolding()) << "the first program asks about device 1's copy\n" << platform::readWholeFile(log);

  FurtherProgram second(program, dir.path(), standIn->server().snapshot());
  ASSERT_TRUE(second.connected());
  const auto secondEdit = second.send({"params", std::to_string(other)});
  ASSERT_TRUE(waitForFileWhere(
      ini, [&](const std::string& text) { return text.find(otherMark) != std::string::npos; }, kPatienceMs))
      << "the second program's edit is marked";
  gate->release();
  // A command waits until the edit before it has opened: then the first's changes at its open are done.
  ASSERT_EQ(command({"create", "1", "mode=-2"}).result, 1);
  ASSERT_EQ(second.send({"create", std::to_string(other), "mode=-2"}).get().result, 1);
  const auto marks = [&] { return platform::ProfileFile(ini).readString("Options", "NotClosed", ""); };
  EXPECT_NE(marks().find(otherMark), std::string::npos) << marks();
  EXPECT_NE(marks().find("1_1_Demo-Projekt"), std::string::npos) << marks();

  // The second's end will look at two edit locks of live programs that are pipes; the first pipe holds it in the
  // middle of its change of the list, the second one keeps it there.
  const std::string copies = dir.path() + "/Qor/AutoSave/" + otherMark + ".lock.";
  const PipeLockFile pipes[] = {PipeLockFile(copies + std::to_string(::getpid())), PipeLockFile(copies + "1")};
  ASSERT_TRUE(pipes[0].made() && pipes[1].made());
  // The first's end is held at its save into ETS2, before its change of the list.
  const auto atSave = std::make_shared<RequestGate>([](std::uint16_t code) { return code == FKT_ClBlobWrite; });
  standIn->server().setBeforeRequest([atSave](std::uint16_t code, auto) { atSave->beforeRequest(code); });
  struct Released {
    const std::shared_ptr<RequestGate>& gate;
    ~Released() { gate->release(); }
  } const released{atSave};
  ::kill(*pid, SIGTERM);
  ASSERT_TRUE(atSave->waitHolding()) << "the first program's end saves into ETS2";
  ::kill(second.pid(), SIGTERM);
  std::size_t waitingAt = 2;
  ASSERT_TRUE(waitFor([&] {
    for (std::size_t p = 0; p < 2 && waitingAt == 2; ++p)
      if (pipes[p].letWaiterPass()) waitingAt = 1 - p;
    return waitingAt != 2;
  })) << "the second program's end changes the list";

  // The first's end comes to its change of the list while the second's is in the middle of its own.
  atSave->release();
  const std::string lockFile = platform::ProfileLock::lockFile(ini);
  bool waited = false;
  EXPECT_TRUE(waitFor([&] {
    waited = waitsForLock(*pid, lockFile);
    return waited || answered(first) || marks().find("1_1_Demo-Projekt") == std::string::npos;
  }));
  EXPECT_TRUE(waited) << "the first program's end changed the list while the second's end was in the middle of its "
                         "change: "
                      << marks();
  EXPECT_TRUE(waitFor([&] { return pipes[waitingAt].letWaiterPass(); })) << "the second's end goes on";
  EXPECT_EQ(first.get().result, 1);
  EXPECT_EQ(secondEdit.get().result, 1);
  EXPECT_EQ(marks(), "") << "both edits ended";
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(QorEditRoadsProcessTest, TheProgramSavesItsOwnVersionAndNamesItInAVersionConflict) {
  const AnsiString version = platform::programFileVersion();
  ASSERT_FALSE(version.empty());
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const std::string line = "\r\nSW-Version=" + version + "\r\n</Version>\r\n";
  EXPECT_NE(blob(1).find(line), std::string::npos) << blob(1);
  const auto exported = command({"export", "1"});
  ASSERT_EQ(exported.files.size(), 1u);
  EXPECT_NE(platform::readWholeFile(exported.files[0]).find(line), std::string::npos) << "the exported file too";
  EXPECT_EQ(stopAndWait(), 0);

  // Data of a newer program: the box names this program's version as the installed one.
  auto project = ets2sim::demoProject();
  project.device(1)->blob =
      "#Handle\r\n<Version>\r\nVersion=SX Version: 9. 9 Typ:mivo/Qor5153\r\nSW-Version=9.0.0.0\r\n</Version>\r\n"
      "<DB>\r\n</DB>\r\n";
  standIn.reset();
  startStandIn(std::move(project));
  const std::string log = dir.path() + "/boxes.txt";
  startProgramWithBoxesTo(log);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  command({"export", "1"});
  EXPECT_EQ(stopAndWait(), 0);
  const std::string boxes = platform::readWholeFile(log);
  EXPECT_NE(boxes.find("installed software:\nDevice = QOR\n"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("\nSW-Version = " + version + "\nPhys.Adr. = "), std::string::npos) << boxes;
}

// ETS2 may send a command while an edit is open: that command gets its own
// answer, and the edit still gets the editor's close.
TEST_F(QorEditRoadsProcessTest, ACommandWhileAnEditIsOpenGetsItsOwnAnswerAndTheEditKeepsItsOwn) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  auto edit = openEditor();
  // A device the program never opened: answered 0, as every delete.
  const CommandOutcome other = command({"delete", "99"});
  EXPECT_EQ(other.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(other.result, 0);
  ::kill(*pid, SIGTERM);
  const CommandOutcome answer = edit.get();
  EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(stopAndWait(), 0);
}

// ETS2 gave up waiting for its edit's answer (as the stand-in's --timeout
// does) and sends the edit again while the program still edits, its copy
// written: a live edit is no crash. The command is answered 0 at once, as an
// edit that cannot open, nothing is asked, and the open edit goes on to its end.
TEST_F(QorEditRoadsProcessTest, AnEditCommandWhileTheSameEditIsOpenIsRefusedAndAsksNothing) {
  startStandIn();
  const std::string log = dir.path() + "/boxes.txt";
  startProgramWithBoxesTo(log);
  ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const auto mark = standIn->requestCodes().size();
  // ETS2's short patience is the scenario, not a wait for an event: an open edit answers only at its end, which
  // comes below, so however slow the machine, this command gets no answer in time.
  EXPECT_EQ(command({"params", "1"}, 300).status, CommandOutcome::Status::NoAnswer) << "ETS2 gives up";
  ASSERT_TRUE(standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs)) << "the edit opens";
  const std::string ini = program + ".ini";
  const auto marked = [](const std::string& text) {
    return text.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
  };
  ASSERT_TRUE(waitForFileWhere(ini, marked, kPatienceMs));
  // The edit's auto-save copy, as its first tick writes it.
  platform::writeFileAtomically(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs", blob(1));

  // A command waits until the edit before it has opened.
  ASSERT_EQ(command({"create", "1", "mode=-2"}).result, 1);
  const auto before = standIn->requestCodes().size();
  const CommandOutcome again = command({"params", "1"});
  EXPECT_EQ(again.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(again.result, 0);
  const auto codes = codesSince(before);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), FKT_ClBlobRead), 0) << "the device is not opened anew";
  EXPECT_EQ(platform::readWholeFile(log).find(kRecoveryQuestion), std::string::npos) << platform::readWholeFile(log);
  // The open edit ends as the desktop's close ends it: its data to ETS2, its mark off.
  ::kill(*pid, SIGTERM);
  EXPECT_TRUE(waitForFileWhere(
      ini, [&](const std::string& text) { return !marked(text); }, kPatienceMs))
      << platform::readWholeFile(ini);
  EXPECT_EQ(stopAndWait(), 0);
  EXPECT_EQ(platform::readWholeFile(log).find(kRecoveryQuestion), std::string::npos) << platform::readWholeFile(log);
}

// ETS2 goes away (its end of the socket closes) while the program idles or
// while the user edits a device: the program ends within seconds, and the open
// device's data is kept in its auto-save copy, whose next open is offered.
TEST_F(QorEditRoadsProcessTest, Ets2GoingAwayEndsTheProgramAndKeepsTheOpenDeviceInItsAutoSaveCopy) {
  const std::string copy = dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs";
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "an editor is open" : "idle");
    startConnected();
    std::string stored;
    std::future<CommandOutcome> edit;
    if (editing) {
      ASSERT_EQ(command({"create", "1"}).result, 1);
      edit = openEditor();
      // The editor is open once the device is listed as being edited (a loaded machine may take seconds).
      ASSERT_TRUE(waitForFileWhere(
          program + ".ini", [](const std::string& ini) { return ini.find("NotClosed=1") != std::string::npos; },
          kPatienceMs));
      stored = blob(1);
      ASSERT_FALSE(std::filesystem::exists(copy)) << "no auto-save tick has come yet";
    }
    standIn.reset();
    if (editing) {
      EXPECT_EQ(edit.get().status, CommandOutcome::Status::NoAnswer) << "ETS2 went away before the edit's end";
    }
    const auto status = waitForExit(*pid, kPatienceMs);
    pid.reset();
    EXPECT_EQ(status, 0) << "ended by itself";
    EXPECT_EQ(std::filesystem::exists(copy), editing);
    if (editing) {
      EXPECT_EQ(platform::readWholeFile(copy), stored) << "the device's data whole";
      EXPECT_NE(platform::readWholeFile(program + ".ini").find("NotClosed=1"), std::string::npos);
    }
  }
}

// Ctrl+C in the terminal of the stand-in's command line while ETS2's edit is
// open reaches the stand-in and its qoredit together; a termination request
// may reach the stand-in alone. Either way the edit ends as the user's close
// ends it (ETS2 has its answer, the mark and the editor's lock file go), both
// end, and the next run opens the device without a question.
TEST_F(QorEditRoadsProcessTest, CtrlCOrATerminationRequestToTheStandInEndsTheEditAndLeavesNothingBehind) {
  const StandInCommandLine line(dir.path());
  const struct {
    const char* what;
    int signal;
    bool wholeGroup;
  } ends[] = {{"Ctrl+C in the terminal", SIGINT, true},
              {"a termination request to the stand-in", SIGTERM, false},
              {"the terminal's end", SIGHUP, true}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.what);
    ASSERT_NO_FATAL_FAILURE(createDeviceInEts(line));
    // An earlier edit has left its auto-save copy.
    std::filesystem::create_directories(dir.path() + "/Qor/AutoSave");
    platform::writeFileAtomically(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs",
                                  ets2sim::ProjectDatabase::load(line.project).device(1)->blob);
    platform::writeFileAtomically(line.script, "params 1\n");
    {
      CommandLineInPipe terminal(line.driver, line.options("edit.sock", kPatienceMs / 1000, {"--script", line.script}));
      ASSERT_TRUE(terminal.started());
      ASSERT_TRUE(waitForFileWhere(program + ".ini", marked, kPatienceMs)) << "the edit opens";
      terminal.signal(end.signal, end.wholeGroup);
      EXPECT_EQ(terminal.exitWithin(kPatienceMs), 128 + end.signal) << "the stand-in ends, interrupted";
      const std::string answers = terminal.readWhatIsThere();
      EXPECT_NE(answers.find("params (1201): return 1\n"), std::string::npos) << answers;
    }
    expectNothingOfTheEditLeft();
    ASSERT_NO_FATAL_FAILURE(expectTheNextEditAsksNothing(ets2sim::ProjectDatabase::load(line.project)));
  }
}

// ETS2 gave up waiting for its edit (a short --timeout; the editor answers
// only at its end) while the user edits on; a link made in ETS2 since the last
// save stands in the device since the edit's open. Whenever the stand-in then
// ends (its script's end, Ctrl+C in the terminal, a termination request), the
// edit ends first as the desktop's close ends it: its data, the link among
// them, saved into ETS2 and its copy, its mark and lock gone, and the next run
// asks nothing. A signal comes while the program's end cannot have been
// done: the test holds the settings' lock, which the end needs.
TEST_F(QorEditRoadsProcessTest, TheStandInsEndEndsTheEditItGaveUpOnWithSave) {
  const StandInCommandLine line(dir.path());
  const std::string copy = dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs", errors = dir.path() + "/errors.txt";
  const struct {
    const char* what;
    int signal;
    bool wholeGroup;
  } ends[] = {{"the script's end", 0, false},
              {"Ctrl+C in the terminal", SIGINT, true},
              {"a termination request to the stand-in", SIGTERM, false},
              {"the terminal's end", SIGHUP, true}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.what);
    std::filesystem::remove(copy);
    ASSERT_NO_FATAL_FAILURE(createDeviceInEts(line));
    {
      ets2sim::Ets2Server ets(ets2sim::ProjectDatabase::load(line.project), dir.path());
      ets.linkByUser(1, 81, 1003, true);
      ets.snapshot().save(line.project);
    }
    // Object 81 ("Betriebsbereit") in the BLOB names the group addresses linked to it.
    const auto linked = [](const std::string& blob) {
      const auto at = blob.find(",Betriebsbereit,");
      const auto from = blob.rfind('\n', at) + 1;
      return at != std::string::npos && blob.substr(from, at - from).find(",1003,") != std::string::npos;
    };
    ASSERT_FALSE(linked(ets2sim::ProjectDatabase::load(line.project).device(1)->blob)) << "ETS2's BLOB is older";
    platform::writeFileAtomically(line.script, "params 1\n");
    {
      CommandLineInPipe terminal(line.driver, line.options("edit.sock", 2, {"--script", line.script}), errors);
      ASSERT_TRUE(terminal.started());
      ASSERT_TRUE(waitForFileWhere(program + ".ini", marked, kPatienceMs)) << "the edit opens";
      if (end.signal != 0) {
        const platform::ProfileLock settings(program + ".ini");
        ASSERT_TRUE(terminal.waitForOutput("params (1201): no answer", kPatienceMs)) << "ETS2 gives up waiting";
        terminal.signal(end.signal, end.wholeGroup);
        ASSERT_TRUE(waitForText(errors, std::string("ets2sim: ") + ::strsignal(end.signal) + ":", kPatienceMs))
            << platform::readWholeFile(errors);
      }
      EXPECT_EQ(terminal.exitWithin(kPatienceMs), end.signal != 0 ? 128 + end.signal : 1);
      const std::string answers = terminal.readWhatIsThere();
      EXPECT_NE(answers.find("params (1201): no answer within 2000 ms\n"), std::string::npos) << answers;
    }
    expectNothingOfTheEditLeft();
    EXPECT_TRUE(std::filesystem::exists(copy)) << "the end writes the edit's copy";
    const ets2sim::ProjectDatabase saved = ets2sim::ProjectDatabase::load(line.project);
    EXPECT_TRUE(linked(saved.device(1)->blob)) << "the edit's data, the link among them, saved into ETS2";
    ASSERT_NO_FATAL_FAILURE(expectTheNextEditAsksNothing(saved));
  }
}

// Ctrl+C twice in the terminal while an edit without a change is open, its auto-save copy written: the first
// reaches the program, whose end takes its time (here it waits for the settings' lock, which the test holds), the
// second ends the stand-in at once, and ETS2 is gone before the end could give it the data. The edit's mark and
// its copy stay, but the copy holds nothing beyond ETS2's data: the next edit asks nothing and checks nothing.
TEST_F(QorEditRoadsProcessTest, CtrlCTwiceOnAnEditWithoutAChangeLeavesNothingToOffer) {
  const StandInCommandLine line(dir.path());
  const std::string errors = dir.path() + "/errors.txt", copies = dir.path() + "/Qor/AutoSave/";
  ASSERT_NO_FATAL_FAILURE(createDeviceInEts(line));
  platform::writeFileAtomically(line.script, "params 1\n");
  std::string editLock;
  {
    CommandLineInPipe terminal(line.driver, line.options("edit.sock", kPatienceMs / 1000, {"--script", line.script}),
                               errors);
    ASSERT_TRUE(terminal.started());
    ASSERT_TRUE(waitForFileWhere(program + ".ini", marked, kPatienceMs)) << "the edit opens";
    for (const auto& entry : std::filesystem::directory_iterator(copies))
      if (entry.path().filename().string().rfind("1_1_Demo-Projekt.lock.", 0) == 0) editLock = entry.path();
    ASSERT_FALSE(editLock.empty()) << "the program's edit lock";
    // The edit's auto-save copy, as its tick writes it: the device's data unchanged.
    platform::writeFileAtomically(copies + "1_1_Demo-Projekt.qvs",
                                  ets2sim::ProjectDatabase::load(line.project).device(1)->blob);
    const platform::ProfileLock settings(program + ".ini");
    terminal.signal(SIGINT, true);
    ASSERT_TRUE(waitForText(errors, "ets2sim: Interrupt:", kPatienceMs)) << platform::readWholeFile(errors);
    terminal.signal(SIGINT, true);
    EXPECT_EQ(terminal.exitWithin(kPatienceMs), 128 + SIGINT) << platform::readWholeFile(errors);
  }
  // The program ends once it has the settings: its locks go with it.
  ASSERT_TRUE(waitForHeld(editLock, false)) << "the program ends";
  ASSERT_TRUE(marked(platform::readWholeFile(program + ".ini"))) << "the edit went without ending";
  ASSERT_TRUE(std::filesystem::exists(copies + "1_1_Demo-Projekt.qvs"));
  ASSERT_NO_FATAL_FAILURE(expectTheNextEditAsksNothing(ets2sim::ProjectDatabase::load(line.project)));
  EXPECT_FALSE(marked(platform::readWholeFile(program + ".ini"))) << "the next edit's end takes the mark off";
}

// Ctrl+C twice: the first ends the open edit, which takes its time (here it waits for the settings' lock, which the
// test holds), the second ends the stand-in at once, its socket file with it. It waits no more, but with --save the
// project ETS2 holds is written all the same.
TEST_F(QorEditRoadsProcessTest, CtrlCAgainEndsTheStandInAtOnceAndTakesItsSocketFileAlong) {
  const StandInCommandLine line(dir.path());
  const std::string errors = dir.path() + "/errors.txt", socket = dir.path() + "/edit.sock";
  ASSERT_NO_FATAL_FAILURE(createDeviceInEts(line));
  // A file written anew is a new file: the project is written whole, by a rename, or not at all.
  const auto fileId = [&] {
    struct stat st {};
    return ::stat(line.project.c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  const ino_t before = fileId();
  platform::writeFileAtomically(line.script, "params 1\n");
  CommandLineInPipe terminal(line.driver, line.options("edit.sock", kPatienceMs / 1000, {"--script", line.script}),
                             errors);
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(waitForFileWhere(program + ".ini", marked, kPatienceMs)) << "the edit opens";
  ASSERT_TRUE(std::filesystem::exists(socket));
  const platform::ProfileLock settings(program + ".ini");
  terminal.signal(SIGINT, false);
  // Two signals of one kind that come before the first is taken are one: the second comes once the first is taken.
  ASSERT_TRUE(waitForText(errors, "ets2sim: Interrupt:", kPatienceMs)) << platform::readWholeFile(errors);
  terminal.signal(SIGINT, false);
  EXPECT_EQ(terminal.exitWithin(kPatienceMs), 128 + SIGINT) << platform::readWholeFile(errors);
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_NE(fileId(), before) << "the project is written with --save";
  EXPECT_NO_THROW(ets2sim::ProjectDatabase::load(line.project));
}

}  // namespace

namespace {

// The desktop's close (SIGTERM), Ctrl+C in the program's terminal (SIGINT) and the terminal's end (SIGHUP) are
// termination requests alike.
TEST_F(QorEditRoadsProcessTest, EditThenTheDesktopsCloseEndsTheEditorWithSave) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    std::filesystem::remove(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs");
    startConnected();
    ASSERT_EQ(command({"create", "1"}).result, 1);
    auto edit = openEditor();
    // The close comes while the edit is still being answered or while the device picture reads the device's type
    // from ETS2: it waits for that request to end, then saves through working requests.
    const auto writesBefore = standIn->requestCodes().size();
    ::kill(*pid, signal);
    const CommandOutcome answer = edit.get();
    EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(answer.result, 1);
    const auto codes = codesSince(writesBefore);
    EXPECT_NE(std::find(codes.begin(), codes.end(), FKT_ClBlobWrite), codes.end()) << "saved into ETS2";
    EXPECT_FALSE(blob(1).empty());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));
    // The program waits on, hidden, for ETS2's next command.
    EXPECT_EQ(command({"create", "1", "mode=-2"}).result, 1);
    EXPECT_EQ(platform::readWholeFile(program + ".ini").find("NotClosed=1"), std::string::npos);
    EXPECT_EQ(stopAndWait(), 0);
  }
}

}  // namespace

namespace {

// ETS2's view of each command: the requests the program makes while serving
// it, in order, and what it answers. A run of reads of project data counts as
// one step ("reads"): how many records a step reads is the project's matter.
class CommandSequenceProcessTest : public QorEditRoadsProcessTest {
 protected:
  using Steps = std::vector<std::string>;
  static Steps steps(const std::vector<std::uint16_t>& codes) {
    Steps out;
    for (std::uint16_t code : codes) {
      const std::string name = functionName(code);
      const bool read = name.rfind("FKT_DalGet", 0) == 0;
      if (read && !out.empty() && out.back() == "reads") continue;
      out.push_back(read ? "reads" : name);
    }
    return out;
  }
  static Steps join(std::initializer_list<Steps> parts) {
    Steps out;
    for (const Steps& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
};

// Import and copy alike: the filled-in model reconciled with ETS2's objects, told on the meter's lines 1 and 2.
const std::vector<std::string> kReconcile = {
    "FKT_CoMeterSetText1", "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetText1", "FKT_CoMeterSetPosition", "reads",
    "FKT_CoMeterSetText2", "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetText2", "FKT_CoMeterSetPosition", "reads"};

// The meter's end after an import or a copy: its text lines cleared, positions 80 to 99, closed.
const std::vector<std::string> kMeterEnd = [] {
  std::vector<std::string> out{"FKT_CoMeterSetText1", "FKT_CoMeterSetText2"};
  out.insert(out.end(), 20, "FKT_CoMeterSetPosition");
  out.push_back("FKT_CoMeterDlgClose");
  return out;
}();

TEST_F(CommandSequenceProcessTest, ExportImportCopyAndDelete) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  ASSERT_EQ(command({"link", "1", "81", "1003"}).result, 1);
  const std::int32_t imported = duplicate(1);
  const std::int32_t copied = duplicate(1);
  struct Step {
    std::vector<std::string> words;
    std::function<void()> before;
    CommandOutcome::Status status;
    std::int64_t result;
    Steps requests;
  };
  const Step table[] = {
      // The device id to ETS2, the device loaded (which tells the id again), its group addresses read.
      {{"export", "1"},
       nullptr,
       CommandOutcome::Status::Exported,
       0,
       {"FKT_GetEtsInfo", "reads", "FKT_CoSetDeviceParameterValueLong", "FKT_GetEtsInfo", "FKT_GetEtsInfo", "reads",
        "FKT_ClBlobRead", "reads", "FKT_CoSetDeviceParameterValueLong", "reads"}},
      // No version check; the file under the old id in ETS2's work folder, read under the meter, the new id to
      // ETS2, then the new device's BLOB written, the meter closed.
      {{"import", std::to_string(imported)},
       nullptr,
       CommandOutcome::Status::Returned,
       1,
       join({{"reads", "FKT_CoMeterDlgOpen", "FKT_CoMeterSetCaption", "FKT_CoMeterSetText", "reads", "FKT_GetEtsInfo",
              "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetText",
              "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetText", "FKT_CoMeterSetPosition", "reads"},
             kReconcile,
             {"FKT_CoSetDeviceParameterValueLong", "reads", "FKT_ClBlobWrite"},
             kMeterEnd})},
      // No version check; the source's BLOB read under the meter, the new id to ETS2, then the new BLOB written.
      {{"copy", std::to_string(copied), std::to_string(imported)},
       nullptr,
       CommandOutcome::Status::Returned,
       1,
       join({{"FKT_CoMeterDlgOpen", "FKT_CoMeterSetCaption", "FKT_CoMeterSetText", "reads", "FKT_CoMeterSetPosition",
              "reads", "FKT_ClBlobRead", "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetPosition", "reads",
              "FKT_CoMeterSetText", "FKT_CoMeterSetPosition", "reads", "FKT_CoMeterSetText", "FKT_CoMeterSetPosition"},
             kReconcile,
             {"FKT_CoSetDeviceParameterValueLong", "reads", "FKT_ClBlobWrite"},
             kMeterEnd})},
      // Neither a version check nor any other request; always 0.
      {{"delete", "1"}, nullptr, CommandOutcome::Status::Returned, 0, {}},
  };
  for (const Step& step : table) {
    if (step.before) step.before();
    const auto mark = standIn->requestCodes().size();
    const CommandOutcome outcome = command(step.words);
    EXPECT_EQ(outcome.status, step.status) << step.words[0];
    if (step.status == CommandOutcome::Status::Returned) {
      EXPECT_EQ(outcome.result, step.result) << step.words[0];
    }
    EXPECT_EQ(steps(codesSince(mark)), step.requests) << step.words[0];
  }
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(CommandSequenceProcessTest, EditLoadsTheDeviceAndTheCloseWritesItsBlobOnce) {
  startConnected();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  const auto mark = standIn->requestCodes().size();
  auto edit = std::async(std::launch::async, [&] { return command({"params", "1"}); });
  // The editor is open once the device id went to ETS2; then the desktop closes the window.
  ASSERT_TRUE(standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs));
  ::kill(*pid, SIGTERM);
  const CommandOutcome answer = edit.get();
  EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(answer.result, 1);
  const auto codes = codesSince(mark);
  const auto opened = std::find(codes.begin(), codes.end(), FKT_CoSetDeviceParameterValueLong) + 1;
  EXPECT_EQ(steps({codes.begin(), opened}), (Steps{"FKT_GetEtsInfo", "FKT_GetEtsInfo", "FKT_GetEtsInfo", "reads",
                                                   "FKT_ClBlobRead", "reads", "FKT_CoSetDeviceParameterValueLong"}));
  // Unchanged data: only the BLOB is written, no parameter flag is cleared.
  Steps closing = steps({opened, codes.end()});
  std::erase(closing, "reads");
  EXPECT_EQ(closing, (Steps{"FKT_ClBlobWrite"}));
  EXPECT_EQ(stopAndWait(), 0);
}

TEST_F(CommandSequenceProcessTest, Ets120100IsRefusedAfterTheVersionRequestAlone) {
  startConnected(refusedVersionProject());
  const std::vector<std::vector<std::string>> refused = {{"create", "1"},
                                                         {"params", "1"},
                                                         {"object", "1"},
                                                         {"download", "1"},
                                                         {"link", "1", "81", "1003"},
                                                         {"unlink", "1", "81", "1003"},
                                                         {"export", "1"}};
  for (const auto& words : refused) {
    const auto mark = standIn->requestCodes().size();
    const CommandOutcome o = command(words);
    if (words[0] == "export") {
      // The export is answered with its block, here without files.
      EXPECT_EQ(o.status, CommandOutcome::Status::Exported);
      EXPECT_TRUE(o.files.empty());
    } else {
      EXPECT_EQ(o.status, CommandOutcome::Status::Returned) << words[0];
      EXPECT_EQ(o.result, 0) << words[0];
    }
    EXPECT_EQ(steps(codesSince(mark)), (Steps{"FKT_GetEtsInfo"})) << words[0];
  }
  EXPECT_EQ(stopAndWait(), 0);
}

}  // namespace

namespace {

// A virtual X display of the test's own: Xvfb takes a free display number (from
// QOR_TEST_DISPLAY where set) and writes it to a pipe once it accepts
// connections. No display when Xvfb is not installed.
class VirtualDisplay {
 public:
  VirtualDisplay() : VirtualDisplay(ets2sim::test::testDisplayNumbers()) {}
  // The first of these numbers that is free.
  explicit VirtualDisplay(const ets2sim::test::TestDisplayNumbers& tries) : fault_(tries.fault) {
    for (const std::optional<int>& number : tries.numbers)
      if (start(number)) return;
  }
  ~VirtualDisplay() {
    if (!pid_) return;
    ::kill(*pid_, SIGTERM);
    ets2sim::waitForProgram(*pid_);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":<number>"; none when the display did not start.
  const std::optional<std::string>& name() const { return name_; }
  // Why no display was tried: the variable of the first number holds none.
  const std::string& fault() const { return fault_; }

 private:
  // One try; a server that did not name its display (its number is held) is ended.
  bool start(const std::optional<int>& number) {
    int fds[2] = {-1, -1};
    if (::pipe(fds) != 0) return false;
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> words = ets2sim::test::xvfbWords(
        number, {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"});
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string shown;
    if (started) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
      for (char c = 0; std::chrono::steady_clock::now() < deadline;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0 || ::read(fds[0], &c, 1) != 1 || c == '\n') break;
        shown += c;
      }
    }
    ::close(fds[0]);
    if (!started) return false;
    if (shown.empty() || (number && shown != std::to_string(*number))) {
      ::kill(pid, SIGTERM);
      ets2sim::waitForProgram(pid);
      return false;
    }
    pid_ = pid;
    name_ = ":" + shown;
    return true;
  }

  std::optional<pid_t> pid_;
  std::optional<std::string> name_;
  std::string fault_;
};

// On a shared machine the tests' displays keep to the numbers given them: the
// first free one of the range QOR_TEST_DISPLAY starts, a held one passed over
// for the next, none beyond the range.
TEST(TestDisplayTest, TheFirstNumberComesFromTheVariableAndAHeldOneIsPassedOver) {
  namespace td = ets2sim::test;
  // The variable as the user gave it comes back however the test ends.
  struct Restore {
    const char* name = td::kTestDisplayVariable;
    std::optional<std::string> saved = std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt;
    void now() const { saved ? ::setenv(name, saved->c_str(), 1) : ::unsetenv(name); }
    ~Restore() { now(); }
  } restore;
  ::setenv(restore.name, "neunundneunzig", 1);
  EXPECT_EQ(VirtualDisplay().fault(), "QOR_TEST_DISPLAY is no display number: neunundneunzig");
  restore.now();
  td::TestDisplayNumbers range = td::testDisplayNumbers();
  ASSERT_EQ(range.fault, "");
  const VirtualDisplay one(range);
  if (!one.name()) GTEST_SKIP() << "no virtual display (Xvfb)";
  const int a = std::stoi(one.name()->substr(1));
  if (range.numbers.front()) {
    EXPECT_GE(a, *range.numbers.front()) << "the first display's number comes from the variable";
    EXPECT_LE(a, *range.numbers.back());
  } else {
    // No range given: the one from the number Xvfb chose for the first display.
    ::setenv(restore.name, std::to_string(a).c_str(), 1);
    range = td::testDisplayNumbers();
  }
  // The second display tries from the number the first one holds to the range's end, so that a held number is
  // passed over every run.
  td::TestDisplayNumbers rest;
  for (const std::optional<int>& n : range.numbers)
    if (*n >= a) rest.numbers.push_back(n);
  if (rest.numbers.size() < 2) GTEST_SKIP() << "no number of the range is left after " << a;
  const VirtualDisplay two(rest);
  ASSERT_TRUE(two.name().has_value()) << "no free number from " << a << " to " << *rest.numbers.back();
  const int b = std::stoi(two.name()->substr(1));
  EXPECT_GT(b, a) << "the number the first display holds is passed over";
  EXPECT_LE(b, *range.numbers.back()) << "the range's end";
}

// The program on a display, as a person sees it: its progress dialogs and boxes
// show, and a box waits until somebody answers it.
class QorEditOnADisplayProcessTest : public QorEditRoadsProcessTest {
 protected:
  void SetUp() override {
    QorEditRoadsProcessTest::SetUp();
    ASSERT_EQ(display.fault(), "");
    if (!display.name()) GTEST_SKIP() << "no virtual display (Xvfb) to show the program's windows on";
  }
  // The program on the display, under the stand-in with the project and its patience at ETS2's close; more gives
  // further variables of the program's environment (an empty value: unset).
  void startOnTheDisplay(ets2sim::ProjectDatabase project = ets2sim::demoProject(),
                         std::int64_t closePatienceMs = ets2sim::StandInOptions().closePatienceMs,
                         const std::vector<std::pair<const char*, std::string>>& more = {}) {
    startStandIn(std::move(project), closePatienceMs);
    // Only the child's environment: the test's own windows, if any, stay where they are.
    std::vector<const char*> names = {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "LSAN_OPTIONS"};
    for (const auto& variable : more) names.push_back(variable.first);
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
    ::setenv("DISPLAY", display.name()->c_str(), 1);
    // In the sanitizer build: what the desktop's own libraries keep until the end is theirs, not the program's.
    const std::string suppressions = dir.path() + "/desktop-libraries.supp";
    platform::writeFileAtomically(suppressions, "leak:libdbus-1.so\n");
    ::setenv("LSAN_OPTIONS", ((saved[3] ? *saved[3] + ":" : std::string()) + "suppressions=" + suppressions).c_str(),
             1);
    for (const auto& [name, value] : more)
      if (!value.empty()) ::setenv(name, value.c_str(), 1);
    startProgram();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (saved[i])
        ::setenv(names[i], saved[i]->c_str(), 1);
      else
        ::unsetenv(names[i]);
    }
    ASSERT_TRUE(standIn->waitForProgram(kPatienceMs));
  }
  bool marked() {
    std::string ini;
    return platform::tryReadWholeFile(program + ".ini", ini) &&
           ini.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
  }
  // A termination request (SIGTERM) to the program; ETS2's edit is answered within this long.
  static constexpr auto kFewSeconds = std::chrono::seconds(15);
  CommandOutcome terminateAndWaitFor(std::future<CommandOutcome>& edit) {
    const auto sent = std::chrono::steady_clock::now();
    ::kill(*pid, SIGTERM);
    const bool inTime = edit.wait_for(kFewSeconds) == std::future_status::ready;
    EXPECT_TRUE(inTime) << "ETS2's edit is answered within " << kFewSeconds.count() << " s of the termination request";
    if (!inTime) return {};
    EXPECT_LT(std::chrono::steady_clock::now() - sent, kFewSeconds);
    return edit.get();
  }
  // The device edited once, its edit ended by a termination request; then its copy gets a change and the mark of an
  // edit that died: the next open asks whether to restore it.
  void anEditThatDiedWithAChange() {
    ASSERT_EQ(command({"create", "1"}).result, 1);
    auto first = openEditor();
    ASSERT_TRUE(waitForFileWhere(
        program + ".ini", [this](const std::string&) { return marked(); }, kPatienceMs));
    ASSERT_EQ(terminateAndWaitFor(first).result, 1);
    ASSERT_TRUE(qoredit::test::giveTheCopyAChange(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));
    TMyRegistry().WriteString(program + ".ini", "Options", "NotClosed", "1_1_Demo-Projekt");
  }

  // xdotool's words on the display, its output once it ended within the patience; none where it failed.
  std::optional<std::string> xdotool(std::vector<std::string> words) {
    words.insert(words.begin(), "/usr/bin/xdotool");
    const qoredit::test::TerminalRun run =
        qoredit::test::runInTerminal(dir.path(), std::move(words), {"DISPLAY=" + *display.name()}, {}, kPatienceMs);
    lastXdotool = run.output;
    if (run.status != 0) return std::nullopt;
    return run.output;
  }
  std::string lastXdotool;  // what the last xdotool printed
  // The program's windows the display shows, one id a line, once there are at least count of them.
  std::optional<std::string> programWindows(std::size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    std::optional<std::string> found;
    do {
      found = xdotool({"search", "--sync", "--onlyvisible", "--pid", std::to_string(*pid)});
      if (found && static_cast<std::size_t>(std::count(found->begin(), found->end(), '\n')) >= count) return found;
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
  }
  // xdotool's commands on the display, as a person's keys and look for a window; true once they have all run. A
  // window it waits for that never comes fails it at the test's patience. A search walks the display's windows
  // while the program makes and drops some of its own, and X refuses a walk that meets one just gone ("BadWindow"):
  // the commands that begin with one are tried again.
  bool onTheDisplay(const std::vector<std::string>& commands) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    for (;;) {
      if (xdotool(commands)) return true;
      if (commands.empty() || commands.front() != "search" || lastXdotool.find("BadWindow") == std::string::npos ||
          std::chrono::steady_clock::now() >= deadline)
        return false;
    }
  }

  VirtualDisplay display;
};

// The environment a program started from the "Tools" menu gets, by name; each line of env's output.
std::map<std::string, std::string> environmentOf(const std::string& text) {
  std::map<std::string, std::string> variables;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (const auto equals = line.find('='); equals != std::string::npos)
      variables[line.substr(0, equals)] = line.substr(equals + 1);
  return variables;
}

// Root's run under another user's HOME and XDG folders (su without "-" leaves them) starts the programs of its
// "Tools" menu in root's own home: HOME that of root's account, the other user's XDG folders unset, a folder of
// root's own kept; nothing is made in the other user's home.
TEST_F(QorEditOnADisplayProcessTest, AToolStartedUnderAnotherUsersHomeGetsTheUsersOwnHome) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  if (::access("/usr/bin/xdotool", X_OK) != 0) GTEST_SKIP() << "no keyboard of the display to choose with: xdotool";
  const std::string other = dir.path() + "/anderer", ownData = dir.path() + "/daten",
                    runtime = dir.path() + "/laufzeit", written = dir.path() + "/umgebung.txt";
  std::filesystem::create_directories(other + "/.config");
  std::filesystem::create_directories(ownData);
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  for (const std::string& folder : {other, other + "/.config"}) ASSERT_EQ(::chown(folder.c_str(), 65533, 65533), 0);
  // The Tools entry writes the environment it got, whole once it is there.
  const std::string tool = dir.path() + "/umgebung";
  platform::writeFileAtomically(tool, "#!/bin/sh\nenv > \"$1.teil\" && mv \"$1.teil\" \"$1\"\n");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  platform::writeFileAtomically(program + ".ini", "[Options]\nToolAccess=1\n[Tools]\nToolName0=Umgebung\nToolFile0=" +
                                                      tool + "\nToolParam0=" + written + "\n[Window]\nShowPreview=0\n");
  startOnTheDisplay(ets2sim::demoProject(), ets2sim::StandInOptions().closePatienceMs,
                    {{"HOME", other},
                     {"XDG_CONFIG_HOME", other + "/.config"},
                     {"XDG_CACHE_HOME", other + "/.cache"},
                     {"XDG_DATA_HOME", ownData},
                     {"XDG_RUNTIME_DIR", runtime}});
  ASSERT_EQ(command({"create", "1"}).result, 1);
  auto edit = openEditor();
  // The main window up and given the keys (a window of the editor's open may still go meanwhile); "Tools" opened
  // from the keyboard (Alt+T), its first entry chosen once the menu shows as one window more.
  ASSERT_TRUE(
      onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Qor Raum-Controller", "windowfocus", "--sync"}))
      << "the program's window on the display has the keys: " << lastXdotool;
  const std::optional<std::string> shown = programWindows(1);
  ASSERT_TRUE(shown);
  const auto windows = static_cast<std::size_t>(std::count(shown->begin(), shown->end(), '\n'));
  ASSERT_TRUE(xdotool({"key", "alt+t"}));
  ASSERT_TRUE(programWindows(windows + 1)) << "the menu \"Tools\" open";
  ASSERT_TRUE(xdotool({"key", "Return"}));
  ASSERT_TRUE(waitForFile(written, kPatienceMs)) << "the Tools entry's program ran";
  const std::map<std::string, std::string> got = environmentOf(platform::readWholeFile(written));
  const passwd* root = ::getpwuid(0);
  ASSERT_NE(root, nullptr);
  const auto value = [&got](const char* name) {
    const auto it = got.find(name);
    return it == got.end() ? std::optional<std::string>() : std::optional<std::string>(it->second);
  };
  EXPECT_EQ(value("HOME"), std::string(root->pw_dir));
  EXPECT_EQ(value("XDG_CONFIG_HOME"), std::nullopt);
  EXPECT_EQ(value("XDG_CACHE_HOME"), std::nullopt);
  EXPECT_EQ(value("XDG_DATA_HOME"), ownData);
  EXPECT_EQ(value("XDG_RUNTIME_DIR"), runtime);
  const CommandOutcome answer = terminateAndWaitFor(edit);
  EXPECT_EQ(answer.result, 1);
  EXPECT_EQ(stopAndWait(), 0);
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(other)) made.push_back(entry.path().string());
  EXPECT_EQ(made, std::vector<std::string>{other + "/.config"}) << "nothing made in the other user's home";
}

// A termination request ends the edit as the desktop's close does, with the
// editor's window up and while the editor opens (at the open's first request,
// its progress still to come): ETS2 answered 1 within seconds, the copy
// written, the mark gone, and the program waits for ETS2's next command.
TEST_F(QorEditOnADisplayProcessTest, ATerminationRequestEndsTheEditWithinSeconds) {
  const std::string copy = dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs";
  for (const bool windowUp : {true, false}) {
    SCOPED_TRACE(windowUp ? "the window up" : "while the editor opens");
    std::filesystem::remove(copy);
    startOnTheDisplay();
    ASSERT_EQ(command({"create", "1"}).result, 1);
    std::future<CommandOutcome> edit;
    if (windowUp) {
      edit = openEditor();
      ASSERT_TRUE(waitForFileWhere(
          program + ".ini", [this](const std::string&) { return marked(); }, kPatienceMs))
          << "the edit is open";
    } else {
      const auto mark = standIn->requestCodes().size();
      edit = std::async(std::launch::async, [this] { return command({"params", "1"}, kPatienceMs); });
      ASSERT_TRUE(standIn->waitForRequest(FKT_GetEtsInfo, mark, kPatienceMs)) << "the open begins";
    }
    const CommandOutcome answer = terminateAndWaitFor(edit);
    EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(answer.result, 1);
    EXPECT_TRUE(std::filesystem::exists(copy));
    EXPECT_FALSE(marked());
    const CommandOutcome next = command({"create", "1", "mode=-2"}, std::chrono::milliseconds(kFewSeconds).count());
    EXPECT_EQ(next.status, CommandOutcome::Status::Returned) << "the program serves ETS2's next command";
    EXPECT_EQ(next.result, 1);
    EXPECT_EQ(stopAndWait(), 0);
    standIn.reset();
  }
}

// An edit not ended before (its mark and copy there): the open asks whether to
// restore, and nobody answers. A termination request then closes the question
// and ends the edit within seconds: ETS2 answered 1, the question left without
// an answer (the mark and the copy stay, for the next open to offer), and the
// program serves ETS2's next command.
TEST_F(QorEditOnADisplayProcessTest, ATerminationRequestWhileTheRecoveryQuestionIsUpEndsTheEditWithinSeconds) {
  startOnTheDisplay();
  ASSERT_NO_FATAL_FAILURE(anEditThatDiedWithAChange());

  // The question comes right after the open has read the device; the request comes then.
  auto edit = openEditor();
  const CommandOutcome answer = terminateAndWaitFor(edit);
  EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(answer.result, 1);
  EXPECT_TRUE(marked()) << "the copy the question was about stays offered";
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));
  const CommandOutcome next = command({"create", "1", "mode=-2"}, std::chrono::milliseconds(kFewSeconds).count());
  EXPECT_EQ(next.status, CommandOutcome::Status::Returned) << "the question went and the program serves on";
  EXPECT_EQ(next.result, 1);
  EXPECT_EQ(stopAndWait(), 0);
}

// ETS2 gave up waiting for its edit and for an object edit sent after it (a short wait; the open asks whether to
// restore an edit not ended before, and nobody answers), then closes. Its request ends the first edit; the program
// comes to the object edit only then, and asks the question again. ETS2 asks again, and both edits end within
// ETS2's patience, the question closed as its Escape closes it.
TEST_F(QorEditOnADisplayProcessTest, EtsClosingEndsAFurtherEditWhoseRecoveryQuestionCameAfterItsRequest) {
  startOnTheDisplay();
  ASSERT_NO_FATAL_FAILURE(anEditThatDiedWithAChange());

  const auto mark = standIn->requestCodes().size();
  // ETS2's short patience is the scenario, not a wait for an event: an open edit answers only at its end, and the
  // object edit waits behind it, so however slow the machine, neither gets its answer in time.
  EXPECT_EQ(command({"params", "1"}, 300).status, CommandOutcome::Status::NoAnswer);
  ASSERT_TRUE(standIn->waitForRequest(FKT_GetEtsInfo, mark, kPatienceMs)) << "the open begins";
  EXPECT_EQ(command({"object", "1"}, 300).status, CommandOutcome::Status::NoAnswer);
  std::atomic<int> asked{0};
  standIn->close([&] {
    ++asked;
    ::kill(*pid, SIGTERM);
  });
  EXPECT_TRUE(standIn->waitForOpenEditsAfterClose()) << "both edits end within ETS2's patience";
  EXPECT_EQ(asked, 2) << "the program is asked again for the object edit";
  EXPECT_EQ(stopAndWait(), 0);
}

// The program at work on a device that does not answer when ETS2 closes and
// stops it as the stand-in's driver does (ETS2's close asks the open edit to
// end with a termination request and waits for it; then ETS2's stop, and a
// program still there 10 s after it is killed): the menu's read-out of the
// edited device, which is not downloaded ("Rekonstruktion" > "Gerät
// rekonstruieren..." > "Ja", by the keys), in its tries, with ETS2's read-out
// of the device queued behind it or not; and ETS2's download to a device that
// stops answering during the download, in its wait after a failed list, which
// the module's profile makes ten minutes long. The program ends by itself at
// once: the edit ended as every end ends it (ETS2 answered 1, the mark gone,
// the copy written) well within ETS2's patience, which is shorter than the
// read-out's tries, the work given up with no success said, and the program
// ended on its own, not killed.
enum class WaitingWork { MenuReadOutWithEtsReadOutBehind, MenuReadOut, Download };

class Ets2ClosesWhileWorkWaitsProcessTest : public QorEditOnADisplayProcessTest,
                                            public ::testing::WithParamInterface<WaitingWork> {};

TEST_P(Ets2ClosesWhileWorkWaitsProcessTest, TheWorkIsGivenUpAndTheProgramEndsByItself) {
  if (!onTheDisplay({"version"})) GTEST_SKIP() << "no keys of the desktop to press: xdotool not installed";
  const WaitingWork work = GetParam();
  // Five tries of the device's mask version, 5 s after each, outlast it.
  constexpr std::int64_t kEts2sPatienceMs = 15000;
  ets2sim::ProjectDatabase project = ets2sim::demoProject();
  if (work == WaitingWork::Download) {
    const auto at = project.ets.profile.find("[Download]\r\n");
    ASSERT_NE(at, std::string::npos);
    project.ets.profile.insert(at + 12, "DelayAfterADM1Error=600000\r\n");
  }
  // The picture window, which would open after the editor and take the keys meanwhile, stays closed.
  platform::writeFileAtomically(program + ".ini", "[Window]\r\nShowPreview=0\r\n");
  startOnTheDisplay(std::move(project), kEts2sPatienceMs);
  ASSERT_EQ(command({"create", "1"}).result, 1);
  std::optional<std::future<CommandOutcome>> edit, given;
  if (work == WaitingWork::Download) {
    ASSERT_EQ(command({"download", "1"}).result, 1);
    standIn->server().faults().add(
        {.kind = ets2sim::FaultKind::DeviceAbsent, .code = FKT_EibExecuteProcedure, .times = 0});
    const auto from = standIn->requestCodes().size();
    given = later({"download", "1"});
    ASSERT_TRUE(standIn->waitForRequest(FKT_EibExecuteProcedure, from, kPatienceMs)) << "a list failed";
  } else {
    // The device not downloaded, which does not answer at all.
    standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .code = FKT_EibGetRomMask, .times = 0});
    edit = openEditor();
    ASSERT_TRUE(waitForFileWhere(
        program + ".ini", [this](const std::string&) { return marked(); }, kPatienceMs))
        << "the edit is open";
    const auto from = standIn->requestCodes().size();
    // The keys go to the window that has the keyboard's focus: the editor, then the question the program puts it to.
    ASSERT_TRUE(
        onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Qor Raum-Controller", "windowfocus", "--sync"}))
        << "the editor shows and has the keys: " << lastXdotool;
    // The menu's read-out: "Rekonstruktion" opened from the keyboard (Alt+R), its first entry chosen once the menu
    // shows as one window more.
    const std::optional<std::string> shown = programWindows(1);
    ASSERT_TRUE(shown);
    const auto windows = static_cast<std::size_t>(std::count(shown->begin(), shown->end(), '\n'));
    ASSERT_TRUE(onTheDisplay({"key", "alt+r"}));
    ASSERT_TRUE(programWindows(windows + 1)) << "the menu \"Rekonstruktion\" open";
    ASSERT_TRUE(onTheDisplay({"key", "Return"})) << "the menu's read-out";
    ASSERT_TRUE(
        onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Rekonstruktion$", "windowfocus", "--sync"}))
        << "its question shows and has the keys: " << lastXdotool;
    ASSERT_TRUE(onTheDisplay({"key", "Return"})) << "\"Ja\"";
    ASSERT_TRUE(standIn->waitForRequest(FKT_EibGetRomMask, from, kPatienceMs)) << "the read-out asks the device";
    if (work == WaitingWork::MenuReadOutWithEtsReadOutBehind) {
      const auto next = standIn->requestCodes().size();
      given = later({"reconstruct", "1", "0", dir.path() + "/reco/image.x19"});
      // Both are at work: the device is asked again, by ETS2's read-out or by the menu's next try.
      ASSERT_TRUE(standIn->waitForRequest(FKT_EibGetRomMask, next, kPatienceMs));
    }
  }
  std::vector<std::string> said;
  ets2sim::closeAndEndProgram(
      *standIn, *pid, [this] { ::kill(*pid, SIGTERM); }, std::chrono::milliseconds(10000),
      [&said](const std::string& line) { said.push_back(line); });
  EXPECT_EQ(said, std::vector<std::string>{}) << "nothing the stand-in's driver says of a program that does not end";
  const std::optional<int> status = waitForExit(*pid, kPatienceMs);
  pid.reset();
  EXPECT_EQ(status, 0) << "the program ended by itself";
  if (edit) {
    const CommandOutcome ended = edit->get();
    EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(ended.result, 1);
    EXPECT_FALSE(marked());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"));
  }
  if (given) {
    const CommandOutcome outcome = given->get();
    EXPECT_FALSE(outcome.status == CommandOutcome::Status::Returned && outcome.result == 1) << "no success";
  }
}

INSTANTIATE_TEST_SUITE_P(Works, Ets2ClosesWhileWorkWaitsProcessTest,
                         ::testing::Values(WaitingWork::MenuReadOutWithEtsReadOutBehind, WaitingWork::MenuReadOut,
                                           WaitingWork::Download),
                         [](const auto& info) {
                           switch (info.param) {
                             case WaitingWork::MenuReadOutWithEtsReadOutBehind:
                               return std::string("MenuReadOutWithEtsReadOutBehind");
                             case WaitingWork::MenuReadOut:
                               return std::string("MenuReadOut");
                             case WaitingWork::Download:
                               break;
                           }
                           return std::string("Download");
                         });

// ETS2's read-out of the edited device, which does not answer: the user's Escape in the read-out's progress window
// gives it up at once, as an end does (ETS2's read-out answered 0 within seconds where its tries would take far
// longer, no further try, no image), and the edit goes on; its end answers ETS2 1.
TEST_F(QorEditOnADisplayProcessTest, EscapeInTheReadOutsProgressGivesTheReadOutUpAndTheEditGoesOn) {
  if (!onTheDisplay({"version"})) GTEST_SKIP() << "no keys of the desktop to press: xdotool not installed";
  platform::writeFileAtomically(program + ".ini", "[Window]\r\nShowPreview=0\r\n");
  startOnTheDisplay();
  ASSERT_EQ(command({"create", "1"}).result, 1);
  auto edit = openEditor();
  ASSERT_TRUE(waitForFileWhere(
      program + ".ini", [this](const std::string&) { return marked(); }, kPatienceMs))
      << "the edit is open";
  standIn->server().faults().add({.kind = ets2sim::FaultKind::DeviceAbsent, .code = FKT_EibGetRomMask, .times = 0});
  const auto from = standIn->requestCodes().size();
  auto readOut = later({"reconstruct", "1", "0", dir.path() + "/reco/image.x19"});
  ASSERT_TRUE(standIn->waitForRequest(FKT_EibGetRomMask, from, kPatienceMs)) << "the read-out asks the device";
  ASSERT_TRUE(onTheDisplay({"search", "--sync", "--onlyvisible", "--name",
                            "^Raum-Controller f.*r Rekonstruktion auslesen$", "windowfocus", "--sync"}))
      << "the read-out's progress shows and has the keys: " << lastXdotool;
  ASSERT_TRUE(onTheDisplay({"key", "Escape"}));
  // Five tries, 5 s after each, take far longer.
  ASSERT_EQ(readOut.wait_for(kFewSeconds), std::future_status::ready) << "the read-out given up within seconds";
  const CommandOutcome given = readOut.get();
  EXPECT_EQ(given.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(given.result, 0) << "no success";
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), FKT_EibGetRomMask), 1)
      << "no further try";
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/reco/image.x19"));
  EXPECT_TRUE(marked()) << "the edit goes on";
  const CommandOutcome ended = terminateAndWaitFor(edit);
  EXPECT_EQ(ended.result, 1);
  EXPECT_EQ(stopAndWait(), 0);
}

// The start's box about settings that cannot be read (here a file of NUL bytes) waits for the user; a termination
// request closes it as its Escape does and ends the program at once, as it ends a program with no edit open.
TEST_F(QorEditOnADisplayProcessTest, ATerminationRequestWhileTheStartsBoxIsUpClosesItAndEndsTheProgram) {
  if (!onTheDisplay({"version"})) GTEST_SKIP() << "no look at the desktop's windows: xdotool not installed";
  platform::writeFileAtomically(program + ".ini", std::string(64, '\0'));
  startOnTheDisplay();
  ASSERT_TRUE(onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Achtung$"})) << "the start's box shows";
  ::kill(*pid, SIGTERM);
  const std::optional<int> status = waitForExit(*pid, std::chrono::milliseconds(kFewSeconds).count());
  pid.reset();
  EXPECT_EQ(status, 0) << "the program ended by itself within seconds";
}

// glibc's own heap checks in the program's environment, which see every object of the program, Qt's included: a
// write into a block already freed, or a block freed twice, ends the program with SIGABRT. The sanitizer build has its
// own checker, which comes first and takes no other.
std::vector<std::pair<const char*, std::string>> glibcHeapChecks() {
#if defined(__SANITIZE_ADDRESS__)
  return {};
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return {};
#endif
#endif
  return {{"LD_PRELOAD", "libc_malloc_debug.so.0"}, {"MALLOC_CHECK_", "3"}, {"MALLOC_PERTURB_", "165"}};
}

// A road the user starts from an event of a window (a context menu, the menu bar's keys) whose dialog or box is still
// up when the program is told to end, on the program as it ships and under a heap checker that sees Qt's objects: the
// road unwinds first (its dialogs and boxes close as their Escape closes them) and the end runs from the program's
// loop, never inside the road, so that nothing the window that started it still holds is freed under it. The edit
// ends as every end ends it (ETS2 answered 1), and the program ends by itself with status 0, neither aborted by the
// checker nor killed.
enum class UserRoad {
  GlobalParametersFromTheContextMenu,
  DeviceChoiceOfTheGlobalParameters,
  ReadOutQuestionFromTheMenu
};
enum class EndOfTheProgram { TerminationRequest, Ets2sClose, Ets2sStop };
struct RoadAtTheEnd {
  UserRoad road;
  EndOfTheProgram end;
};

class EndWhileAUserRoadIsOpenProcessTest : public QorEditOnADisplayProcessTest,
                                           public ::testing::WithParamInterface<RoadAtTheEnd> {};

TEST_P(EndWhileAUserRoadIsOpenProcessTest, TheRoadUnwindsAndTheProgramEndsByItselfWithNothingFreedUnderIt) {
  if (!onTheDisplay({"version"})) GTEST_SKIP() << "no keys of the desktop to press: xdotool not installed";
  const auto [road, end] = GetParam();
  // The picture window, which would open after the editor and take the keys meanwhile, stays closed.
  platform::writeFileAtomically(program + ".ini", "[Window]\r\nShowPreview=0\r\n");
  startOnTheDisplay(ets2sim::demoProject(), ets2sim::StandInOptions().closePatienceMs, glibcHeapChecks());
  ASSERT_EQ(command({"create", "1"}).result, 1);
  auto edit = openEditor();
  ASSERT_TRUE(waitForFileWhere(
      program + ".ini", [this](const std::string&) { return marked(); }, kPatienceMs))
      << "the edit is open";
  ASSERT_TRUE(
      onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Qor Raum-Controller", "windowfocus", "--sync"}))
      << "the editor shows and has the keys: " << lastXdotool;
  if (road == UserRoad::ReadOutQuestionFromTheMenu) {
    ASSERT_TRUE(onTheDisplay({"key", "alt+r", "Return"})) << "the menu's read-out";
    ASSERT_TRUE(onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Rekonstruktion$"}))
        << "its question shows";
  } else {
    const std::optional<std::string> shown = programWindows(1);
    ASSERT_TRUE(shown);
    const auto windows = static_cast<std::size_t>(std::count(shown->begin(), shown->end(), '\n'));
    // The keys to the tree (a click into its empty part, below its nodes), its fifth node, "[2] Taste 2", then its
    // context menu from the keyboard; its last entry, "Parameter global anpassen...".
    ASSERT_TRUE(onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Qor Raum-Controller", "mousemove",
                              "--window", "%1", "100", "280", "click", "1"}))
        << lastXdotool;
    ASSERT_TRUE(onTheDisplay({"key", "Home", "Down", "Down", "Down", "Down", "shift+F10"}));
    ASSERT_TRUE(programWindows(windows + 1)) << "the context menu open";
    ASSERT_TRUE(onTheDisplay({"key", "Up", "Return"}));
    ASSERT_TRUE(onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Globale Parameter$"}))
        << "the global parameters' dialog shows";
    if (road == UserRoad::DeviceChoiceOfTheGlobalParameters) {
      // Every parameter to change ("Alle"), then "Weiter" to the devices to change them in. A button's key clicks it
      // only after its press has shown, so "Weiter" is taken once it is enabled: pressed again, each time the look
      // for the choice has come back without it, until the choice shows.
      ASSERT_TRUE(onTheDisplay({"search", "--sync", "--onlyvisible", "--name", "^Globale Parameter$", "windowfocus",
                                "--sync", "key", "alt+a"}))
          << lastXdotool;
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      bool shown = false;
      while (!shown && std::chrono::steady_clock::now() < giveUp) {
        ASSERT_TRUE(onTheDisplay({"key", "alt+w"}));
        shown = onTheDisplay({"search", "--onlyvisible", "--name", "^Ger.*te ausw.*hlen$"});
      }
      ASSERT_TRUE(shown) << "the choice of devices shows";
    }
  }
  switch (end) {
    case EndOfTheProgram::TerminationRequest: {
      const CommandOutcome ended = terminateAndWaitFor(edit);
      EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
      EXPECT_EQ(ended.result, 1);
      EXPECT_FALSE(marked());
      EXPECT_EQ(stopAndWait(), 0) << "the program served on and ended at ETS2's stop";
      break;
    }
    case EndOfTheProgram::Ets2sClose: {
      std::vector<std::string> said;
      ets2sim::closeAndEndProgram(
          *standIn, *pid, [this] { ::kill(*pid, SIGTERM); }, std::chrono::milliseconds(10000),
          [&said](const std::string& line) { said.push_back(line); });
      EXPECT_EQ(said, std::vector<std::string>{}) << "nothing the stand-in's driver says of a program that ends badly";
      const std::optional<int> status = waitForExit(*pid, kPatienceMs);
      pid.reset();
      EXPECT_EQ(status, 0) << "the program ended by itself";
      const CommandOutcome ended = edit.get();
      EXPECT_EQ(ended.status, CommandOutcome::Status::Returned);
      EXPECT_EQ(ended.result, 1);
      break;
    }
    case EndOfTheProgram::Ets2sStop:
      EXPECT_EQ(stopAndWait(), 0) << "the program ended by itself at ETS2's stop";
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RoadsAndEnds, EndWhileAUserRoadIsOpenProcessTest,
    ::testing::Values(RoadAtTheEnd{UserRoad::GlobalParametersFromTheContextMenu, EndOfTheProgram::TerminationRequest},
                      RoadAtTheEnd{UserRoad::GlobalParametersFromTheContextMenu, EndOfTheProgram::Ets2sClose},
                      RoadAtTheEnd{UserRoad::GlobalParametersFromTheContextMenu, EndOfTheProgram::Ets2sStop},
                      RoadAtTheEnd{UserRoad::DeviceChoiceOfTheGlobalParameters, EndOfTheProgram::TerminationRequest},
                      RoadAtTheEnd{UserRoad::DeviceChoiceOfTheGlobalParameters, EndOfTheProgram::Ets2sClose},
                      RoadAtTheEnd{UserRoad::DeviceChoiceOfTheGlobalParameters, EndOfTheProgram::Ets2sStop},
                      RoadAtTheEnd{UserRoad::ReadOutQuestionFromTheMenu, EndOfTheProgram::TerminationRequest},
                      RoadAtTheEnd{UserRoad::ReadOutQuestionFromTheMenu, EndOfTheProgram::Ets2sClose}),
    [](const auto& info) {
      const char* road = "ReadOutQuestionFromTheMenu";
      if (info.param.road == UserRoad::GlobalParametersFromTheContextMenu) road = "GlobalParametersFromTheContextMenu";
      if (info.param.road == UserRoad::DeviceChoiceOfTheGlobalParameters) road = "DeviceChoiceOfTheGlobalParameters";
      const char* end = "Ets2sStop";
      if (info.param.end == EndOfTheProgram::TerminationRequest) end = "TerminationRequest";
      if (info.param.end == EndOfTheProgram::Ets2sClose) end = "Ets2sClose";
      return std::string(road) + "_" + end;
    });

}  // namespace
