// The open devices behind ETS2's commands: edit opens the device hidden,
// ending the editor saves its BLOB into ETS2's project and frees it, create
// replaces an open instance, the auto-save copy and its restore, and the end
// of the program after a language change. The stand-in runs in this process;
// the test's thread is the GUI thread.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include "AtomicFile.h"
#include "BusyCursor.h"
#include "CommandDriver.h"
#include "CopyWithAChange.h"
#include "Cp1252.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "DialogKit.h"
#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "EtsRecordConventions.h"
#include "Exception.h"
#include "HolderLock.h"
#include "HostMessages.h"
#include "MessageQueue.h"
#include "OpenDevices.h"
#include "PipeRelease.h"
#include "ProgramFixture.h"
#include "QuietFrame.h"
#include "RecordingFormVerw.h"
#include "ScriptedDialogHost.h"
#include "Spredit.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "Window.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using ets2sim::test::TempDir;

class OpenDevicesTest : public ProgramFixture {
 protected:
  TDeviceInstanzQor* current() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
  std::string autoSaveCopy(std::int32_t deviceId = kDemoDeviceId) {
    std::string text;
    platform::tryReadWholeFile(dir.path() + "/Qor/AutoSave/" + std::to_string(deviceId) + "_1_Demo-Projekt.qvs", text);
    return text;
  }
};

TEST_F(OpenDevicesTest, EditThenEndSavesTheBlobAndTheNextEditOpensTheSameRecords) {
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(devices->DevInstMap().size(), 1u);
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const std::size_t records = current()->RecordLines().size();
  const std::string before = blob();

  dm.FindAction("ABeenden")->Execute();
  const CommandOutcome outcome = finish(answer);
  EXPECT_EQ(outcome.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(outcome.result, 1);
  EXPECT_FALSE(main->Visible());
  EXPECT_TRUE(devices->DevInstMap().empty());
  EXPECT_EQ(devices->AktDevInst, nullptr);
  EXPECT_NE(blob(), before);
  EXPECT_EQ(autoSaveCopy(), blob());
  EXPECT_TRUE(main->TimerTimeoutClose().Enabled());

  auto again = startEdit(kDemoDeviceId);
  ASSERT_NE(current(), nullptr);
  const std::string saved = blob();
  EXPECT_EQ(current()->RecordLines().size(), records);
  for (const AnsiString& line : current()->RecordLines()) EXPECT_NE(saved.find(line), std::string::npos) << line;
  EXPECT_NE(saved.find("Jalousie"), std::string::npos);
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(again).result, 1);
}

TEST_F(OpenDevicesTest, DiscardAnswersZeroWritesNothingAndEndsTheProgram) {
  auto answer = startEdit(kDemoDeviceId);
  const std::string stored = blob();
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  main->ApplCloseOrHide(true, true);
  EXPECT_EQ(finish(answer).result, 0);
  EXPECT_EQ(blob(), stored);
  EXPECT_TRUE(main->Closed());
}

TEST_F(OpenDevicesTest, AfterALanguageChangeEndingTheEditorSavesAndEndsTheProgram) {
  auto answer = startEdit(kDemoDeviceId);
  dm.LanguageDialog = [](const RecDlgDprache&) { return true; };
  dm.FindAction("ASprache")->Execute();
  EXPECT_FALSE(main->Closed()) << "the new language waits for the end of editing";
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  dm.FindAction("ABeenden")->Execute();
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_NE(blob().find("Jalousie"), std::string::npos);
  EXPECT_TRUE(main->Closed());
}

TEST_F(OpenDevicesTest, CreatingAnOpenDeviceReplacesItsInstance) {
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const auto withKey = current()->RecordLines();
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
  ASSERT_TRUE(devices->CreateDevice(record));
  ASSERT_EQ(devices->DevInstMap().size(), 1u);
  EXPECT_EQ(devices->DevInstMap().begin()->second.get(), devices->AktDevInst);
  // The new default device is what ETS2 holds now, without the old instance's key.
  EXPECT_NE(current()->RecordLines(), withKey);
  const std::string created = blob();
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  ASSERT_TRUE(devices->AktDevInst->WriteBlob());
  EXPECT_EQ(blob(), created);
}

TEST_F(OpenDevicesTest, DeleteFreesTheOpenDeviceOnly) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  devices->DeleteDevice(kDemoDeviceId + 1000);
  EXPECT_EQ(devices->DevInstMap().size(), 1u);
  EXPECT_NE(devices->AktDevInst, nullptr);
  devices->DeleteDevice(kDemoDeviceId);
  EXPECT_TRUE(devices->DevInstMap().empty());
  EXPECT_EQ(devices->AktDevInst, nullptr);
}

TEST_F(OpenDevicesTest, SaveToFileTargets) {
  EXPECT_FALSE(devices->SaveToFile("0"));  // no device: nothing, and no box
  EXPECT_TRUE(prompt.requests().empty());
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  const std::string stored = blob();
  struct Case {
    AnsiString name;
    std::string file;
  };
  const std::string explicitFile = dir.path() + "/neu/unter/00";
  for (const Case& c :
       {Case{"", dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"},
        Case{"0", dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs"}, Case{explicitFile, explicitFile}}) {
    std::filesystem::remove_all(dir.path() + "/Qor");
    ASSERT_TRUE(devices->SaveToFile(c.name)) << c.name;
    std::string text;
    ASSERT_TRUE(platform::tryReadWholeFile(c.file, text)) << c.name;
    EXPECT_EQ(text, stored) << c.name;
  }
  // A folder that cannot be made: the box and false, no file.
  platform::writeFileAtomically(dir.path() + "/datei", "x");
  EXPECT_FALSE(devices->SaveToFile(dir.path() + "/datei/x.qvs"));
  ASSERT_FALSE(prompt.requests().empty());
  EXPECT_EQ(prompt.requests().back().text, "Fehler beim Schreiben der Datei.\n" + dir.path() + "/datei/x.qvs");
}

// A model whose records form no one tree under the device is saved nowhere:
// not into ETS2, not into the auto-save copy, not into a file of its own.
TEST_F(OpenDevicesTest, RecordsOfNoOneDeviceAreSavedNowhere) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  const std::string stored = blob(), file = dir.path() + "/export.qvp";
  ASSERT_TRUE(devices->SaveToFile("0"));
  const std::string copy = autoSaveCopy();
  ASSERT_FALSE(copy.empty());
  // A record under a parent the device does not hold, as the host makes it for whoever asks.
  const int system = current()->GetDevice()->GetSystemHandle();
  ASSERT_NE(current()->GetDatenSatz(system, 999, 60000), nullptr);

  EXPECT_FALSE(devices->SaveToFile(file));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(devices->SaveToFile("0"));
  EXPECT_EQ(autoSaveCopy(), copy);
  EXPECT_FALSE(current()->WriteBlob());
  EXPECT_EQ(blob(), stored);
}

// ETS2's link that the model cannot make (a group address it does not
// know) is answered 0 and writes nothing into ETS2.
TEST_F(OpenDevicesTest, ALinkTheModelCannotMakeWritesNothing) {
  // Object 81 in use.
  standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
    ets2sim::test::setParameter(db, kDemoDeviceId, "Allgemeine Objekte", 1);
    return 0;
  });
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  // ETS2 keeps the links itself: the model makes the link as the command tells it.
  main->CdiLinkObjToSubGroup = true;
  const std::string stored = blob();
  const std::size_t from = standIn->requestCodes().size();
  prompt.push(platform::Answer::Ok);
  EXPECT_EQ(devices->LinkObjToSubGroup(kDemoDeviceId, 81, 999999), 0);
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<long>(from), codes.end(), FKT_ClBlobWrite), 0);
  EXPECT_EQ(blob(), stored);
  ASSERT_FALSE(prompt.requests().empty());
  EXPECT_EQ(prompt.requests().back().text, "Group Address not found.\nAbort function");
}

