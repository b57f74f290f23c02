// The open devices behind ETS2's commands: edit opens the device hidden,
// ending the editor saves its BLOB into ETS2's project and frees it, create
// replaces an open instance, the auto-save copy. The stand-in runs in this
// process; the test's thread is the GUI thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "OpenDevices.h"
#include "ProgramFixture.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TDeviceInstanzQor.h"
#include "TFormMain.h"
#include "TMyRegistry.h"
#include "T_DB_EnumFunktionsContainer.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using ets2sim::test::TempDir;

// Plays both sides of an edit: the command runs on a thread of its own as if sent by ETS2, while
// the test's thread keeps serving the window.
class OpenDevicesTest : public ProgramFixture {
 protected:
  // Sends an edit command as ETS2 does; the answer comes when the editor ends.
  std::future<CommandOutcome> startEdit(std::int32_t deviceId) {
    const auto c = ets2sim::parseDriverCommand({"params", std::to_string(deviceId)}, standIn->server().snapshot());
    // The command returns only when the editor ends, so it must not run on the test's thread,
    // which has to pump meanwhile. A test that starts an edit has to end it and collect the answer
    // with finish.
    auto answer = std::async(std::launch::async, [this, c] { return standIn->runCommand(c.code, c.block, 10000); });
    EXPECT_TRUE(etsbridge::test::pumpUntil([&] { return main->Visible(); }));
    return answer;
  }
  CommandOutcome finish(std::future<CommandOutcome>& answer) {
    // Waiting in get() straight away would stop the GUI thread the command depends on. So the
    // queue is pumped until the answer is there.
    EXPECT_TRUE(etsbridge::test::pumpUntil(
        [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    return answer.get();
  }
  // Null when no device is open, since AktDevInst is then null.
  TDeviceInstanzQor* current() { return dynamic_cast<TDeviceInstanzQor*>(devices->AktDevInst); }
  // Gives an empty text when there is no copy; the timer test uses this to show that nothing was
  // written yet.
  std::string autoSaveCopy(std::int32_t deviceId = kDemoDeviceId) {
    std::string text;
    platform::tryReadWholeFile(dir.path() + "/Qor/AutoSave/" + std::to_string(deviceId) + ".qvs", text);
    return text;
  }
};

// Ends the editor through its menu action and checks each trace it leaves: answer 1, hidden
// window, freed instance, new BLOB. The auto-save copy has to equal that BLOB. A second edit then
// has to find the same records.
TEST_F(OpenDevicesTest, EditThenEndSavesTheBlobAndTheNextEditOpensTheSameRecords) {
  auto answer = startEdit(kDemoDeviceId);
  ASSERT_NE(current(), nullptr);
  EXPECT_EQ(devices->DevInstMap().size(), 1u);
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  // Counted with the new key included, to be compared after the device was freed and opened again.
  const std::size_t records = current()->RecordLines().size();
  // The BLOB before saving; creating the key alone has not been saved to ETS2, so the later
  // comparison shows the effect of the end.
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
  // Compares line by line, so a failure names the record that did not reach the BLOB.
  for (const AnsiString& line : current()->RecordLines()) EXPECT_NE(saved.find(line), std::string::npos) << line;
  EXPECT_NE(saved.find("Jalousie"), std::string::npos);
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(again).result, 1);
}

// The counterpart to saving: the new key is dropped, the stored BLOB stays as it was, and the
// window is closed and not merely hidden.
TEST_F(OpenDevicesTest, DiscardAnswersZeroWritesNothingAndEndsTheProgram) {
  auto answer = startEdit(kDemoDeviceId);
  const std::string stored = blob();
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  main->ApplCloseOrHide(true, true);
  EXPECT_EQ(finish(answer).result, 0);
  EXPECT_EQ(blob(), stored);
  EXPECT_TRUE(main->Closed());
}

TEST_F(OpenDevicesTest, CreatingAnOpenDeviceReplacesItsInstance) {
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  // A copy of the lines, since CreateDevice replaces the instance they came from.
  const auto withKey = current()->RecordLines();
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
  ASSERT_TRUE(devices->CreateDevice(record));
  ASSERT_EQ(devices->DevInstMap().size(), 1u);
  EXPECT_EQ(devices->DevInstMap().begin()->second.get(), devices->AktDevInst);
  // The new default device is what ETS2 holds now, without the old instance's key.
  EXPECT_NE(current()->RecordLines(), withKey);
  // Opening the created device and ending it with saving must give the same BLOB again; otherwise
  // the stored default and the open model would differ.
  const std::string created = blob();
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  ASSERT_TRUE(devices->EndEditing(true));
  EXPECT_EQ(blob(), created);
}

TEST_F(OpenDevicesTest, DeleteFreesTheOpenDeviceOnly) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  // An id that is not open must leave the open device and the current pointer alone.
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
  // An empty name and "0" both mean the auto-save copy of the open device, here 1.qvs for device
  // 1; any other name is taken as the path itself.
  for (const Case& c : {Case{"", dir.path() + "/Qor/AutoSave/1.qvs"}, Case{"0", dir.path() + "/Qor/AutoSave/1.qvs"},
                        Case{explicitFile, explicitFile}}) {
    // Removed before each round, so that the folder has to be made anew and a copy from the round
    // before cannot pass for a new one.
    std::filesystem::remove_all(dir.path() + "/Qor");
    ASSERT_TRUE(devices->SaveToFile(c.name)) << c.name;
    std::string text;
    ASSERT_TRUE(platform::tryReadWholeFile(c.file, text)) << c.name;
    EXPECT_EQ(text, stored) << c.name;
  }
  // A folder that cannot be made: the box and false, no file.
  platform::writeFileAtomically(dir.path() + "/datei", "x");
  // "datei" is a plain file, so no folder of that name can be made below the path.
  EXPECT_FALSE(devices->SaveToFile(dir.path() + "/datei/x.qvs"));
  ASSERT_FALSE(prompt.requests().empty());
  EXPECT_EQ(prompt.requests().back().text, "Fehler beim Schreiben der Datei.\n" + dir.path() + "/datei/x.qvs");
}

TEST_F(OpenDevicesTest, AutoSaveTimerWritesTheCopyWhileTheEditorIsOpen) {
  dm.AutoSave = true;
  dm.AutoSaveMinuten = 10;
  auto answer = startEdit(kDemoDeviceId);
  EXPECT_TRUE(dm.TimerAutoSave.Enabled());
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  // The expected bytes are taken from the open model before the timer fires, with the new key in
  // them.
  TMemoryStream expected;
  current()->CopyStrukturDatenToDB(nullptr, &expected);
  EXPECT_TRUE(autoSaveCopy().empty());
  // Ten minutes in milliseconds, 600000, exactly the interval set above. The test clock is moved
  // on, so nothing waits in real time.
  clock.advance(10 * 60000);
  timers.FireDue();
  EXPECT_EQ(autoSaveCopy(), expected.str());
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  // The timer runs only while the editor is open; ending the editor has to stop it.
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
}

}  // namespace

