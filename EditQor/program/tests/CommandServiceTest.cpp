// ETS2's commands served by the main window: each handler's common steps, the
// hand-over of its body to the GUI thread, the idle close and the version
// check. The stand-in runs in this process; the test's thread is the GUI thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "Ets2Codes.h"
#include "ProgramGround.h"
#include "Spredit.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TFormMain.h"
#include "Trace.h"

namespace {

using ets2sim::CommandOutcome;

// The device roads, played: each answers as told and records its calls and thread.
class FakeRoads : public IDeviceRoads {
 public:
  // On success it shows the main window itself, so a test can see the editor come up. With
  // openSucceeds false it leaves the window hidden and returns false, which the params and object
  // commands answer with 0.
  bool OpenMivoVisible(int deviceId) override {
    note("open " + std::to_string(deviceId));
    if (openSucceeds && main) main->ShowMain();
    return openSucceeds;
  }
  void SelectObject(int id) override { note("select " + std::to_string(id)); }
  bool CreateDevice(const DAL_DEVICE& r) override {
    note("create " + std::to_string(r.lDeviceId));
    return true;
  }
  void DeleteDevice(int id) override { note("delete " + std::to_string(id)); }
  // The call is noted before the throw, so a download that fails still stands in calls, ahead of
  // whatever the program does about the exception.
  int Download(const DownloadCommand& c) override {
    note("download " + std::to_string(c.deviceId) + " flags " + std::to_string(c.flags));
    if (throwInDownload) throw std::runtime_error("Kaputt");
    return 1;
  }
  int LinkObjToSubGroup(int d, int o, int s) override {
    note("link " + std::to_string(d) + " " + std::to_string(o) + " " + std::to_string(s));
    return 1;
  }
  int UnlinkObjFromSubGroup(int d, int o, int s) override {
    note("unlink " + std::to_string(d) + " " + std::to_string(o) + " " + std::to_string(s));
    return 1;
  }
  // Writes a real file, since the command hands its name back to ETS2. folder must be set first,
  // which start() does; device 1 gives folder/1.qvp.
  int ExportDevice(int id, TStringList& files) override {
    note("export " + std::to_string(id));
    const std::string file = folder + "/" + std::to_string(id) + ".qvp";
    platform::writeFileAtomically(file, "<DB>\r\n</DB>\r\n");
    files.Add(file);
    return 1;
  }
  // Always false, which makes import the command at hand for a body that fails: it is answered
  // with 0.
  bool ImportDevice(int id) override {
    note("import " + std::to_string(id));
    return false;
  }
  bool CopyDevice(int n, int s, bool) override {
    note("copy " + std::to_string(n) + " " + std::to_string(s));
    return true;
  }
  int Reconstruct(int id, int, int mode, const AnsiString&) override {
    note("reconstruct " + std::to_string(id) + " " + std::to_string(mode));
    return 1;
  }
  bool SaveToFile(const AnsiString& name) override {
    note("save " + name);
    return true;
  }
  void ForgetCurrentDevice() override { note("forget"); }
  void RecoveryCheck(bool opening, int id) override {
    note(std::string(opening ? "listed " : "closed ") + std::to_string(id));
  }

  // Both lists grow together, so threads[i] is the thread that made calls[i]. No lock guards them;
  // the tests read them after command() has returned.
  void note(const std::string& call) {
    calls.push_back(call);
    threads.push_back(std::this_thread::get_id());
  }

  std::string folder;
  // Not owned. start() points it at each new window, and after main.reset() it must not be used
  // until start() has run again.
  TFormMain* main = nullptr;
  bool openSucceeds = true;
  bool throwInDownload = false;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
};

class CommandServiceTest : public ::testing::Test, protected ProgramGround {
 protected:
  // The device uses its general objects: ETS2 shows object 81, which the link commands name.
  void SetUp() override {
    ets2sim::ProjectDatabase project = ets2sim::demoProject();
    ets2sim::test::setParameter(project, ets2sim::kDemoDeviceId, "Allgemeine Objekte", 1);
    start(std::move(project));
  }