// Minutes from the settings beyond what the timer takes in ms (71583 wraps
// into 12.7 s in 32 bits) give the timer's longest interval.
TEST_F(OpenDevicesTest, AnAutoSaveIntervalBeyondTheTimersIsHeldToItsLongest) {
  platform::writeFileAtomically(dm.IniFile, "[Options]\nAutoSave=1\nAutoSaveMinuten=71583\n");
  start(ets2sim::demoProject());
  ASSERT_EQ(dm.AutoSaveMinuten, 71583);
  auto answer = startEdit(kDemoDeviceId);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());
  EXPECT_EQ(dm.TimerAutoSave.Interval(), std::numeric_limits<int>::max());
  clock.advance(3600 * 1000);
  timers.FireDue();
  EXPECT_TRUE(autoSaveCopy().empty()) << "not within the first hour";
  clock.advance(std::numeric_limits<int>::max() - 3600 * 1000);
  timers.FireDue();
  EXPECT_FALSE(autoSaveCopy().empty());
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
}

// A BLOB without its device root opens no editor: the edit answers 0 after
// its box, and no save road writes the empty model, neither into ETS2 nor
// over the auto-save copy, the device's last good data.
TEST_F(OpenDevicesTest, ABlobWithoutItsDeviceOpensNoEditorAndKeepsTheCopy) {
  ASSERT_EQ(command({"create", std::to_string(kDemoDeviceId)}).result, 1);
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  ASSERT_TRUE(devices->SaveToFile("0"));
  const std::string copy = autoSaveCopy();
  devices->DeleteDevice(kDemoDeviceId);
  const std::string good = blob();
  const std::string empty = good.substr(0, good.find("<DB>\r\n") + 6) + good.substr(good.find("</DB>"));
  standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
    db.device(kDemoDeviceId)->blob = empty;
    return 0;
  });
  const CommandOutcome edit = command({"params", std::to_string(kDemoDeviceId)});
  EXPECT_EQ(edit.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(edit.result, 0);
  EXPECT_FALSE(main->Visible());
  ASSERT_FALSE(prompt.requests().empty());
  EXPECT_EQ(prompt.requests().back().text, "Fehler beim Lesen der Datei:\n<DB> enth\xE4lt kein Ger\xE4t.");
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
  EXPECT_FALSE(devices->SaveToFile("0"));
  EXPECT_EQ(autoSaveCopy(), copy);
  EXPECT_EQ(blob(), empty);
}

TEST_F(OpenDevicesTest, AutoSaveTimerWritesTheCopyWhileTheEditorIsOpen) {
  dm.AutoSave = true;
  dm.AutoSaveMinuten = 10;
  auto answer = startEdit(kDemoDeviceId);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  TMemoryStream expected;
  current()->CopyStrukturDatenToDB(nullptr, &expected);
  EXPECT_TRUE(autoSaveCopy().empty());
  clock.advance(10 * 60000);
  timers.FireDue();
  EXPECT_EQ(autoSaveCopy(), expected.str());
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
}

// The auto-save copy cannot be written (its folder is a file, which stops
// root as well): one box names the copy and why, once an edit, and again
// only after a write that succeeded; the edit goes on and its end answers ETS2.
TEST_F(OpenDevicesTest, ACopyThatCannotBeWrittenIsToldOnceAnEditAndAgainAfterAWrite) {
  dm.AutoSave = true;
  dm.AutoSaveMinuten = 10;
  const std::string folder = dir.path() + "/Qor/AutoSave";
  const std::string copy = folder + "/1_1_Demo-Projekt.qvs";
  const auto folderIsAFile = [&] {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(dir.path() + "/Qor");
    platform::writeFileAtomically(folder, "kein Ordner");
  };
  const AnsiString told = "Fehler beim Schreiben der Datei.\n" + copy +
                          platform::utf8ToCp1252(
                              "\nGrund: An der Stelle des Ordners steht eine Datei.\nBis die automatische Sicherung "
                              "wieder geschrieben werden kann, geht bei einem Absturz verloren, was seit der letzten "
                              "Sicherung geändert wurde.");
  const auto boxes = [&] {
    std::vector<platform::PromptRequest> seen;
    for (const auto& r : prompt.requests())
      if (r.text.find(copy) != AnsiString::npos) seen.push_back(r);
    return seen;
  };
  const auto tick = [&] {
    clock.advance(10 * 60000);
    timers.FireDue();
  };
  folderIsAFile();
  std::future<CommandOutcome> answer;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::size_t told;  // boxes so far
  };
  const Step steps[] = {
      {"the open", [&] { answer = startEdit(kDemoDeviceId); }, 0},
      {"the first tick: the lock file cannot be made", tick, 1},
      {"the next tick", tick, 1},
      {"the folder mended: the copy is written",
       [&] {
         std::filesystem::remove(folder);
         tick();
         EXPECT_FALSE(autoSaveCopy().empty());
       },
       1},
      {"the folder a file again: the writer's copy cannot be written",
       [&] {
         folderIsAFile();
         tick();
       },
       2},
      {"the next tick", tick, 2},
      {"the end, which saves the copy too",
       [&] {
         main->ApplCloseOrHide(false, false);
         EXPECT_EQ(finish(answer).result, 1);
       },
       2},
      {"the next edit's open", [&] { answer = startEdit(kDemoDeviceId); }, 2},
      {"the next edit's first tick", tick, 3},
      {"its end",
       [&] {
         main->ApplCloseOrHide(false, false);
         EXPECT_EQ(finish(answer).result, 1);
       },
       3},
  };
  for (const Step& step : steps) {
    step.act();
    const auto seen = boxes();
    EXPECT_EQ(seen.size(), step.told) << step.what;
    if (seen.size() != step.told) break;
    if (seen.empty()) continue;
    EXPECT_EQ(seen.back().text, told) << step.what;
    EXPECT_EQ(seen.back().caption, "Hinweis") << step.what;
  }
  EXPECT_EQ(prompt.requests().size(), boxes().size()) << "no other box: " << prompt.requests().back().text;
  // A step that failed leaves the edit open: it ends, so that ETS2's wait for it does not hold the test.
  if (main->Visible()) {
    main->ApplCloseOrHide(false, false);
    finish(answer);
  }
}

}  // namespace