namespace {

// Works on the NotClosed entry of the ini file, which lists the devices whose editor did not end.
// A test writes the list itself to stand for an earlier run of the program.
class RecoveryTest : public OpenDevicesTest {
 protected:
  AnsiString notClosed() {
    AnsiString text;
    TMyRegistry().ReadString(dm.IniFile, "Options", "NotClosed", "", text);
    return text;
  }
  void setNotClosed(const AnsiString& text) { TMyRegistry().WriteString(dm.IniFile, "Options", "NotClosed", text); }
};

// Each row gives the list before, the call, the list after and the number of boxes. Opening 99
// with sixteen entries drops the oldest, 1, to stay at sixteen. Opening 1, which is already
// listed, asks once and drops 2, the oldest entry that is not the open device. Closing 5 takes it
// out, and does nothing if it is not there.
TEST_F(RecoveryTest, ListOfDevicesNotClosed) {
  struct Case {
    AnsiString before;
    bool opening;
    int id;
    AnsiString after;
    std::size_t prompts;
  };
  const AnsiString sixteen = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16";
  for (const Case& c : {
           Case{"", true, 7, "7", 0},
           Case{sixteen, true, 99, "2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,99", 0},
           // The device open now stays listed when the list is trimmed.
           Case{sixteen, true, 1, "1,3,4,5,6,7,8,9,10,11,12,13,14,15,16", 1},
           Case{"3,5,7", false, 5, "3,7", 0},
           Case{"3,7", false, 5, "3,7", 0},
       }) {
    setNotClosed(c.before);
    const std::size_t shown = prompt.requests().size();
    // Queued in each round, even where no box is expected; the answers are all No, so one left
    // over changes nothing later.
    prompt.push(platform::Answer::No);
    devices->RecoveryCheck(c.opening, c.id);
    EXPECT_EQ(notClosed(), c.after) << c.before << " " << c.id;
    EXPECT_EQ(prompt.requests().size() - shown, c.prompts) << c.before << " " << c.id;
  }
}

// With the device open, declining the copy leads to a second box, the check against ETS2. In the
// table test above no device is open and one box is all.
TEST_F(RecoveryTest, DecliningTheCopyChecksTheOpenDeviceAgainstEts) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  setNotClosed("1");
  prompt.push(platform::Answer::No);
  devices->RecoveryCheck(true, kDemoDeviceId);
  const auto requests = prompt.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].caption, "Best\xE4tigen");
  EXPECT_EQ(requests[1].caption,
            "Ets-Datenbank \xFC"
            "berpr\xFC"
            "fen.");
  // Declining does not take the device off the list; its editor is still open.
  EXPECT_EQ(notClosed(), "1");
}

