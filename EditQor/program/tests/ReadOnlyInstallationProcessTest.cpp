// The real qoredit installed where its user cannot write, as under /opt: the
// program and its settings in a folder of root's, run by an unprivileged user
// (nobody, where the test runs as root; run by another user, the folder is of
// mode 0555). Every road keeps its files in the user's own folders by the
// desktop's conventions (~/.local/share/qoredit/Qor/..., the settings in
// ~/.config/qoredit/qoredit.ini, read over the settings beside the program),
// says no failure, and leaves the installation as it was. The program's boxes
// go to its standard error, which the test keeps in a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "CopyWithAChange.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "FileWaits.h"
#include "ProgramStart.h"
#include "StandInFixture.h"

namespace {

namespace fs = std::filesystem;
using ets2sim::CommandOutcome;
using etsbridge::test::answerPatienceMs;
using etsbridge::test::kPatienceMs;

constexpr uid_t kNobody = 65534;

// The settings an installation brings beside the program: an auto-save every
// minute (the program's timers run 6 times faster here: every 10 s) and a
// Tools menu.
const std::string kInstalledSettings =
    "[Options]\nAutoSaveMinuten=1\nToolAccess=1\n[Tools]\nToolName0=KNX-Seite\nToolFile0=/usr/bin/sensible-browser\n";

// What the program says when a road loses its file.
const char* const kFailures[] = {"konnte nicht geschrieben", "Cannot create", "kann nicht angelegt",
                                 "speichert aber bis zu seinem Ende keine Einstellungen"};

// Every file and folder below the folder, with the content of each file.
std::map<std::string, std::string> treeOf(const std::string& folder) {
  std::map<std::string, std::string> tree;
  std::error_code none;
  for (const auto& entry : fs::recursive_directory_iterator(folder, none)) {
    std::string content;
    if (entry.is_regular_file()) platform::tryReadWholeFile(entry.path().string(), content);
    tree[fs::relative(entry.path(), folder).string()] = content;
  }
  return tree;
}

// The roads are the table's rows: what the fixture offers is theirs.
class ReadOnlyInstallationProcessTest : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(installed);
    fs::copy_file(QOREDIT_PATH, installed + "/qoredit");
    platform::writeFileAtomically(installed + "/qoredit.ini", kInstalledSettings);
    fs::create_directories(home + "/auslese");
    // The user's home holds nothing of the program yet: its folders are made by the program.
    if (asRoot) {
      const std::string setpriv = "/usr/bin/setpriv";
      ASSERT_EQ(::access(setpriv.c_str(), X_OK), 0)
          << "setpriv (util-linux) runs the program as an unprivileged user, which the test needs as root";
      own(home);
      runAs =
          setpriv + " --reuid=" + std::to_string(kNobody) + " --regid=" + std::to_string(kNobody) + " --clear-groups ";
    } else {
      fs::permissions(installed, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    }
    // The desktop's conventions by default: the home's folders, no variables of their own.
    platform::writeFileAtomically(launcher, "#!/bin/sh\nexec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + home +
                                                " " + runAs + installed + "/qoredit \"$@\"\n");
    fs::permissions(launcher, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    before = treeOf(installed);
  }
  void TearDown() override {
    stop();
    fs::permissions(installed, fs::perms::owner_all);
  }

  // The user owns the folder and all below it, as a user owns a home.
  void own(const std::string& folder) const {
    if (!asRoot) return;
    std::error_code none;
    ::chown(folder.c_str(), kNobody, kNobody);
    for (const auto& entry : fs::recursive_directory_iterator(folder, none))
      ::lchown(entry.path().c_str(), kNobody, kNobody);
  }
  // ETS2 with the demo project, its folders the user's, and the program started by it and connected.
  void startConnected() {
    ets2sim::StandInOptions options;
    options.baseDir = home + "/ets2";
    standIn = std::make_unique<ets2sim::Ets2StandIn>(ets2sim::demoProject(), options);
    own(home + "/ets2");
    fs::permissions(standIn->socketPath(), fs::perms::all);
    pid = ets2sim::startProgram({launcher, "244_ID", standIn->socketPath(), boxesFile});
    ASSERT_TRUE(standIn->waitForProgram(kPatienceMs)) << boxes();
  }
  void stop() {
    if (pid) {
      if (standIn) standIn->stopProgram();
      if (!ets2sim::programEndsWithin(*pid, static_cast<int>(kPatienceMs))) ::kill(*pid, SIGKILL);
      ets2sim::waitForProgram(*pid);
      pid.reset();
    }
    for (auto& c : commands) c.wait();
    commands.clear();
    standIn.reset();
  }
  void kill() {
    ::kill(*pid, SIGKILL);
    ets2sim::waitForProgram(*pid);
    pid.reset();
  }
  CommandOutcome command(const std::vector<std::string>& words, std::int64_t timeoutMs = kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, answerPatienceMs(timeoutMs));
  }
  // The command on a thread of its own; its answer comes with the future.
  std::shared_future<CommandOutcome> later(const std::vector<std::string>& words) {
    commands.push_back(std::async(std::launch::async, [this, words] { return command(words); }).share());
    return commands.back();
  }
  std::string boxes() const {
    std::string text;
    platform::tryReadWholeFile(boxesFile, text);
    return text;
  }
  std::string settings() const {
    std::string text;
    platform::tryReadWholeFile(userSettings, text);
    return text;
  }

