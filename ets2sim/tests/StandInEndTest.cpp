// The stand-in's own end: whenever a signal comes again while it ends, it
// ends at once and its socket file goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "Ets2Codes.h"
#include "LittleEndian.h"
#include "MessageFrame.h"
#include "MessageTypes.h"
#include "ProgramStart.h"
#include "StandInFixture.h"
#include "UnixStreamSocket.h"

extern char** environ;

namespace ets2sim {
namespace {

using etsbridge::test::kPatienceMs;
using platform::FrameKind;
using platform::MessageFrame;

// Whether the condition comes true within the test's patience, looked at again every few milliseconds.
bool comesTrue(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The next frame from the stand-in, or nullopt when none comes within the test's patience.
std::optional<MessageFrame> nextFrame(platform::UnixStreamSocket& socket) {
  pollfd p{socket.nativeHandle(), POLLIN, 0};
  if (::poll(&p, 1, static_cast<int>(kPatienceMs)) != 1) return std::nullopt;
  return MessageFrame::readFrom(socket);
}

bool answer(platform::UnixStreamSocket& socket, const MessageFrame& sent, std::int64_t result) {
  MessageFrame f;
  f.kind = FrameKind::Result;
  f.sequence = sent.sequence;
  f.lParam = result;
  return f.writeTo(socket);
}

// The stand-in as a process of its own, its standard error in a file; killed at the test's end if it is still there.
class StandInProcess {
 public:
  StandInProcess(const std::vector<std::string>& options, const std::string& errorFile) {
    std::vector<std::string> args = {ETS2SIM_PATH};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A group of its own, the program it starts with it, so that nothing of a failed test lives on.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) pid_ = pid;
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
  }
  // While it is not collected, its id names its group.
  ~StandInProcess() {
    if (!pid_) return;
    ::kill(-*pid_, SIGKILL);
    waitForProgram(*pid_);
  }
  StandInProcess(const StandInProcess&) = delete;
  StandInProcess& operator=(const StandInProcess&) = delete;

  bool started() const { return pid_.has_value(); }
  // Whether its main thread waits (for a lock, a thread or a file), as the system tells.
  bool waits() const {
    std::string stat;
    if (!platform::tryReadWholeFile("/proc/" + std::to_string(*pid_) + "/stat", stat)) return false;
    const std::size_t name = stat.rfind(')');
    return name != std::string::npos && stat.compare(name, 3, ") S") == 0;
  }
  void signal(int number) const { ::kill(*pid_, number); }
  // Its exit status once it has ended by itself within the test's patience; nullopt otherwise.
  std::optional<int> exitStatus() {
    if (!programEndsWithin(*pid_, static_cast<int>(kPatienceMs))) ::kill(-*pid_, SIGKILL);
    const std::optional<int> status = waitForProgram(*pid_);
    pid_.reset();
    return status;
  }

 private:
  std::optional<pid_t> pid_;
};

// The program's life: it reads a pipe until the test lets it go, opening the
// pipe for writing (once the program reads it) and closing it again.
class LifeLine {
 public:
  explicit LifeLine(std::string path) : path_(std::move(path)) {}
  // False when no program reads the pipe within the test's patience.
  bool letGo() const {
    return comesTrue([&] {
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) return false;
      ::close(fd);
      return true;
    });
  }