namespace {

const AnsiString kEtsCheckCaption = platform::utf8ToCp1252("Ets-Datenbank überprüfen.");
// The mark of the demo device of the demo project among the devices not closed.
const AnsiString kMark = "1_1_Demo-Projekt";

class RecoveryTest : public OpenDevicesTest {
 protected:
  AnsiString notClosed() {
    AnsiString text;
    TMyRegistry().ReadString(dm.IniFile, "Options", "NotClosed", "", text);
    return text;
  }
  void setNotClosed(const AnsiString& text) { TMyRegistry().WriteString(dm.IniFile, "Options", "NotClosed", text); }
  void changeCopy() { ASSERT_TRUE(qoredit::test::giveTheCopyAChange(dir.path() + "/Qor/AutoSave/" + kMark + ".qvs")); }
};

// The copy is loaded as an import with its group addresses: the check dialog
// settles an address the project lacks, the windows hold still meanwhile and
// follow the new model, and ETS2's objects are checked afterwards.
TEST_F(RecoveryTest, RestoreImportsTheCopyWithItsGroupAddressesWhileTheWindowsHoldStill) {
  qoredit::test::ScriptedDialogHost host;
  qoredit::DialogHostScope hostScope{host};
  qoredit::test::RecordingFormVerw windows[2];
  for (auto& w : windows)
    platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_CREATED, 0, reinterpret_cast<platform::LParam>(&w));
  platform::sendMessage(main->handle(), hostmsg::WM_USER_FORMVERW_ACTIVATED, 0,
                        reinterpret_cast<platform::LParam>(&windows[1]));
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  TEtsObjekt* object = nullptr;
  for (const auto& [handle, o] : current()->Objects()) {
    if (!object) object = dynamic_cast<TEtsObjekt*>(o.get());
  }
  ASSERT_NE(object, nullptr);
  const int number = object->GetObjektNummer();
  ASSERT_TRUE(current()->LinkToSubGroup(1003, object->GetHandle(), true));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  ASSERT_TRUE(devices->SaveToFile("0"));
  const std::string copy = autoSaveCopy();
  const std::string copyFile = current()->GetAutoSaveFile();
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkDimmen);
  object->DeleteSubGroupLink(1003);
  current()->WriteObject(*object);
  const auto edited = current()->RecordLines();
  for (auto& w : windows) w.take();

  // Restores the copy with the answer to the question; the boxes it showed.
  const auto restore = [&](platform::Answer answer) {
    const std::size_t shown = prompt.requests().size();
    prompt.push(answer);
    devices->RestoreSaveCopy();
    const auto all = prompt.requests();
    return std::vector<platform::PromptRequest>(all.begin() + static_cast<long>(shown), all.end());
  };
  // Every window on the device lets go of its nodes before the restore frees the objects.
  const std::vector<std::string> heldStill[2] = {
      {"drop", "begin", "unsorted", "clear", "abgleich", "end", "sorted"},
      {"drop", "begin", "unsorted", "drop", "clear", "resync", "refresh 1,0", "end", "sorted"}};

  // Declined: nothing imported, the timer runs again.
  EXPECT_EQ(restore(platform::Answer::No).size(), 1u);
  EXPECT_EQ(current()->RecordLines(), edited);
  EXPECT_TRUE(windows[1].take().empty());
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());

  // A copy whose address the project lacks: the check dialog, cancelled, fails the import.
  std::string other = copy;
  const std::size_t at = other.find(",1003,1,");
  ASSERT_NE(at, std::string::npos);
  platform::writeFileAtomically(copyFile, other.replace(at, 8, ",1003,7,"));
  auto boxes = restore(platform::Answer::Yes);
  EXPECT_EQ(host.shownCheck, 1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, Spredit::Text(9133));
  EXPECT_EQ(boxes[1].caption, "Import");
  EXPECT_EQ(boxes[1].icon, platform::Icon::Warning);
  EXPECT_EQ(boxes[2].caption, kEtsCheckCaption);
  EXPECT_EQ(current()->RecordLines(), edited);
  EXPECT_EQ(windows[0].take(), heldStill[0]);
  EXPECT_EQ(windows[1].take(), heldStill[1]);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());

  // The copy as saved: the key and the object's link come back.
  platform::writeFileAtomically(copyFile, copy);
  boxes = restore(platform::Answer::Yes);
  EXPECT_EQ(host.shownCheck, 1);
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[1].text, "Import beendet");
  EXPECT_EQ(boxes[1].icon, platform::Icon::None);
  EXPECT_EQ(boxes[2].caption, kEtsCheckCaption);
  EXPECT_NE(current()->RecordLines(), edited);
  ASSERT_NE(current()->GetObjectFromObjectNr(number), nullptr);
  EXPECT_EQ(current()->GetObjectFromObjectNr(number)->GetSubGroupLinks(),
            (std::vector<TObjektBasis::RecGrpAdrId>{{1003, 1}}));
  EXPECT_EQ(windows[0].take(), heldStill[0]);
  EXPECT_EQ(windows[1].take(), heldStill[1]);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());

  // Not restoring at the recovery question checks ETS2's objects all the same.
  setNotClosed(kMark);
  const std::size_t shown = prompt.requests().size();
  prompt.push(platform::Answer::No);
  devices->RecoveryCheck(true, kDemoDeviceId);
  ASSERT_EQ(prompt.requests().size() - shown, 2u);
  EXPECT_EQ(prompt.requests().back().caption, kEtsCheckCaption);
}

