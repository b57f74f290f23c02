// Starting the program the way ETS2 does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "Exception.h"
#include "ProgramStart.h"
#include "StandInFixture.h"

namespace ets2sim {
namespace {

std::string makeScript(const std::string& path, const std::string& body) {
  platform::writeFileAtomically(path, "#!/bin/sh\n" + body);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

TEST(ProgramStartTest, ProgramGetsTheModuleNameAndTheSocketPath) {
  test::TempDir dir;
  const std::string script = dir.path() + "/program.sh", seen = dir.path() + "/seen";
  platform::writeFileAtomically(script, "#!/bin/sh\necho \"$# $1 $QOR_ETS2_SOCKET\" > " + seen + "\n");
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const pid_t pid = startProgram({script, "244_ID", "/tmp/ets2.sock"});
  EXPECT_EQ(waitForProgram(pid), 0);
  EXPECT_EQ(platform::readWholeFile(seen), "1 244_ID /tmp/ets2.sock\n");
}

// The program's error file is made as the system makes every new file: 0666 less the user's umask, never a mode
// of its own that shows the boxes to others where the user keeps his files to himself, or shuts out his group.
TEST(ProgramStartTest, TheErrorFileGetsTheModeTheUmaskLeaves) {
  test::TempDir dir;
  const std::string script = makeScript(dir.path() + "/program.sh", "echo Kasten >&2\n");
  const struct {
    mode_t umask;
    mode_t mode;
  } rows[] = {{0, 0666}, {002, 0664}, {022, 0644}, {027, 0640}, {077, 0600}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.umask));
    const std::string errors = dir.path() + "/fehler" + std::to_string(row.umask) + ".txt";
    const mode_t before = ::umask(row.umask);
    const pid_t pid = startProgram({script, "244_ID", "/tmp/ets2.sock", errors});
    ::umask(before);
    EXPECT_EQ(waitForProgram(pid), 0);
    struct stat st {};
    ASSERT_EQ(::stat(errors.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, row.mode);
    EXPECT_EQ(platform::readWholeFile(errors), "Kasten\n");
  }
}

TEST(ProgramStartTest, MissingProgramIsReported) {
  EXPECT_THROW(startProgram({"/no/such/qoredit", "244_ID", "/tmp/ets2.sock"}), Exception);
}

// True while a process of that id exists (a zombie counts).
bool running(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

TEST(ProgramStartTest, EndProgramEndsAProgramThatObeysTheStopAndOneThatIgnoresIt) {
  test::TempDir dir;
  struct Case {
    const char* name;
    const char* body;
    std::chrono::milliseconds grace;
  };
  // The grace is waited only by the program that ignores SIGTERM.
  const Case cases[] = {{"obeys", "exec sleep 600\n", std::chrono::seconds(60)},
                        {"ignores", "trap '' TERM\nexec sleep 600\n", std::chrono::milliseconds(100)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pid_t pid = startProgram({makeScript(dir.path() + "/" + c.name + ".sh", c.body), "244_ID", "/tmp/x.sock"});
    endProgram(pid, c.grace);
    EXPECT_FALSE(running(pid));
  }
}

// ETS2 closes and stops a program that ignores its stop (and the termination request): it is killed once its
// patience after the stop has run out, and the stand-in says so, instead of waiting for it for ever.
TEST(ProgramStartTest, AProgramThatIgnoresItsStopIsKilledWhenItsPatienceRunsOut) {
  test::TempDir dir;
  StandInOptions options;
  options.baseDir = dir.path();
  Ets2StandIn standIn(demoProject(), options);
  // The program's link, which takes ETS2's stop and does nothing with it; its process ignores SIGTERM.
  etsbridge::test::GuiThread link(
      [&] { return std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn.linkOptions()); });
  ASSERT_TRUE(standIn.waitForProgram(etsbridge::test::kPatienceMs));
  const pid_t pid = startProgram(
      {makeScript(dir.path() + "/stubborn.sh", "trap '' TERM\nexec sleep 600\n"), "244_ID", "/tmp/x.sock"});
  std::mutex mutex;
  std::vector<std::string> said;
  auto end = std::async(std::launch::async, [&] {
    closeAndEndProgram(
        standIn, pid, [pid] { ::kill(pid, SIGTERM); }, std::chrono::milliseconds(200),
        [&](const std::string& line) {
          std::lock_guard lock(mutex);
          said.push_back(line);
        });
  });
  const bool ended = end.wait_for(std::chrono::milliseconds(etsbridge::test::kPatienceMs)) == std::future_status::ready;
  const bool gone = programEndsWithin(pid, ended ? static_cast<int>(etsbridge::test::kPatienceMs) : 0);
  // A test that fails leaves no program behind, and no wait for it.
  if (!gone) ::kill(pid, SIGKILL);
  waitForProgram(pid);
  end.wait();
  EXPECT_TRUE(ended) << "the end waited for ever";
  EXPECT_TRUE(gone) << "the program is still running after its stop";
  std::lock_guard lock(mutex);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("of its stop: killed"), std::string::npos) << said[0];
}

// The command line starts the program beside the stand-in; one that never
// connects is ended when the connect time-out has passed, not left running.
TEST(ProgramStartTest, TheCommandLineEndsTheProgramItStartedWhenItNeverConnects) {
  test::TempDir dir;
  const std::string pidFile = dir.path() + "/pid";
  const std::string program = makeScript(dir.path() + "/program.sh", "echo $$ > " + pidFile + ".part && mv " + pidFile +
                                                                         ".part " + pidFile + "\nexec sleep 600\n");
  const std::string line = std::string(ETS2SIM_PATH) + " --demo --base " + dir.path() + " --program " + program +
                           " --connect-timeout 2 create 1 mode=-2";
  const auto [status, text] = test::runShell(line);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
  EXPECT_NE(text.find("no program connected within 2 s"), std::string::npos) << text;
  std::string pidText;
  ASSERT_TRUE(platform::tryReadWholeFile(pidFile, pidText)) << "the program ran";
  const pid_t pid = static_cast<pid_t>(std::stol(pidText));
  EXPECT_FALSE(running(pid));
  if (running(pid)) ::kill(pid, SIGKILL);
}

// A program that ends before it connects (it refuses its folder, or is no qoredit at all) is seen at once: the
// stand-in says how it ended and waits no further for it. The connect wait is longer than any test waits.
TEST(ProgramStartTest, TheCommandLineSaysAtOnceThatTheProgramItStartedHasEnded) {
  test::TempDir dir;
  const struct {
    const char* body;
    const char* said;
  } cases[] = {{"exit 3\n", "the program ended before it connected, exit status 3"},
               {"kill -9 $$\n", "the program ended before it connected, signal 9 (Killed)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const std::string program = makeScript(dir.path() + "/program.sh", c.body);
    // A stand-in that waits its whole connect time is stopped after the test's patience, and fails.
    const std::string line = "timeout " + std::to_string(etsbridge::test::kPatienceMs / 1000) + " " + ETS2SIM_PATH +
                             " --demo --base " + dir.path() + " --program " + program +
                             " --connect-timeout 600 create 1 mode=-2";
    const auto [status, text] = test::runShell(line);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << text;
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
    EXPECT_EQ(text.find("no program connected"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace ets2sim