  const bool asRoot = ::geteuid() == 0;
  // What the launcher puts before the program: setpriv to nobody where the test runs as root.
  std::string runAs;
  ets2sim::test::TempDir dir;
  const std::string installed = dir.path() + "/opt/qor";
  const std::string home = dir.path() + "/home";
  const std::string data = home + "/.local/share/qoredit/Qor/";
  const std::string userSettings = home + "/.config/qoredit/qoredit.ini";
  const std::string launcher = dir.path() + "/als-benutzer";
  const std::string boxesFile = dir.path() + "/boxes.txt";
  std::map<std::string, std::string> before;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::optional<pid_t> pid;
  std::vector<std::shared_future<CommandOutcome>> commands;
};

using Installed = ReadOnlyInstallationProcessTest;
using Road = std::function<void(Installed&)>;

// ETS2's export is answered with the file in the user's auto-save folder, and
// its import takes the device back from there.
void exportAndImport(Installed& t) {
  ASSERT_NO_FATAL_FAILURE(t.startConnected());
  ASSERT_EQ(t.command({"create", "1"}).result, 1) << t.boxes();
  const CommandOutcome exported = t.command({"export", "1"});
  ASSERT_EQ(exported.status, CommandOutcome::Status::Exported) << t.boxes();
  EXPECT_EQ(exported.files, std::vector<AnsiString>{t.data + "AutoSave/1_1_Demo-Projekt.qvp"});
  EXPECT_EQ(t.command({"import", "1"}).result, 1) << t.boxes();
}

// ETS2's read-out into a folder of the user's, then its reconstruction from
// the image, whose records the program keeps in the user's reconstruction folder.
void readOutAndReconstruction(Installed& t) {
  ASSERT_NO_FATAL_FAILURE(t.startConnected());
  ASSERT_EQ(t.command({"create", "1"}).result, 1) << t.boxes();
  ASSERT_EQ(t.command({"download", "1"}).result, 1) << t.boxes();
  ASSERT_EQ(t.command({"reconstruct", "1", "0", t.home + "/auslese/Geraet.x19"}).result, 1) << t.boxes();
  const std::string image = t.home + "/auslese/1103_1_Demo-Projekt.x19";
  EXPECT_TRUE(fs::exists(image));
  EXPECT_EQ(t.command({"reconstruct", "1", "2", image}).result, 1) << t.boxes();
  EXPECT_TRUE(fs::exists(t.data + "Reconstruction/1_1_Demo-Projekt.qvr"));
}

// An edit writes its auto-save copy into the user's auto-save folder as often
// as the installation's settings say; the program killed, its mark stays in
// the user's settings, and the next start offers the copy at the device's open.
void autoSaveCopyAndItsRecovery(Installed& t) {
  ::setenv("QOR_TIME_FACTOR", "6", 1);
  t.startConnected();
  ::unsetenv("QOR_TIME_FACTOR");
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_EQ(t.command({"create", "1"}).result, 1) << t.boxes();
  auto edit = t.later({"params", "1"});
  const std::string copy = t.data + "AutoSave/1_1_Demo-Projekt.qvs";
  ASSERT_TRUE(qoredit::test::waitForFile(copy, kPatienceMs)) << "the auto-save copy\n" << t.boxes();
  t.kill();
  EXPECT_EQ(edit.get().status, CommandOutcome::Status::EndedWithoutAnswer);
  EXPECT_NE(t.settings().find("NotClosed=1_1_Demo-Projekt"), std::string::npos) << t.settings();
  ASSERT_TRUE(qoredit::test::giveTheCopyAChange(copy));
  t.own(t.data);
  t.stop();
  ASSERT_NO_FATAL_FAILURE(t.startConnected());
  t.later({"params", "1"});
  EXPECT_TRUE(qoredit::test::waitForText(t.boxesFile, "Das Programm wurde nicht ordentlich geschlossen.", kPatienceMs))
      << t.boxes();
}