// ETS2's next command may come as soon as ETS2 has the edit's answer (a second edit of the device, say):
// by then the ended edit's mark is gone, or that edit would be offered its own copy.
// ETS2 hears of the end last: when the frame hides, the edit's mark is gone
// already and ETS2 still waits; then its answer comes.
TEST_F(RecoveryTest, EtsHearsThatTheEditEndedOnlyAfterItsMarkIsGoneAndTheFrameHid) {
  struct Frame : qoredit::test::QuietFrame {
    std::function<void()> hidden;
    void hideMain() override {
      if (hidden) hidden();
    }
  } frame;
  main->SetView(&frame);
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_EQ(notClosed(), kMark);
  std::optional<AnsiString> marksAtTheHide;
  bool answeredAtTheHide = false;
  frame.hidden = [&] {
    marksAtTheHide = notClosed();
    answeredAtTheHide = answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  dm.FindAction("ABeenden")->Execute();
  EXPECT_EQ(finish(answer).result, 1);
  main->SetView(nullptr);
  ASSERT_TRUE(marksAtTheHide.has_value()) << "the frame hid";
  EXPECT_EQ(*marksAtTheHide, "");
  EXPECT_FALSE(answeredAtTheHide) << "ETS2 had its answer before the frame hid";
}

TEST_F(RecoveryTest, ListOfDevicesNotClosed) {
  struct Case {
    AnsiString before;
    bool opening;
    AnsiString after;
    std::size_t prompts;
  };
  // Marks of other devices of the project, numbered from..to.
  const auto marks = [](int from, int to) {
    AnsiString text;
    for (int n = from; n <= to; ++n) text += (text.empty() ? "" : ",") + std::to_string(n) + "_1_Demo-Projekt";
    return text;
  };
  // The device has a copy to offer.
  std::filesystem::create_directories(dir.path() + "/Qor/AutoSave");
  platform::writeFileAtomically(dir.path() + "/Qor/AutoSave/" + kMark + ".qvs", "copy");
  for (const Case& c : {
           Case{"", true, kMark, 0},
           Case{marks(2, 17), true, marks(3, 17) + "," + kMark, 0},
           // The device open now stays listed when the list is trimmed.
           Case{kMark + "," + marks(3, 17), true, kMark + "," + marks(4, 17), 1},
           Case{marks(3, 3) + "," + kMark + "," + marks(7, 7), false, marks(3, 3) + "," + marks(7, 7), 0},
           Case{marks(3, 3) + "," + marks(7, 7), false, marks(3, 3) + "," + marks(7, 7), 0},
           // Another project's device of the same id keeps its mark.
           Case{"1_2_Anderes", true, "1_2_Anderes," + kMark, 0},
           Case{"1_2_Anderes," + kMark, false, "1_2_Anderes", 0},
       }) {
    setNotClosed(c.before);
    const std::size_t shown = prompt.requests().size();
    prompt.push(platform::Answer::No);
    devices->RecoveryCheck(c.opening, kDemoDeviceId);
    EXPECT_EQ(notClosed(), c.after) << c.before;
    EXPECT_EQ(prompt.requests().size() - shown, c.prompts) << c.before;
  }
}

TEST_F(RecoveryTest, DecliningTheCopyChecksTheOpenDeviceAgainstEts) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  ASSERT_TRUE(devices->SaveToFile("0"));
  ASSERT_NO_FATAL_FAILURE(changeCopy());
  setNotClosed(kMark);
  prompt.push(platform::Answer::No);
  devices->RecoveryCheck(true, kDemoDeviceId);
  const auto requests = prompt.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].caption, "Best\xE4tigen");
  EXPECT_EQ(requests[1].caption,
            "Ets-Datenbank \xFC"
            "berpr\xFC"
            "fen.");
  EXPECT_EQ(notClosed(), kMark);
}

// Something at the copy's name that is no plain file (a pipe, a device, a socket) is named at the open with why it
// cannot be read, as a copy too large is, and offers nothing; ETS2's objects are checked as without a copy, and the
// thing stays as it was. A link to nothing is no copy: only the check.
TEST_F(RecoveryTest, ACopyThatIsNoPlainFileIsNamedAtTheOpenAndLeftAsItIs) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  const std::string copy = current()->GetAutoSaveFile();
  std::filesystem::create_directories(std::filesystem::path(copy).parent_path());
  const AnsiString refused = "Die Datei \"" + copy + "\" kann nicht gelesen werden.\n" +
                             platform::utf8ToCp1252("Grund: An der Stelle der Datei steht keine gewöhnliche Datei.");
  const struct {
    const char* what;
    std::function<bool()> make;
    bool named;
  } cases[] = {
      {"a named pipe", [&] { return ::mkfifo(copy.c_str(), 0600) == 0; }, true},
      {"a device", [&] { return ::symlink("/dev/null", copy.c_str()) == 0; }, true},
      {"a socket",
       [&] {
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         if (copy.size() >= sizeof address.sun_path) return false;
         copy.copy(address.sun_path, copy.size());
         const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
         ::close(socket);
         return bound;
       },
       true},
      {"a link to nothing", [&] { return ::symlink((copy + ".weg").c_str(), copy.c_str()) == 0; }, false},
  };
  platform::test::PipeRelease release(etsbridge::test::kPatience);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(copy);
    ASSERT_TRUE(c.make()) << copy;
    release.watch(copy);
    struct stat before {};
    ASSERT_EQ(::lstat(copy.c_str(), &before), 0);
    setNotClosed(kMark);
    const std::size_t shown = prompt.requests().size();
    devices->RecoveryCheck(true, kDemoDeviceId);
    const auto requests = prompt.requests();
    ASSERT_EQ(requests.size(), shown + (c.named ? 2 : 1));
    if (c.named) {
      EXPECT_EQ(platform::cp1252ToUtf8(requests[shown].text), platform::cp1252ToUtf8(refused));
      EXPECT_EQ(requests[shown].caption, Spredit::Text(Spredit::Wiederherstellen));
    }
    EXPECT_EQ(requests.back().caption, kEtsCheckCaption) << "then ETS2's objects are checked";
    struct stat after {};
    ASSERT_EQ(::lstat(copy.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode, before.st_mode) << "left as it was";
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  std::filesystem::remove(copy);
  EXPECT_FALSE(release.released()) << "the open waited in a pipe";
}

TEST_F(RecoveryTest, ADeviceDeletedInEtsLeavesTheListSoItsIdIsNotOfferedTheOldCopy) {
  // The editor of device 1 never ended: the program went while editing.
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  ASSERT_TRUE(devices->SaveToFile("0"));
  devices->DeleteDevice(kDemoDeviceId);
  main->HideMain();
  setNotClosed("5_1_Demo-Projekt," + kMark + ",9_1_Demo-Projekt");

  EXPECT_EQ(command({"delete", std::to_string(kDemoDeviceId)}).result, 0);
  EXPECT_EQ(notClosed(), "5_1_Demo-Projekt,9_1_Demo-Projekt");

  const std::size_t shown = prompt.requests().size();
  auto answer = startEdit(kDemoDeviceId);
  EXPECT_EQ(prompt.requests().size(), shown) << "no recovery question: " << prompt.requests().back().text;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
}

// ETS2 deletes a device this run of the program never opened (its project
// is no longer ETS2's to tell): the mark goes, and with it the copy, so a
// later device of that id is offered nothing. Other devices keep theirs.
TEST_F(RecoveryTest, ADeviceDeletedInEtsThatThisRunNeverOpenedLeavesTheListWithItsCopy) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  std::filesystem::create_directories(copies);
  platform::writeFileAtomically(copies + kMark + ".qvs", "copy of 1");
  platform::writeFileAtomically(copies + "5_1_Demo-Projekt.qvs", "copy of 5");
  setNotClosed("5_1_Demo-Projekt," + kMark);
  standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
    std::erase_if(db.devices, [](const ets2sim::Device& d) { return d.id == kDemoDeviceId; });
    return 0;
  });
  EXPECT_EQ(command({"delete", std::to_string(kDemoDeviceId)}).result, 0);
  EXPECT_EQ(notClosed(), "5_1_Demo-Projekt");
  EXPECT_FALSE(std::filesystem::exists(copies + kMark + ".qvs"));
  EXPECT_TRUE(std::filesystem::exists(copies + "5_1_Demo-Projekt.qvs"));
}