  // Also called from within tests, to begin again with another project or other settings. The
  // ASSERTs in it leave only start(), so a test that calls it goes on after a failure here.
  void start(ets2sim::ProjectDatabase project) {
    main.reset();
    standIn.reset();
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
    main = std::make_unique<TFormMain>(dm, timers, "244_ID", standIn->linkOptions());
    // The roads are in place before the first messages are pumped, so no command can arrive at a
    // window without them.
    main->SetRoads(&roads);
    roads.main = main.get();
    roads.folder = dir.path();
    // The link comes up through messages of this thread, so it has to be pumped; a plain wait here
    // would hold up what it waits for.
    ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return main->Cdi()->GethWndServer() != 0; }));
    ASSERT_TRUE(standIn->waitForProgram(etsbridge::test::kPatienceMs));
  }

  void setEtsVersion(std::array<std::uint16_t, 4> version) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { db.ets.fileVersion = version; });
  }

  // Sends a command of the driver's notation as ETS2 does, serving the GUI thread meanwhile.
  CommandOutcome command(const std::vector<std::string>& words, std::int64_t timeoutMs = etsbridge::test::kPatienceMs) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    // runCommand blocks until the program answers, and the program's body needs this thread. Sent
    // from here directly, the command would wait for a thread that is itself waiting, so it goes
    // out from a second one. The captured references stay valid because the future is finished
    // before this method returns.
    auto answer = std::async(std::launch::async, [&] {
      return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs(timeoutMs));
    });
    // The zero wait only polls, so pumping never stops for the answer. EXPECT is used because
    // ASSERT cannot stand in a method that returns a value; if the pumping gives up, get() below
    // still waits for runCommand to end.
    EXPECT_TRUE(etsbridge::test::pumpUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
  }

  // The status is checked apart from the result, because a refused or failed command also counts
  // as Returned, with result 0.
  static void expectReturned(const CommandOutcome& o, std::int64_t result) {
    EXPECT_EQ(o.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(o.result, result);
  }

  // Declared first and so destroyed last: the window holds a pointer to the roads and must go
  // before them.
  FakeRoads roads;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TFormMain> main;
};

TEST_F(CommandServiceTest, CreateWithModeMinusTwoAnswersOneAfterOnlyTheVersionCheck) {
  // Starting up has already made requests of its own, so only the growth from here on counts.
  const auto before = standIn->requestCodes().size();
  expectReturned(command({"create", "1", "mode=-2"}), 1);
  const auto codes = standIn->requestCodes();
  ASSERT_EQ(codes.size(), before + 1);
  EXPECT_EQ(codes.back(), FKT_GetEtsInfo);
  EXPECT_TRUE(roads.calls.empty());
}

