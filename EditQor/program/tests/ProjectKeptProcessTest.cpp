// A user's work kept from one run of the stand-in to the next: the project as
// ETS2 holds it at the run's end (--save-to), whole or not at all, and a next
// run from that file (--project) that goes on where the last one ended, the
// simulated device's memory included. An edit offscreen, which nobody can end
// there, is said when it opens.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "ProjectDatabase.h"
#include "StandInFixture.h"
#include "TerminalRun.h"

extern char** environ;

namespace {

using ets2sim::test::TempDir;
using etsbridge::test::kPatienceMs;

// This process's environment without a display: the program draws offscreen, as from a root shell on a server.
std::vector<std::string> withoutDisplay() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && name != "QT_QPA_PLATFORM" && name != "QOR_ETS2_SOCKET")
      env.push_back(entry);
  }
  return env;
}

class ProjectKeptProcessTest : public ::testing::Test {
 protected:
  ProjectKeptProcessTest() { std::filesystem::copy_file(QOREDIT_PATH, qoredit); }
  // The stand-in with these options and the program beside the test.
  qoredit::test::TerminalRun standIn(std::vector<std::string> options,
                                     const qoredit::test::InterruptWhen& interrupt = {}) {
    std::vector<std::string> args = {ETS2SIM_PATH, "--program", qoredit};
    args.insert(args.end(), options.begin(), options.end());
    return qoredit::test::runInTerminal(dir.path(), args, withoutDisplay(), interrupt, static_cast<int>(kPatienceMs));
  }
  std::string script(const std::string& name, const std::string& lines) {
    const std::string path = dir.path() + "/" + name;
    platform::writeFileAtomically(path, lines);
    return path;
  }
  // Whether the program has the edit open: its mark in the program's settings.
  bool editOpen() const {
    std::string ini;
    return platform::tryReadWholeFile(qoredit + ".ini", ini) &&
           ini.find("NotClosed=1_1_Demo-Projekt") != std::string::npos;
  }
  // The files of the folder, by name.
  static std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempDir dir;
  const std::string qoredit = dir.path() + "/qoredit";
};

// The demo device created and downloaded in one run is found downloaded by the next run from the saved file:
// its read-out works, which a device never downloaded refuses.
TEST_F(ProjectKeptProcessTest, ADemoRunSavedToAFileGoesOnInTheNextRun) {
  const std::string project = dir.path() + "/projekt.json";
  const auto first = standIn({"--demo", "--base", dir.path(), "--save-to", project, "--script",
                              script("first.txt", "create 1\ndownload 1\n")});
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("download (1501): return 1"), std::string::npos) << first.output;
  const ets2sim::ProjectDatabase saved = ets2sim::ProjectDatabase::load(project);
  ASSERT_EQ(saved.devices.size(), 1u);
  EXPECT_FALSE(saved.devices[0].blob.empty()) << "the device's BLOB, as the program left it";
  ASSERT_EQ(saved.busDevices.size(), 1u);
  EXPECT_FALSE(saved.busDevices[0].userMemory.empty()) << "the simulated device's memory";

  const std::string image = dir.path() + "/Auslese/image.x19";
  std::filesystem::create_directory(dir.path() + "/Auslese");
  const auto next = standIn({"--project", project, "reconstruct", "1", "0", image});
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_NE(next.output.find("reconstruct (1700): return 1"), std::string::npos) << next.output;
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/Auslese/1103_1_Demo-Projekt.x19")) << next.output;
}

// What the program exported in one run is kept with the saved project, as ETS2 keeps it: the next run from that
// file, in a base folder of its own, imports the device from it.
TEST_F(ProjectKeptProcessTest, AnExportIsImportedInTheNextRunFromTheSavedProject) {
  const std::string project = dir.path() + "/projekt.json";
  const auto first = standIn({"--demo", "--base", dir.path() + "/heute", "--save-to", project, "--script",
                              script("export.txt", "create 1\nexport 1\n")});
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_NE(first.output.find("export (1102): exported "), std::string::npos) << first.output;
  const auto next = standIn({"--project", project, "--base", dir.path() + "/morgen", "import", "1"});
  EXPECT_EQ(next.status, 0) << next.output;
  EXPECT_NE(next.output.find("import (1103): return 1"), std::string::npos) << next.output;
}