// Another program edits the device now (it holds the mark's lock): its mark
// is no crash, so nothing is asked; this program neither takes it off nor
// writes over that program's copy. Once that program is gone, its mark is
// a dead editor's and is offered.
TEST_F(RecoveryTest, AnotherProgramsLiveEditIsNeitherOfferedNorTakenOff) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  std::filesystem::create_directories(copies);
  platform::writeFileAtomically(copies + kMark + ".qvs", "the other program's copy");
  setNotClosed(kMark);
  auto other = platform::HolderLock::tryTake(copies + kMark + ".lock");
  ASSERT_TRUE(other);

  const std::size_t shown = prompt.requests().size();
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(prompt.requests().size(), shown) << prompt.requests().back().text;
  EXPECT_FALSE(devices->SaveToFile("0"));
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), kMark);
  EXPECT_EQ(platform::readWholeFile(copies + kMark + ".qvs"), "the other program's copy");

  other.reset();
  prompt.push(platform::Answer::No);
  auto again = startEdit(kDemoDeviceId);
  ASSERT_GT(prompt.requests().size(), shown);
  EXPECT_EQ(prompt.requests()[shown].text.rfind(Spredit::Text(9024), 0), 0u) << prompt.requests()[shown].text;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(again).result, 1);
  EXPECT_EQ(notClosed(), "");
}

// The other program ends its edit while this one edits on: this edit's
// next auto-save takes the mark and the copy, so a crash of it is offered.
TEST_F(RecoveryTest, TheEditThatGoesOnAfterAnotherProgramsEndTakesTheMark) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  std::filesystem::create_directories(copies);
  setNotClosed(kMark);
  auto other = platform::HolderLock::tryTake(copies + kMark + ".lock");
  ASSERT_TRUE(other);
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_NE(current(), nullptr);
  EXPECT_FALSE(devices->SaveToFile("0"));

  // The other program's end.
  other.reset();
  setNotClosed("");
  EXPECT_TRUE(devices->SaveToFile("0"));
  EXPECT_EQ(notClosed(), kMark);
  EXPECT_TRUE(std::filesystem::exists(copies + kMark + ".qvs"));
  EXPECT_TRUE(platform::HolderLock::isHeld(copies + kMark + ".lock")) << "a live edit's mark";
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), "");
  EXPECT_FALSE(platform::HolderLock::isHeld(copies + kMark + ".lock"));
}

// The other program, the copy's writer, ends its edit while this one edits
// on: within a second, not at the next auto-save ten minutes on, this edit
// is the writer and its copy holds its work.
TEST_F(RecoveryTest, TheEditThatGoesOnTakesTheCopyOverWithinASecondOfTheWritersEnd) {
  dm.AutoSave = true;
  dm.AutoSaveMinuten = 10;
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  std::filesystem::create_directories(copies);
  platform::writeFileAtomically(copies + kMark + ".qvs", "the other program's copy");
  setNotClosed(kMark);
  auto other = platform::HolderLock::tryTake(copies + kMark + ".lock");
  ASSERT_TRUE(other);
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_NE(current(), nullptr);
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  TMemoryStream work;
  current()->CopyStrukturDatenToDB(nullptr, &work);
  const auto second = [&] {
    clock.advance(TDM::kCopyWriterWatchMs);
    timers.FireDue();
  };
  second();
  EXPECT_EQ(autoSaveCopy(), "the other program's copy") << "the writer edits";

  // The other program's end takes the mark off; this edit's mark is listed again with its copy.
  other.reset();
  setNotClosed("");
  second();
  EXPECT_EQ(autoSaveCopy(), work.str());
  EXPECT_EQ(notClosed(), kMark);
  EXPECT_TRUE(platform::HolderLock::isHeld(copies + kMark + ".lock")) << "this edit is the writer";
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), "");
}

// This program's edit ends while another program edits the device on: the
// mark stays for that edit, so a crash of it is offered at the next open;
// the copy's lock goes to whoever edits on. Once no other program edits it,
// the next open offers the copy.
TEST_F(RecoveryTest, AnEditEndedWhileAnotherProgramEditsOnLeavesTheMarkForThatEdit) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_EQ(notClosed(), kMark);
  const std::string ownLock = copies + kMark + ".lock." + std::to_string(::getpid());
  EXPECT_TRUE(platform::HolderLock::isHeld(ownLock)) << "this program's edit";
  auto other = platform::HolderLock::tryTake(copies + kMark + ".lock.1");
  ASSERT_TRUE(other);

  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  ASSERT_EQ(notClosed(), kMark) << "the other program's edit is still marked";
  EXPECT_FALSE(platform::HolderLock::isHeld(copies + kMark + ".lock")) << "free for the edit that goes on";
  EXPECT_FALSE(std::filesystem::exists(ownLock));
  EXPECT_TRUE(std::filesystem::exists(copies + kMark + ".qvs"));

  // The other program went without ending its edit, after its copy had taken a change.
  other.reset();
  ASSERT_NO_FATAL_FAILURE(changeCopy());
  const std::size_t shown = prompt.requests().size();
  prompt.push(platform::Answer::No);
  auto again = startEdit(kDemoDeviceId);
  const auto asked = prompt.requests();
  EXPECT_TRUE(asked.size() > shown && asked[shown].text.rfind(Spredit::Text(9024), 0) == 0) << "the crash is offered";
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(again).result, 1);
  EXPECT_EQ(notClosed(), "");
}

// Another program edits the device, holding the copy's lock or only its own
// edit lock (its edit went on after a third program's end): either way this
// program asks nothing at the open, leaves the mark at its end, with or
// without save, and ETS2's delete leaves the mark and the copy.
TEST_F(RecoveryTest, AnotherProgramsEditLockIsALiveEditAsTheCopysLockIs) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  std::filesystem::create_directories(copies);
  for (const char* held : {".lock", ".lock.1"}) {
    for (const bool saved : {true, false}) {
      SCOPED_TRACE(std::string(held) + (saved ? " saved" : " not saved"));
      platform::writeFileAtomically(copies + kMark + ".qvs", "the other program's copy");
      setNotClosed(kMark);
      auto other = platform::HolderLock::tryTake(copies + kMark + held);
      ASSERT_TRUE(other);
      const std::size_t shown = prompt.requests().size();
      ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
      EXPECT_EQ(prompt.requests().size(), shown) << prompt.requests().back().text;
      EXPECT_EQ(notClosed(), kMark);
      // A copy without its writer goes to the first edit that saves it.
      EXPECT_EQ(devices->SaveToFile("0"), std::string(held) == ".lock.1");
      devices->EditEnded(kDemoDeviceId, saved);
      devices->DeleteDevice(kDemoDeviceId);
      main->HideMain();
      EXPECT_EQ(notClosed(), kMark);
      EXPECT_EQ(command({"delete", std::to_string(kDemoDeviceId)}).result, 0);
      EXPECT_EQ(notClosed(), kMark);
      EXPECT_TRUE(std::filesystem::exists(copies + kMark + ".qvs"));
      EXPECT_FALSE(std::filesystem::exists(copies + kMark + ".lock." + std::to_string(::getpid())));
    }
  }
}