// An edit's end keeps the window's place in the user's settings and leaves the
// Tools menu the installation's settings switch on; the next start reads and
// keeps them.
void editEndKeepsTheSettings(Installed& t) {
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start == 0 ? "the first start" : "the next start");
    ASSERT_NO_FATAL_FAILURE(t.startConnected());
    ASSERT_EQ(t.command({"create", "1"}).result, 1) << t.boxes();
    const auto mark = t.standIn->requestCodes().size();
    auto edit = t.later({"params", "1"});
    ASSERT_TRUE(t.standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs)) << "the edit opens";
    ::kill(*t.pid, SIGTERM);
    EXPECT_EQ(edit.get().result, 1) << t.boxes();
    t.stop();
    const std::string kept = t.settings();
    EXPECT_NE(kept.find("[Window]"), std::string::npos) << kept;
    EXPECT_NE(kept.find("MainTop="), std::string::npos) << kept;
    EXPECT_EQ(kept.find("ToolAccess"), std::string::npos) << "the installation's Tools menu stays on\n" << kept;
    EXPECT_EQ(kept.find("[Tools]"), std::string::npos) << "no template over the installation's Tools\n" << kept;
  }
}

// A row of the table: the road and its name.
struct InstalledRoad {
  const char* name;
  Road road;
};
void PrintTo(const InstalledRoad& row, std::ostream* out) { *out << row.name; }

class ReadOnlyInstallationRoadTest : public ReadOnlyInstallationProcessTest,
                                     public ::testing::WithParamInterface<InstalledRoad> {};

// Each road runs as the user does, and afterwards the installation is as it
// was, no box said that a file was lost, and the user's settings lie in his
// folder, without a key he did not set (the values the start reads back).
TEST_P(ReadOnlyInstallationRoadTest, KeepsItsFilesInTheUsersFolders) {
  GetParam().road(*this);
  stop();
  EXPECT_EQ(treeOf(installed), before) << "nothing is written beside the program";
  for (const char* failure : kFailures) EXPECT_EQ(boxes().find(failure), std::string::npos) << boxes();
  EXPECT_TRUE(fs::is_directory(home + "/.config/qoredit")) << "the user's settings folder";
  for (const char* unset : {"[Reconstruction]", "[Debug]", "[Tools]", "ToolAccess"})
    EXPECT_EQ(settings().find(unset), std::string::npos) << "the user's settings: " << settings();
  EXPECT_TRUE(fs::is_directory(data));
}

INSTANTIATE_TEST_SUITE_P(Roads, ReadOnlyInstallationRoadTest,
                         ::testing::Values(InstalledRoad{"ExportAndImport", exportAndImport},
                                           InstalledRoad{"ReadOutAndReconstruction", readOutAndReconstruction},
                                           InstalledRoad{"AutoSaveCopyAndItsRecovery", autoSaveCopyAndItsRecovery},
                                           InstalledRoad{"EditEndKeepsTheSettings", editEndKeepsTheSettings}),
                         [](const ::testing::TestParamInfo<InstalledRoad>& info) { return info.param.name; });

// ETS2's reconstruction whose folder cannot be made (the user's data folder
// taken from the user: root's, or of mode 0555) answers 0 and says why the
// file could not be written: the folder's reason, not that it is missing.
TEST_F(ReadOnlyInstallationProcessTest, AReconstructionWhoseFolderCannotBeMadeSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(startConnected());
  ASSERT_EQ(command({"create", "1"}).result, 1) << boxes();
  ASSERT_EQ(command({"download", "1"}).result, 1) << boxes();
  ASSERT_EQ(command({"reconstruct", "1", "0", home + "/auslese/Geraet.x19"}).result, 1) << boxes();
  fs::create_directories(data);
  fs::remove_all(data + "Reconstruction");
  if (asRoot)
    ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
  else
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  const std::size_t shown = boxes().size();
  EXPECT_EQ(command({"reconstruct", "1", "2", home + "/auslese/1103_1_Demo-Projekt.x19"}).result, 0);
  const std::string box = boxes().substr(shown);
  EXPECT_NE(
      box.find("Die Datei \"" + data +
               "Reconstruction/1_1_Demo-Projekt.qvr\" konnte nicht geschrieben werden.\nGrund: Zugriff verweigert."),
      std::string::npos)
      << box;
  EXPECT_EQ(box.find("nicht vorhanden"), std::string::npos) << box;
  fs::permissions(data, fs::perms::owner_all);
}