// A file the project cannot be saved to is refused before anything starts: no run's work is lost to it. Whether
// its folder takes a new file is tried, not read from its mode: a folder of another user (root's, with the run
// as an unprivileged user) and a file system that takes no new file (the kernel's) are refused, for --save-to and
// for --project FILE --save alike; so is a file there that the user cannot replace (root's in a sticky folder).
TEST_F(ProjectKeptProcessTest, AFileTheProjectCannotBeSavedToIsRefusedBeforeTheRun) {
  std::filesystem::create_directories(dir.path() + "/ordner");
  platform::writeFileAtomically(dir.path() + "/datei", "");
  // A folder its user cannot write: root's, the run as nobody; or, run by another user, one without write rights.
  const std::string shut = dir.path() + "/fremd";
  std::filesystem::create_directories(shut);
  ets2sim::demoProject().save(shut + "/projekt.json");
  // A folder every user may write that keeps each file its owner's (sticky, as /tmp), holding root's project: run
  // as nobody, it cannot be replaced.
  const std::string sticky = dir.path() + "/klebrig";
  std::filesystem::create_directories(sticky);
  std::filesystem::permissions(sticky, std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
  ets2sim::demoProject().save(sticky + "/projekt.json");
  std::vector<std::string> asOther;
  if (::geteuid() == 0) {
    const std::string setpriv = "/usr/bin/setpriv";
    ASSERT_EQ(::access(setpriv.c_str(), X_OK), 0) << "setpriv (util-linux) runs the stand-in unprivileged";
    asOther = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
  } else {
    std::filesystem::permissions(shut, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  // Why /sys takes no new file here, found as the stand-in finds it.
  std::string probe = "/sys/.probeXXXXXX";
  const int fd = ::mkstemp(probe.data());
  const std::string kernelsReason = fd < 0 ? std::error_code(errno, std::generic_category()).message() : "";
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
  }
  ASSERT_FALSE(kernelsReason.empty()) << "/sys took a new file";
  const struct {
    const char* what;
    std::vector<std::string> options;
    std::string said;
    bool asOtherUser;
  } cases[] = {
      {"a folder in the file's place",
       {"--demo", "--save-to", dir.path() + "/ordner"},
       "ets2sim: cannot save the project to " + dir.path() + "/ordner: it is a folder\n",
       false},
      {"a folder that is not there",
       {"--demo", "--save-to", dir.path() + "/fehlt/projekt.json"},
       "ets2sim: cannot save the project to " + dir.path() + "/fehlt/projekt.json: the folder " + dir.path() +
           "/fehlt does not exist\n",
       false},
      {"a folder that is a file",
       {"--demo", "--save-to", dir.path() + "/datei/projekt.json"},
       "ets2sim: cannot save the project to " + dir.path() + "/datei/projekt.json: " + dir.path() +
           "/datei is a file, not a folder\n",
       false},
      {"a file system that takes no new file",
       {"--demo", "--save-to", "/sys/projekt.json"},
       "ets2sim: cannot save the project to /sys/projekt.json: the folder /sys cannot take a new file: " +
           kernelsReason + "\n",
       false},
      {"another user's folder",
       {"--demo", "--save-to", shut + "/neu.json"},
       "ets2sim: cannot save the project to " + shut + "/neu.json: the folder " + shut +
           " cannot take a new file: Permission denied\n",
       true},
      {"the project's own file in another user's folder",
       {"--project", shut + "/projekt.json", "--save"},
       "ets2sim: cannot save the project to " + shut + "/projekt.json: the folder " + shut +
           " cannot take a new file: Permission denied\n",
       true},
      {"another user's file in a sticky folder",
       {"--demo", "--save-to", sticky + "/projekt.json"},
       "ets2sim: cannot save the project to " + sticky + "/projekt.json: it belongs to the user root, and its folder " +
           sticky + " lets only a file's owner replace it: Operation not permitted\n",
       true},
      {"the project's own file, another user's, in a sticky folder",
       {"--project", sticky + "/projekt.json", "--save"},
       "ets2sim: cannot save the project to " + sticky + "/projekt.json: it belongs to the user root, and its folder " +
           sticky + " lets only a file's owner replace it: Operation not permitted\n",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Another user's file needs root to make.
    if (::geteuid() != 0 && std::string_view(c.what).find("sticky") != std::string_view::npos) continue;
    std::vector<std::string> args = c.asOtherUser ? asOther : std::vector<std::string>{};
    args.insert(args.end(), {ETS2SIM_PATH, "--program", qoredit, "--base", dir.path() + "/base"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {"create", "1"});
    const auto run =
        qoredit::test::runInTerminal(dir.path(), args, withoutDisplay(), {}, static_cast<int>(kPatienceMs));
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_EQ(run.output, c.said);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/base")) << "nothing started";
  }
  EXPECT_EQ(filesIn(shut), std::vector<std::string>{"projekt.json"}) << "the tries leave nothing";
  EXPECT_EQ(filesIn(sticky), std::vector<std::string>{"projekt.json"}) << "the tries leave nothing";
  std::filesystem::permissions(shut, std::filesystem::perms::owner_all);
}

// A project that cannot be written at the run's end (its place taken by a folder meanwhile) is said in one line
// with the file and why, the run ends with a failure, and no file, whole or half, is left beside it.
TEST_F(ProjectKeptProcessTest, AProjectThatCannotBeWrittenLeavesNoHalfFileAndSaysWhy) {
  const std::string folder = dir.path() + "/ablage", project = folder + "/projekt.json";
  std::filesystem::create_directories(folder);
  const auto run = standIn(
      {"--demo", "--base", dir.path(), "--save-to", project, "--script", script("edit.txt", "create 1\nparams 1\n")},
      [&](const std::string& output) {
        if (output.find("the edit opens offscreen") == std::string::npos || !editOpen()) return false;
        std::filesystem::create_directories(project + "/belegt");
        return true;
      });
  EXPECT_EQ(run.status, 128 + SIGINT) << run.output;
  const std::string said = "ets2sim: the project is not saved to " + project + ": ";
  const std::size_t at = run.output.find(said);
  ASSERT_NE(at, std::string::npos) << run.output;
  const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
  EXPECT_NE(line.find("Is a directory"), std::string::npos) << line;
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"projekt.json"}) << "no temporary file is left";
  EXPECT_EQ(filesIn(project), std::vector<std::string>{"belegt"});
}

// Offscreen nobody sees the editor: when the edit opens the stand-in says that only ETS2's close ends it, and
// Ctrl+C, pressed once the edit is open (its mark in the program's settings), ends it with its data saved, into
// the project file too.
TEST_F(ProjectKeptProcessTest, AnEditOffscreenSaysThatOnlyEts2sCloseEndsIt) {
  const std::string project = dir.path() + "/projekt.json";
  const std::string said =
      "ets2sim: params 1: the edit opens offscreen (no display) and cannot be ended there but by ETS2's close: "
      "Ctrl+C ends it with save\n";
  const auto run = standIn(
      {"--demo", "--base", dir.path(), "--save-to", project, "--script", script("edit.txt", "create 1\nparams 1\n")},
      [&](const std::string& output) { return output.find(said) != std::string::npos && editOpen(); });
  EXPECT_TRUE(run.interrupted) << run.output;
  EXPECT_EQ(run.status, 128 + SIGINT) << run.output;
  EXPECT_NE(run.output.find("params (1201): return 1"), std::string::npos) << run.output;
  const std::size_t at = run.output.find(said);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << "said once";
  EXPECT_EQ(run.output.find("create 1:"), std::string::npos) << "said only of the edit";
  const ets2sim::ProjectDatabase saved = ets2sim::ProjectDatabase::load(project);
  ASSERT_EQ(saved.devices.size(), 1u);
  EXPECT_FALSE(saved.devices[0].blob.empty());
}

// Only an edit that opens says that it opens offscreen: a further edit while the program has one open (ETS2 gave up
// waiting for its end) is refused, in ETS2's time or after it on a slow machine, and says nothing of it. The run
// ends by itself: ETS2's close at the script's end ends the open edit.
TEST_F(ProjectKeptProcessTest, AnEditRefusedAtOnceSaysNothingOfOffscreen) {
  const std::string said =
      "ets2sim: params 1: the edit opens offscreen (no display) and cannot be ended there but by ETS2's close: "
      "Ctrl+C ends it with save\n";
  const auto run = standIn({"--demo", "--base", dir.path(), "--timeout", "2", "--script",
                            script("edit.txt", "create 1\nparams 1\nparams 1\n")});
  EXPECT_TRUE(run.status.has_value()) << "the run ends by itself: " << run.output;
  const std::size_t at = run.output.find(said);
  ASSERT_NE(at, std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(said, at + 1), std::string::npos) << "said of the edit that opens only: " << run.output;
  EXPECT_LT(at, run.output.find("params (1201): no answer within 2000 ms\n")) << run.output;
  EXPECT_TRUE(run.output.find("params (1201): return 0\n") != std::string::npos ||
              run.output.find("params (1201): late answer: return 0\n") != std::string::npos)
      << "the second edit is refused: " << run.output;
}

}  // namespace