// Lock files that killed programs left block nothing: the mark of a dead
// editor is offered, the edit locks of programs gone are removed, and the
// end of the edit leaves no lock file of its own.
TEST_F(RecoveryTest, LockFilesOfKilledProgramsBlockNothingAndGo) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  std::filesystem::create_directories(copies);
  platform::writeFileAtomically(copies + kMark + ".qvs", "copy");
  // Beyond any process id the system gives: a program gone.
  const std::string gone = copies + kMark + ".lock.4194305";
  // A file named after a process that lives but does not hold it: it may be taking its lock just now.
  const std::string living = copies + kMark + ".lock." + std::to_string(::getppid());
  for (const std::string& file : {copies + kMark + ".lock", gone, living}) platform::writeFileAtomically(file, "");
  setNotClosed(kMark);

  const std::size_t shown = prompt.requests().size();
  prompt.push(platform::Answer::No);
  auto answer = startEdit(kDemoDeviceId);
  const auto asked = prompt.requests();
  EXPECT_TRUE(asked.size() > shown && asked[shown].text.rfind(Spredit::Text(9024), 0) == 0)
      << "the dead editor's mark is offered";
  EXPECT_FALSE(std::filesystem::exists(gone));
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), "");
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(copies)) left.push_back(entry.path().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{living, copies + kMark + ".qvs"}));
}

// Answers as the test's script; the first box whose text starts as told
// first ends the edit, as the desktop's close does while a box waits for its answer.
class EndingPrompt : public platform::IUserPrompt {
 public:
  EndingPrompt(platform::ScriptedPrompt& script, AnsiString start, std::function<void()> end)
      : script_(script), start_(std::move(start)), end_(std::move(end)) {}
  platform::Answer ask(const platform::PromptRequest& request) override {
    if (end_ && request.text.rfind(start_, 0) == 0) std::exchange(end_, nullptr)();
    return script_.ask(request);
  }

 private:
  platform::ScriptedPrompt& script_;
  AnsiString start_;
  std::function<void()> end_;
};

// The edit ends while its open still offers a crash's copy (the question is
// up, or the restore's own question): the offer has no answer, so nothing is
// restored, nothing is written over the copy, the mark stays and the editor
// does not show. The next open offers the copy again.
TEST_F(RecoveryTest, AnEditThatEndsWhileItsCopyIsOfferedLeavesTheOfferToTheNextOpen) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  // A crash's copy with a key that ETS2 does not hold.
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  ASSERT_TRUE(devices->SaveToFile("0"));
  const std::string crash = autoSaveCopy();
  devices->DeleteDevice(kDemoDeviceId);
  const std::string stored = blob();
  const AnsiString restoreQuestion = Spredit::Text(Spredit::LetzteDatensicherung);
  const struct {
    AnsiString box;  // the box up when the edit ends
    std::vector<platform::Answer> answers;
  } cases[] = {
      {Spredit::Text(9024), {platform::Answer::Yes}},
      {Spredit::Text(9024), {platform::Answer::No}},
      {restoreQuestion, {platform::Answer::Yes, platform::Answer::Yes}},
      {restoreQuestion, {platform::Answer::Yes, platform::Answer::No}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box.substr(0, 20) + (c.answers.back() == platform::Answer::Yes ? " Yes" : " No"));
    // The program that wrote the copy was killed: its lock file stayed behind.
    platform::writeFileAtomically(copies + kMark + ".qvs", crash);
    platform::writeFileAtomically(copies + kMark + ".lock", "");
    setNotClosed(kMark);
    for (const platform::Answer answer : c.answers) prompt.push(answer);
    const std::size_t shown = prompt.requests().size();
    EndingPrompt ending(prompt, c.box, [this] {
      platform::postMessage(main->handle(), hostmsg::WM_CLOSE, 0, 0);
      platform::MessageQueue::current().processMessages();
    });
    const platform::PromptScope scope(ending);
    const CommandOutcome edit = command({"params", std::to_string(kDemoDeviceId)});
    EXPECT_EQ(edit.status, CommandOutcome::Status::Returned);
    EXPECT_EQ(edit.result, 1);
    const auto boxes = prompt.requests();
    ASSERT_EQ(boxes.size() - shown, c.answers.size());
    EXPECT_EQ(boxes.back().text.rfind(c.box, 0), 0u) << boxes.back().text;
    EXPECT_EQ(notClosed(), kMark);
    EXPECT_EQ(autoSaveCopy(), crash);
    EXPECT_TRUE(std::filesystem::exists(copies + kMark + ".lock"));
    EXPECT_FALSE(platform::HolderLock::isHeld(copies + kMark + ".lock"));
    EXPECT_FALSE(main->Visible());
    EXPECT_TRUE(devices->DevInstMap().empty());
    EXPECT_EQ(blob(), stored) << "nothing restored";
  }

  const std::size_t shown = prompt.requests().size();
  prompt.push(platform::Answer::Yes);
  prompt.push(platform::Answer::Yes);
  auto again = startEdit(kDemoDeviceId);
  const auto asked = prompt.requests();
  ASSERT_GT(asked.size(), shown);
  // The question says when the copy was written.
  EXPECT_EQ(asked[shown].text,
            Spredit::Text(9024) + "\n\nLetzte Datensicherung:" + TDeviceInstanz::FileDateText(copies + kMark + ".qvs"));
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(again).result, 1);
  EXPECT_EQ(notClosed(), "");
  EXPECT_NE(blob().find("Jalousie"), std::string::npos) << "the copy restored";
}

// The edit ends (ETS2's close) while the check's last box is up after the copy was restored: the offer was
// answered, so the edit ends as any other, the restored data saved into ETS2, its mark and its lock file gone.
// The windows never showed: the window settings stay those of the windows shown last.
TEST_F(RecoveryTest, AnEditThatEndsUnderTheCheckAfterARestoreEndsAsAnyOther) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  ASSERT_TRUE(devices->SaveToFile("0"));
  devices->DeleteDevice(kDemoDeviceId);
  ASSERT_EQ(blob().find("Jalousie"), std::string::npos);
  // The program that wrote the copy was killed: its lock file stayed behind.
  platform::writeFileAtomically(copies + kMark + ".lock", "");
  setNotClosed(kMark);
  TMyRegistry().WriteBool(dm.IniFile, "Window", "ShowPreview", true);
  TMyRegistry().WriteInteger(dm.IniFile, "Window", "MainWidth", 600);
  prompt.push(platform::Answer::Yes);
  prompt.push(platform::Answer::Yes);
  const std::size_t shown = prompt.requests().size();
  EndingPrompt ending(prompt, Spredit::Text(Spredit::UeberpruefungBeendet), [this] {
    platform::postMessage(main->handle(), hostmsg::WM_CLOSE, 0, 0);
    platform::MessageQueue::current().processMessages();
  });
  const platform::PromptScope scope(ending);
  const CommandOutcome edit = command({"params", std::to_string(kDemoDeviceId)});
  EXPECT_EQ(edit.status, CommandOutcome::Status::Returned);
  EXPECT_EQ(edit.result, 1);
  const auto boxes = prompt.requests();
  ASSERT_EQ(boxes.size() - shown, 4u);
  EXPECT_EQ(boxes[shown + 2].text, "Import beendet");
  EXPECT_EQ(boxes.back().text, Spredit::Text(Spredit::UeberpruefungBeendet));
  EXPECT_NE(blob().find("Jalousie"), std::string::npos) << "the restored data saved into ETS2";
  EXPECT_EQ(notClosed(), "");
  EXPECT_FALSE(std::filesystem::exists(copies + kMark + ".lock"));
  EXPECT_FALSE(main->Visible());
  bool preview = false;
  TMyRegistry().ReadBool(dm.IniFile, "Window", "ShowPreview", false, preview);
  EXPECT_TRUE(preview) << "the picture shown last comes with the next edit";
  int width = 0;
  TMyRegistry().ReadInteger(dm.IniFile, "Window", "MainWidth", 0, width);
  EXPECT_EQ(width, 600);
}