TEST_F(CommandServiceTest, BodiesRunOnTheGuiThread) {
  expectReturned(command({"create", "1"}), 1);
  expectReturned(command({"link", "1", "81", "1003"}), 1);
  ASSERT_EQ(roads.calls, (std::vector<std::string>{"create 1", "link 1 81 1003"}));
  // The commands were sent from a second thread, so equal ids prove that the bodies were handed
  // over.
  for (auto id : roads.threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(CommandServiceTest, VersionCheckComparesNumberByNumber) {
  struct Row {
    std::array<std::uint16_t, 4> version;
    bool accepted;
  };
  const Row rows[] = {{{1, 2, 0, 100}, false}, {{1, 2, 0, 101}, true},  {{1, 2, 1, 0}, true},
                      {{1, 3, 0, 0}, true},    {{0, 9, 9, 999}, false}, {{2, 0, 0, 0}, true}};
  for (const auto& row : rows) {
    setEtsVersion(row.version);
    EXPECT_EQ(main->EtsVersionCheck(), row.accepted)
        << row.version[0] << "." << row.version[1] << "." << row.version[2] << "." << row.version[3];
  }
}

TEST_F(CommandServiceTest, OldEtsIsRefusedAndTheIdleCloseKeepsRunning) {
  setEtsVersion({1, 2, 0, 100});
  for (const auto& words : std::vector<std::vector<std::string>>{
           {"create", "1", "mode=-2"}, {"params", "1"}, {"download", "1"}, {"link", "1", "81", "1003"}}) {
    expectReturned(command(words), 0);
    EXPECT_TRUE(main->TimerTimeoutClose().Enabled()) << words[0];
  }
  // A refused export has no 0 to return: it is answered as Exported with an empty list of files.
  const auto exported = command({"export", "1"});
  EXPECT_EQ(exported.status, CommandOutcome::Status::Exported);
  EXPECT_TRUE(exported.files.empty());
  EXPECT_TRUE(roads.calls.empty());
  // Import and copy do not ask for the version. ETS2 makes the copy's device before it tells the program.
  const std::int32_t made = standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
  expectReturned(command({"copy", std::to_string(made), "1"}), 1);
}

TEST_F(CommandServiceTest, IdleCloseSixtySecondsAfterStartThenThirtyMinutesAfterEachCommand) {
  EXPECT_EQ(main->TimerTimeoutClose().Interval(), 60000);
  // One millisecond short of the first interval, so the timer must not be due yet.
  clock.advance(59999);
  timers.FireDue();
  EXPECT_FALSE(main->Closed());
  // The import fails in the fake roads, which shows that a command answered with 0 starts the long
  // interval too.
  expectReturned(command({"import", "1"}), 0);
  EXPECT_EQ(main->TimerTimeoutClose().Interval(), 1800000);
  clock.advance(1799999);
  timers.FireDue();
  EXPECT_FALSE(main->Closed());
  // 1799999 + 1 makes the full 1800000 ms since the command, and the timer is due exactly then.
  clock.advance(1);
  timers.FireDue();
  EXPECT_TRUE(main->Closed());
}

TEST_F(CommandServiceTest, IdleCloseNeverClosesTheShownEditor) {
  bool sendReturn = true;
  int result = 0;
  // Called directly, because the handler turns sendReturn off: the result is 1, but it is not to
  // be sent at once, and command() would wait for it.
  main->OnCdiEditParameters(sendReturn, result, 1);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(sendReturn);
  EXPECT_TRUE(main->Visible());
  EXPECT_FALSE(main->TimerTimeoutClose().Enabled());
  // Asks for the idle close while the editor is visible. Twice the thirty minutes then pass
  // without closing it.
  main->TimerTimeoutCloseStart(-1);
  clock.advance(2 * 1800000);
  timers.FireDue();
  EXPECT_FALSE(main->Closed());
  main->HideMain();
  clock.advance(1800000);
  timers.FireDue();
  EXPECT_TRUE(main->Closed());
}

TEST_F(CommandServiceTest, FailedEditLeavesTheEditorHiddenAndRestartsTheIdleClose) {
  roads.openSucceeds = false;
  expectReturned(command({"params", "1"}), 0);
  // No device is found for object 9999, so the road is asked to open device 0, and no select call
  // follows.
  expectReturned(command({"object", "9999"}), 0);
  EXPECT_EQ(roads.calls, (std::vector<std::string>{"open 1", "open 0"}));
  EXPECT_TRUE(main->TimerTimeoutClose().Enabled());
  EXPECT_EQ(main->TimerTimeoutClose().Interval(), 1800000);
}

// ETS2 removes the links of a device it deletes after the delete; the
// program answers those of the deleted device without work, until ETS2
// creates the device anew.
TEST_F(CommandServiceTest, UnlinksOfTheDeletedDeviceAreAnsweredWithoutWork) {
  ets2sim::ProjectDatabase project = ets2sim::demoProject();
  ets2sim::test::setParameter(project, ets2sim::kDemoDeviceId, "Allgemeine Objekte", 1);
  const std::string deleted = std::to_string(ets2sim::kDemoDeviceId),
                    other = std::to_string(project.duplicateDevice(ets2sim::kDemoDeviceId));
  // Replaces the project from SetUp by one with two devices, so that the unlinks of the deleted
  // one can be told from those of a device still there.
  start(std::move(project));
  for (const std::string& device : {deleted, other})
    for (const char* subGroup : {"1003", "1004"}) expectReturned(command({"link", device, "81", subGroup}), 1);
  roads.calls.clear();
  // For a delete, 0 is the normal answer, unlike the other commands here, where it means failure.
  expectReturned(command({"delete", deleted}), 0);
  expectReturned(command({"unlink", deleted, "81", "1003"}), 1);
  expectReturned(command({"unlink", other, "81", "1003"}), 1);
  EXPECT_EQ(roads.calls,
            (std::vector<std::string>{"delete " + deleted, "closed " + deleted, "unlink " + other + " 81 1003"}));
  // Even the mode that otherwise only checks the version ends the skipping for this device; the
  // unlink after it reaches the road again.
  expectReturned(command({"create", deleted, "mode=-2"}), 1);
  expectReturned(command({"unlink", deleted, "81", "1004"}), 1);
  ASSERT_FALSE(roads.calls.empty());
  EXPECT_EQ(roads.calls.back(), "unlink " + deleted + " 81 1004");
}

TEST_F(CommandServiceTest, ExportWritesTheDeviceIdToEtsThenListsTheFile) {
  const auto o = command({"export", "1"});
  EXPECT_EQ(o.status, CommandOutcome::Status::Exported);
  EXPECT_EQ(o.files, (std::vector<AnsiString>{dir.path() + "/1.qvp"}));
  int stored = 0;
  // Reads the parameter back from ETS2, which shows that the export stored the id there and did
  // not merely write the file.
  ASSERT_TRUE(main->GetParamDeviceIdFromEts(1, stored));
  EXPECT_EQ(stored, 1);
}

TEST_F(CommandServiceTest, DeviceWithoutDeviceIdParameterFailsTheExportWithItsBox) {
  bool sendReturn = true;
  int result = 0;
  TStringList files;
  // Two boxes come up, in this order: the one of the failed write of the parameter, then the
  // export's own. sendReturn stays true, so ETS2 gets the 0 at once.
  main->OnCdiExportDevice(sendReturn, result, 424242, files);
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(sendReturn);
  EXPECT_EQ(files.Count(), 0);
  const auto boxes = prompt.requests();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "SetDeviceParameter");
  EXPECT_EQ(boxes[0].text, Spredit::Text(9087) + "\n\nDeviceId");
  EXPECT_EQ(boxes[1].text, "Export Fehler");
  // Reading the parameter back fails alike, with its own caption.
  int stored = -7;
  // The output keeps its -7 on failure, so callers have to go by the return value.
  EXPECT_FALSE(main->GetParamDeviceIdFromEts(424242, stored));
  EXPECT_EQ(stored, -7);
  ASSERT_EQ(prompt.requests().size(), 3u);
  EXPECT_EQ(prompt.requests()[2].caption, "GetDeviceParameter");
  EXPECT_EQ(prompt.requests()[2].text, Spredit::Text(9087) + "\n\nDeviceId");
  EXPECT_EQ(prompt.requests()[2].icon, platform::Icon::Error);
}

TEST_F(CommandServiceTest, ExceptionInABodyIsShownAfterTheAutoSaveAndFailsTheCommand) {
  roads.throwInDownload = true;
  expectReturned(command({"download", "1"}), 0);
  EXPECT_EQ(roads.calls, (std::vector<std::string>{"download 1 flags 0", "save 0"}));
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text, "Exception from Server:\nKaputt");
  EXPECT_TRUE(main->TimerTimeoutClose().Enabled());
}