 private:
  std::string path_;
};

// The end is held where the stand-in waits for the thread that reads the
// program's messages: that thread reads the file of an export the program
// announced, a pipe that nobody writes. The socket file is still there, and
// the first signal has come (the end is ETS2's close); a signal again ends
// the stand-in at once, and its socket file goes with it. The project as ETS2
// holds it was written before, with --save-to.
TEST(StandInEndTest, ASignalAgainWhileTheEndWaitsTakesTheSocketFileAlong) {
  test::TempDir dir;
  const std::string d = dir.path();
  const std::string socketPath = d + "/s.sock", exported = d + "/1.qvp", life = d + "/leben";
  const std::string project = d + "/projekt.json", errors = d + "/errors.txt", program = d + "/program.sh";
  ASSERT_EQ(::mkfifo(exported.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(life.c_str(), 0600), 0);
  // The program lives until the test lets it go: it reads a pipe the test holds open.
  const LifeLine lifeLine(life);
  platform::writeFileAtomically(program, "#!/bin/sh\nexec cat " + life + " >/dev/null\n");
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);

  StandInProcess standIn({"--demo", "--base", d, "--socket", socketPath, "--program", program, "--timeout", "3",
                          "--save-to", project, "export", "1"},
                         errors);
  ASSERT_TRUE(standIn.started());
  // The test is the program's link: it connects and introduces its window.
  platform::UnixStreamSocket link;
  ASSERT_TRUE(comesTrue([&] {
    try {
      link = platform::UnixStreamSocket::connectTo(socketPath);
      return true;
    } catch (const Exception&) {
      return false;
    }
  })) << "the stand-in listens";
  MessageFrame hello;
  hello.kind = FrameKind::Hello;
  hello.message = MessageFrame::kHelloMagic;
  hello.window = 1;
  hello.wParam = 2;
  ASSERT_TRUE(hello.writeTo(link));
  const std::optional<MessageFrame> find = nextFrame(link);
  ASSERT_TRUE(find && find->kind == FrameKind::Send) << "the find message";
  ASSERT_TRUE(answer(link, *find, 1));
  const std::optional<MessageFrame> command = nextFrame(link);
  ASSERT_TRUE(command && command->hasCopyData && command->copyDataTag == FKT_CdiExportDevice) << "ETS2's export";
  ASSERT_TRUE(answer(link, *command, 1));
  // The export's answer names the pipe: the thread that reads the program's messages waits in it from now on.
  MessageFrame exportAnswer;
  exportAnswer.kind = FrameKind::Post;
  exportAnswer.window = 2;
  exportAnswer.message = platform::kWmCopyData;
  exportAnswer.hasCopyData = true;
  exportAnswer.copyDataTag = FKT_CdiExportDevice;
  exportAnswer.copyData.assign(kCdiExportListOffset + exported.size() + 1, 0);
  platform::le::putU32(exportAnswer.copyData, 2, 1);
  std::memcpy(exportAnswer.copyData.data() + kCdiExportListOffset, exported.data(), exported.size());
  ASSERT_TRUE(exportAnswer.writeTo(link));
  // The program's link goes, so that ETS2's stop finds nobody and does not wait.
  link.close();

  standIn.signal(SIGTERM);
  ASSERT_TRUE(comesTrue([&] {
    std::string said;
    return platform::tryReadWholeFile(errors, said) &&
           said.find("ets2sim: Terminated: ETS2 closes") != std::string::npos;
  })) << "ETS2 closes";
  ASSERT_TRUE(lifeLine.letGo()) << "the program reads its pipe";
  // The project is written as the end's last step before the stand-in goes; from then on the stand-in first
  // waits where it goes, at the latest for the thread that reads the program's messages, which never ends.
  ASSERT_TRUE(comesTrue([&] { return std::filesystem::exists(project) && standIn.waits(); }))
      << platform::readWholeFile(errors);
  ASSERT_TRUE(std::filesystem::exists(socketPath)) << "the end is under way";

  standIn.signal(SIGTERM);
  EXPECT_EQ(standIn.exitStatus(), 128 + SIGTERM) << "ends at once, by itself: " << platform::readWholeFile(errors);
  EXPECT_FALSE(std::filesystem::exists(socketPath)) << "the socket file goes with it";
  const std::string said = platform::readWholeFile(errors);
  EXPECT_NE(said.find("ets2sim: Terminated again: ends at once\n"), std::string::npos) << said;
}

}  // namespace
}  // namespace ets2sim