// An edit that changed nothing went without ending (ETS2's close came twice at once, or it was killed): its copy
// holds exactly what ETS2 has. The next open offers nothing and asks nothing, and its end takes the mark off.
// A copy with a change is still offered.
TEST_F(RecoveryTest, ACopyOfAnEditThatChangedNothingIsNotOffered) {
  const std::string copies = dir.path() + "/Qor/AutoSave/";
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  ASSERT_TRUE(devices->SaveToFile("0"));
  const std::string unchanged = autoSaveCopy();
  ASSERT_FALSE(unchanged.empty());
  devices->DeleteDevice(kDemoDeviceId);
  main->HideMain();
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "a copy with a change" : "a copy without a change");
    platform::writeFileAtomically(copies + kMark + ".qvs", unchanged);
    if (changed) {
      ASSERT_NO_FATAL_FAILURE(changeCopy());
    }
    platform::writeFileAtomically(copies + kMark + ".lock", "");
    setNotClosed(kMark);
    const std::size_t shown = prompt.requests().size();
    if (changed) prompt.push(platform::Answer::No);
    auto answer = startEdit(kDemoDeviceId);
    const auto asked = prompt.requests();
    if (changed) {
      EXPECT_GT(asked.size(), shown);
      if (asked.size() > shown) {
        EXPECT_EQ(asked[shown].text.rfind(Spredit::Text(9024), 0), 0u) << asked[shown].text;
      }
    } else {
      EXPECT_EQ(asked.size(), shown) << "asked: " << asked.back().text;
    }
    EXPECT_TRUE(main->Visible());
    main->ApplCloseOrHide(false, false);
    EXPECT_EQ(finish(answer).result, 1);
    EXPECT_EQ(notClosed(), "");
    EXPECT_FALSE(std::filesystem::exists(copies + kMark + ".lock"));
  }
}

TEST_F(RecoveryTest, AnEditorNotEndedOffersItsCopyAndEndingTakesTheDeviceOffTheList) {
  // Edits reach the auto-save copy, then the program goes without ending the editor.
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  EXPECT_EQ(notClosed(), kMark);
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const auto edited = current()->RecordLines();
  ASSERT_TRUE(devices->SaveToFile("0"));
  devices->DeleteDevice(kDemoDeviceId);
  main->HideMain();

  const std::size_t shown = prompt.requests().size();
  prompt.push(platform::Answer::Yes);
  prompt.push(platform::Answer::Yes);
  auto answer = startEdit(kDemoDeviceId);
  const auto requests = prompt.requests();
  ASSERT_EQ(requests.size() - shown, 4u);
  EXPECT_EQ(requests[shown].text.rfind("Das Programm wurde nicht ordentlich geschlossen.\nSollen die Daten der "
                                       "letzten automatischen Sicherung wiederhergestellt werden?\n\nLetzte "
                                       "Datensicherung: ",
                                       0),
            0u)
      << requests[shown].text;
  EXPECT_EQ(requests[shown + 1].text.rfind("Letzte Datensicherung: ", 0), 0u);
  EXPECT_EQ(requests[shown + 2].text, "Import beendet");
  EXPECT_EQ(requests[shown + 3].caption, kEtsCheckCaption);
  ASSERT_NE(current(), nullptr);
  // The import numbers the chained records anew and ETS2 gives the objects new ids.
  EXPECT_EQ(recordTypes(current()->RecordLines()), recordTypes(edited));
  EXPECT_EQ(notClosed(), kMark);

  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), "");
  EXPECT_NE(blob().find("Jalousie"), std::string::npos);
}

// Two ETS2 projects share the program, each with a device 1 of its own: the
// stand-in plays the one ETS2 or the other, each with its project's name, its
// device's name and its device's data.
class TwoProjectsTest : public RecoveryTest {
 protected:
  void SetUp() override {
    RecoveryTest::SetUp();
    blobs_["Projekt A"] = blobs_["Projekt B"] = blob();
    playing_ = "Projekt A";
    play("Projekt A");
  }
  void play(const std::string& project) {
    standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      blobs_[playing_] = db.device(kDemoDeviceId)->blob;
      db.projectName = project;
      db.device(kDemoDeviceId)->name = "Raum " + project.substr(project.size() - 1);
      db.device(kDemoDeviceId)->blob = blobs_[project];
      return 0;
    });
    playing_ = project;
  }
  // The program ends without ending the editor: its instance is gone, the mark stays.
  void killed() {
    devices->DeleteDevice(kDemoDeviceId);
    main->HideMain();
  }
  std::vector<platform::PromptRequest> boxesSince(std::size_t shown) {
    const auto all = prompt.requests();
    return {all.begin() + static_cast<long>(shown), all.end()};
  }

 private:
  std::map<std::string, std::string> blobs_;
  std::string playing_;
};

TEST_F(TwoProjectsTest, AnEditorEndedInOneProjectLeavesTheOtherProjectsMarkAndCopy) {
  // Project B edits device 1, its copy is written, and the program goes.
  play("Projekt B");
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  ASSERT_TRUE(devices->SaveToFile("0"));
  killed();

  // Project A edits and ends its device 1: no question, its copy and mark are its own.
  play("Projekt A");
  std::size_t shown = prompt.requests().size();
  auto answer = startEdit(kDemoDeviceId);
  EXPECT_EQ(prompt.requests().size(), shown) << prompt.requests().back().text;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(blob().find("Jalousie"), std::string::npos);

  // Project B's next edit offers B's copy, naming the project, the device and the copy's date.
  play("Projekt B");
  shown = prompt.requests().size();
  prompt.push(platform::Answer::Yes);
  prompt.push(platform::Answer::Yes);
  answer = startEdit(kDemoDeviceId);
  const auto boxes = boxesSince(shown);
  ASSERT_GE(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text.rfind(Spredit::Text(9024), 0), 0u) << boxes[0].text;
  const AnsiString question = boxes[1].text;
  EXPECT_EQ(question.rfind("Letzte Datensicherung: ", 0), 0u) << question;
  EXPECT_NE(question.find("\nProjekt: Projekt B\nGer\xE4t: Raum B\n"), std::string::npos) << question;
  EXPECT_EQ(boxes[2].text, "Import beendet");
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_NE(blob().find("Jalousie"), std::string::npos);
  EXPECT_EQ(notClosed(), "");
}