TEST_F(RecoveryTest, ADeviceDeletedInEtsLeavesTheListSoItsIdIsNotOfferedTheOldCopy) {
  // The editor of device 1 never ended: the program went while editing.
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  // Leaves an auto-save copy on disk, so that the question stays away because of the list and not
  // for want of a file.
  ASSERT_TRUE(devices->SaveToFile("0"));
  // Frees the instance without ending the editor, as if the program had gone; the list is then set
  // by hand with the device among others.
  devices->DeleteDevice(kDemoDeviceId);
  main->HideMain();
  setNotClosed("5,1,9");

  // Deleting in ETS2 takes only this id off the list; 5 and 9 stay in their order.
  EXPECT_EQ(command({"delete", std::to_string(kDemoDeviceId)}).result, 0);
  EXPECT_EQ(notClosed(), "5,9");

  const std::size_t shown = prompt.requests().size();
  auto answer = startEdit(kDemoDeviceId);
  // A new device may get the same id; it must open without being offered the copy of the deleted
  // one.
  EXPECT_EQ(prompt.requests().size(), shown) << "no recovery question: " << prompt.requests().back().text;
  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
}

// Runs the whole recovery: edit, copy, loss of the program, restart with the copy restored, and a
// proper end that clears the list.
TEST_F(RecoveryTest, AnEditorNotEndedOffersItsCopyAndEndingTakesTheDeviceOffTheList) {
  // Edits reach the auto-save copy, then the program goes without ending the editor.
  ASSERT_TRUE(devices->OpenMivoVisible(kDemoDeviceId));
  EXPECT_EQ(notClosed(), "1");
  current()->CreateTaste(3, T_DB_EnumFunktionsContainer::fkJalousie);
  const auto edited = current()->RecordLines();
  ASSERT_TRUE(devices->SaveToFile("0"));
  devices->DeleteDevice(kDemoDeviceId);
  main->HideMain();

  // Boxes are counted from here, since the first opening belongs to the run that was lost.
  const std::size_t shown = prompt.requests().size();
  // Two answers for three boxes: the restore question and the one with the date of the copy need a
  // Yes, while the third only reports the end of the import.
  prompt.push(platform::Answer::Yes);
  prompt.push(platform::Answer::Yes);
  auto answer = startEdit(kDemoDeviceId);
  const auto requests = prompt.requests();
  ASSERT_EQ(requests.size() - shown, 3u);
  EXPECT_EQ(requests[shown].text,
            "Das Programm wurde nicht ordentlich geschlossen.\nSollen die Daten der letzten automatischen Sicherung "
            "wiederhergestellt werden?");
  EXPECT_EQ(requests[shown + 1].text.rfind("Letzte Datensicherung: ", 0), 0u);
  EXPECT_EQ(requests[shown + 2].text, "Import beendet");
  ASSERT_NE(current(), nullptr);
  // The restored device has the key that was never saved to ETS2, so the records come from the
  // copy.
  EXPECT_EQ(current()->RecordLines(), edited);
  // Still listed after the restore, because the editor is open again; only ending it empties the
  // list.
  EXPECT_EQ(notClosed(), "1");

  main->ApplCloseOrHide(false, false);
  EXPECT_EQ(finish(answer).result, 1);
  EXPECT_EQ(notClosed(), "");
  EXPECT_NE(blob().find("Jalousie"), std::string::npos);
}

}  // namespace

namespace {

// Once the command is answered, the GUI thread must still be able to call ETS2 by itself.
TEST_F(OpenDevicesTest, AfterTheEditIsAnsweredTheGuiThreadStillReachesEts) {
  auto answer = startEdit(kDemoDeviceId);
  dm.FindAction("ABeenden")->Execute();
  EXPECT_EQ(finish(answer).result, 1);
  // The limit of five seconds catches calls that succeed only after a long wait; the result alone
  // would not show it.
  const auto start = std::chrono::steady_clock::now();
  tagETSINFO info;
  EXPECT_TRUE(main->Cdi()->GetEtsInfo(info));
  EXPECT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(prompt.requests().empty());
}

}  // namespace