// An installation that its user could write (root's run of root's
// installation) is still never the program's work folder: the mark the
// install puts beside the program sends every file into the user's folders,
// and the installation stays as it was, its shared settings included.
TEST_F(ReadOnlyInstallationProcessTest, AMarkedInstallationIsNeverWrittenByAUserWhoCould) {
  fs::permissions(installed, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  platform::writeFileAtomically(installed + "/qoredit.installed", "installed\n");
  // The program as its installation's owner runs it: no other user, the installation writable, the home his own.
  platform::writeFileAtomically(launcher, "#!/bin/sh\nexec env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME=" + home + " " +
                                              installed + "/qoredit \"$@\"\n");
  ASSERT_EQ(::chown(home.c_str(), ::geteuid(), ::getegid()), 0);
  before = treeOf(installed);
  exportAndImport(*this);
  stop();
  EXPECT_EQ(treeOf(installed), before) << "nothing is written into the installation";
  for (const char* failure : kFailures) EXPECT_EQ(boxes().find(failure), std::string::npos) << boxes();
  EXPECT_TRUE(fs::is_directory(home + "/.config/qoredit")) << "the user's settings folder";
  EXPECT_TRUE(fs::exists(data + "AutoSave/1_1_Demo-Projekt.qvp"));
}

// A run under a HOME of another user's (root's su without "-" keeps the
// user's; here a home any user may write into, which the program run by
// nobody could make its folders in) makes nothing there: the program takes
// the home of its own user's account, and that user's home stays as it was.
TEST_F(ReadOnlyInstallationProcessTest, ARunUnderAnotherUsersHomeMakesNothingThere) {
  if (!asRoot) GTEST_SKIP() << "only root can give a folder to another user";
  const std::string other = dir.path() + "/anderer";
  fs::create_directories(other + "/projekt");
  ASSERT_EQ(::chown(other.c_str(), kNobody - 1, kNobody - 1), 0);
  fs::permissions(other, fs::perms::all);
  // The data in a folder of the user's own, so that the run has its work to do.
  const std::string ownData = home + "/daten";
  platform::writeFileAtomically(launcher, "#!/bin/sh\nexec env HOME=" + other + " XDG_CONFIG_HOME=" + other +
                                              "/.config XDG_DATA_HOME=" + ownData + " " + runAs + installed +
                                              "/qoredit \"$@\"\n");
  const auto treeBefore = treeOf(other);
  ASSERT_NO_FATAL_FAILURE(startConnected());
  EXPECT_EQ(command({"create", "1"}).result, 1) << boxes();
  const CommandOutcome exported = command({"export", "1"});
  EXPECT_EQ(exported.files, std::vector<AnsiString>{ownData + "/qoredit/Qor/AutoSave/1_1_Demo-Projekt.qvp"}) << boxes();
  stop();
  EXPECT_EQ(treeOf(other), treeBefore) << "nothing made in the other user's home";
  EXPECT_EQ(boxes().find(other), std::string::npos) << boxes();
  EXPECT_EQ(treeOf(installed), before);
}

// A home its user cannot write into: the user's settings folder cannot be
// made, and the end of an edit, which keeps the window's place, says the
// system's reason for it, not that the folder is missing.
TEST_F(ReadOnlyInstallationProcessTest, AHomeItsUserCannotWriteSaysWhyTheSettingsAreNotKept) {
  if (asRoot)
    ASSERT_EQ(::chown(home.c_str(), 0, 0), 0);
  else
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec);
  ASSERT_NO_FATAL_FAILURE(startConnected());
  ASSERT_EQ(command({"create", "1"}).result, 1) << boxes();
  const auto mark = standIn->requestCodes().size();
  auto edit = later({"params", "1"});
  ASSERT_TRUE(standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs)) << "the edit opens";
  ::kill(*pid, SIGTERM);
  EXPECT_EQ(edit.get().result, 1) << boxes();
  stop();
  fs::permissions(home, fs::perms::owner_all);
  const std::string box = boxes();
  EXPECT_NE(box.find("Die Datei \"" + userSettings + "\" konnte nicht geschrieben werden.\nGrund: Zugriff verweigert."),
            std::string::npos)
      << box;
  EXPECT_EQ(box.find("nicht vorhanden"), std::string::npos) << box;
  EXPECT_FALSE(fs::exists(home + "/.config"));
  EXPECT_EQ(treeOf(installed), before);
}

}  // namespace