TEST_F(TwoProjectsTest, AProjectsCrashIsNeverOfferedAnotherProjectsCopy) {
  // Project A edits and ends device 1: its copy holds the new key.
  auto answer = startEdit(kDemoDeviceId);
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);

  // Project B opens its device 1 and the program goes before any copy.
  play("Projekt B");
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  killed();

  // B's mark has no copy of B's: nothing is offered, ETS2's objects are checked.
  const std::size_t shown = prompt.requests().size();
  answer = startEdit(kDemoDeviceId);
  for (const auto& box : boxesSince(shown)) {
    EXPECT_NE(box.text.rfind(Spredit::Text(9024), 0), 0u) << box.text;
    EXPECT_NE(box.text.rfind("Datei nicht gefunden.", 0), 0u) << box.text;
  }
  EXPECT_EQ(current()->GetDeviceName(), "Raum B");
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(blob().find("Jalousie"), std::string::npos);
  play("Projekt A");
  EXPECT_NE(blob().find("Jalousie"), std::string::npos);
}

// A copy and a mark of the device id alone (as the program wrote them before
// the project was part of the name) are the device's while nothing shows a
// second project; then they take the project's name.
TEST_F(RecoveryTest, ACopyAndAMarkOfTheIdAloneAreFoundWhileTheyCanBelongToOneProjectOnly) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  ASSERT_TRUE(devices->SaveToFile("0"));
  const std::string own = current()->GetAutoSaveFile();
  const std::string plain = dir.path() + "/Qor/AutoSave/1.qvs";
  EXPECT_EQ(own, dir.path() + "/Qor/AutoSave/1_1_Demo-Projekt.qvs");
  const std::string copy = platform::readWholeFile(own);
  devices->DeleteDevice(kDemoDeviceId);
  const struct {
    const char* marks;
    const char* otherCopy;  // another file in the copies' folder
    bool offered;
    const char* marksAfter;
  } cases[] = {
      {"1", "", true, "1_1_Demo-Projekt"},
      {"5,1", "5.qvs", true, "5,1_1_Demo-Projekt"},
      {"1", "5_1_Demo-Projekt.qvs", true, "1_1_Demo-Projekt"},
      {"1,5_2_Anderes", "", false, "1,5_2_Anderes,1_1_Demo-Projekt"},
      {"1", "5_2_Anderes.qvs", false, "1,1_1_Demo-Projekt"},
      {"1", "1_1_Demo-Projekt-2.qvs", false, "1,1_1_Demo-Projekt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.marks) + " " + c.otherCopy);
    std::filesystem::remove_all(dir.path() + "/Qor/AutoSave");
    std::filesystem::create_directories(dir.path() + "/Qor/AutoSave");
    platform::writeFileAtomically(plain, copy);
    if (*c.otherCopy != '\0') platform::writeFileAtomically(dir.path() + "/Qor/AutoSave/" + c.otherCopy, "x");
    setNotClosed(c.marks);
    const std::size_t shown = prompt.requests().size();
    if (c.offered) {
      prompt.push(platform::Answer::Yes);
      prompt.push(platform::Answer::No);
    }
    ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
    const auto all = prompt.requests();
    if (c.offered) {
      ASSERT_GE(all.size(), shown + 2);
      EXPECT_EQ(all[shown].text.rfind(Spredit::Text(9024), 0), 0u) << all[shown].text;
      EXPECT_EQ(all[shown + 1].text.rfind("Letzte Datensicherung: ", 0), 0u) << all[shown + 1].text;
      EXPECT_EQ(platform::readWholeFile(own), copy);
      EXPECT_FALSE(std::filesystem::exists(plain));
    } else {
      EXPECT_EQ(all.size(), shown) << all.back().text;
      EXPECT_FALSE(std::filesystem::exists(own));
      EXPECT_EQ(platform::readWholeFile(plain), copy);
    }
    EXPECT_EQ(notClosed(), c.marksAfter);
    devices->DeleteDevice(kDemoDeviceId);
    main->HideMain();
  }
}

// A configuration window whose settings cannot be written.
class FailingSettingsWindow : public qoredit::test::RecordingFormVerw {
 public:
  void SetRegData() override { throw Exception("Datentr\xE4ger voll"); }
};

TEST_F(RecoveryTest, AnEndWhoseBlobEtsRefusesAnswersZeroAndKeepsTheDeviceListed) {
  platform::RecordingDialogKit kit;
  platform::DialogKitScope kitScope(kit);
  auto answer = startEdit(kDemoDeviceId);
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const std::string stored = blob();
  standIn->server().faults().add({ets2sim::FaultKind::NoAcknowledge, 0, FKT_ClBlobWrite});
  {
    platform::ManualClock waiting(1000);
    platform::ClockScope scope(waiting);
    main->ApplCloseOrHide(false, false);
  }
  EXPECT_EQ(finish(answer).result, 0);
  EXPECT_EQ(blob(), stored);
  // The edits wait in the auto-save copy, which the next open offers.
  EXPECT_NE(autoSaveCopy().find("Jalousie"), std::string::npos);
  EXPECT_EQ(notClosed(), kMark);
  EXPECT_FALSE(kit.open(false));
  EXPECT_FALSE(main->Visible());
}

TEST_F(RecoveryTest, AnExceptionWhileEndingClosesTheProgressAndTheEndCanBeTriedAgain) {
  platform::RecordingDialogKit kit;
  platform::DialogKitScope kitScope(kit);
  auto answer = startEdit(kDemoDeviceId);
  FailingSettingsWindow failing;
  main->FormVerw = &failing;
  EXPECT_THROW(main->ApplCloseOrHide(false, false), Exception);
  EXPECT_FALSE(kit.open(false));
  EXPECT_EQ(platform::busyDepth(), 0);
  EXPECT_TRUE(main->TimerTimeoutClose().Enabled());
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
  EXPECT_EQ(notClosed(), kMark);
  EXPECT_TRUE(main->Visible()) << "the editor stays open";
  ASSERT_NE(current(), nullptr);

  main->FormVerw = nullptr;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), "");
}

}  // namespace

namespace {

TEST_F(OpenDevicesTest, AfterTheEditIsAnsweredTheGuiThreadStillReachesEts) {
  auto answer = startEdit(kDemoDeviceId);
  dm.FindAction("ABeenden")->Execute();
  EXPECT_EQ(finish(answer).result, 1);
  // On this clock a request that waited out its time-out moves the time on; one answered moves nothing.
  platform::ManualClock waiting(1000);
  platform::ClockScope scope(waiting);
  tagETSINFO info;
  EXPECT_TRUE(main->Cdi()->GetEtsInfo(info));
  EXPECT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_EQ(waiting.nowMs(), 1000) << "no request waited out its time-out";
  EXPECT_TRUE(prompt.requests().empty());
}

}  // namespace