TEST_F(CommandServiceTest, ReconstructServesModesZeroAndTwoOnly) {
  expectReturned(command({"reconstruct", "1", "0", "/tmp/x.x19"}), 1);
  // Mode 1 is turned down before the road: three commands leave only two calls.
  expectReturned(command({"reconstruct", "1", "1", "/tmp/x.x19"}), 0);
  expectReturned(command({"reconstruct", "1", "2", "/tmp/x.x19"}), 1);
  EXPECT_EQ(roads.calls, (std::vector<std::string>{"reconstruct 1 0", "reconstruct 1 2"}));
}

TEST_F(CommandServiceTest, EtsStopClosesTheProgram) {
  // stopProgram waits for the program to end, and closing happens on this thread, so the stop is
  // sent from a second one while this one pumps.
  auto stopped = std::async(std::launch::async, [&] { return standIn->stopProgram(); });
  EXPECT_TRUE(etsbridge::test::pumpUntil([&] { return main->Closed(); }));
  EXPECT_TRUE(stopped.get());
}

}  // namespace

namespace {

TEST_F(CommandServiceTest, TraceOpensForACommandWhenTheSettingsAskForIt) {
  platform::writeFileAtomically(dm.IniFile, "[Debug]\nLogStart=1\n");
  // The window read its settings before the file was written, so it has to read them again.
  main->GetRegData();
  expectReturned(command({"create", "1", "mode=-2"}), 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "/qoredit.log"));
  // The trace belongs to the process, not to the window object, so its end is checked after the
  // window is gone.
  main.reset();
  EXPECT_FALSE(platform::trace::isEnabled());
}

TEST_F(CommandServiceTest, TheTracesMaskAndTimeStampsComeFromTheSettings) {
  struct Case {
    const char* debug;
    long tabsPerLine;  // 0: nothing written
  };
  // With time stamps each line has one more column, so 4 tabs become 5. A mask of 0 lets no line
  // through, even with LogStart=1.
  for (const Case& c : {Case{"LogFreigabe=0\n", 0}, Case{"LogTime=0\n", 4}, Case{"LogTime=1\n", 5}}) {
    const std::string log = dir.path() + "/qoredit.log";
    // Removes the log of the case before, whose lines would otherwise be counted in this one.
    std::filesystem::remove(log);
    // Written before start(), so the new window finds the settings as it starts and needs no
    // GetRegData call.
    platform::writeFileAtomically(dm.IniFile, std::string("[Debug]\nLogStart=1\n") + c.debug);
    start(ets2sim::demoProject());
    expectReturned(command({"create", "1", "mode=-2"}), 1);
    main.reset();  // ends the trace
    std::string text;
    // The outcome is ignored on purpose: in the case with nothing written the file may not exist,
    // and text then stays empty.
    platform::tryReadWholeFile(log, text);
    if (c.tabsPerLine == 0) {
      EXPECT_EQ(text, "") << c.debug;
      continue;
    }
    ASSERT_FALSE(text.empty()) << c.debug;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), c.tabsPerLine) << c.debug << line;
  }
}

}  // namespace
