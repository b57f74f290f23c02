// The main window's settings around editing: what it reads of ETS2's own
// settings when a device is opened, what it writes when editing ends, and
// where the auto-save copy goes when its folder cannot be made, and what the
// saves trace on the way. The stand-in runs in this process; the test's
// thread is the GUI thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <sstream>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "GlobalParameterDialogs.h"
#include "ProfileFile.h"
#include "ProgramFixture.h"
#include "RegKeys.h"
#include "TDM.h"
#include "TDeviceInstanz.h"
#include "TFormMain.h"
#include "TMemoryStream.h"
#include "TMyRegistry.h"
#include "Trace.h"

namespace {

using ets2sim::kDemoDeviceId;

// Tests that are content with the demo project use devices, main and dm as the fixture provides
// them. The others call startWith first, which starts the program again with their own ini text,
// so whatever a test changes in dm must come after that call.
class MainSettingsTest : public ProgramFixture {
 protected:
  // The demo project with ETS2's ini file and the module profile's extra text.
  void startWith(const AnsiString& etsIni, const AnsiString& profileExtra = {}) {
    // The ini text replaces the demo project's, while the profile text is only appended, so the
    // demo profile's own entries stay in force. Text passed as profileExtra therefore has to bring
    // its own line break and section header.
    auto project = ets2sim::demoProject();
    project.ets.etsIni = etsIni;
    project.ets.profile += profileExtra;
    start(std::move(project));
  }
  platform::ProfileFile ini() { return platform::ProfileFile(dm.IniFile); }
};

// The rule the cases pin down: a key that is absent gives 3 levels, a key that is present gives 3
// only for the number 3, and any other number gives 2. Leading digits count, so "3 Stufen" is 3,
// while "zwei" is read as 0 and ends as 2.
TEST_F(MainSettingsTest, OpeningADeviceReadsTheGroupAddressLevelsOfEtsIniFile) {
  struct Case {
    const char* what;
    AnsiString etsIni;
    int level;
  };
  // The second case also shows that section and key are found whatever their case. The damaged
  // text begins with a zero byte, so its length of 14 is passed along; as a plain literal it would
  // end before its first character.
  const Case cases[] = {
      {"two levels", "[Common]\r\nGroupAddressLevels=2\r\n", 2},
      {"three levels", "[common]\r\ngroupaddresslevels=3\r\n", 3},
      {"no such key", "[Common]\r\nAnders=2\r\n", 3},
      {"not a number (read as 0)", "[Common]\r\nGroupAddressLevels=zwei\r\n", 2},
      {"another number", "[Common]\r\nGroupAddressLevels=7\r\n", 2},
      {"zero", "[Common]\r\nGroupAddressLevels=0\r\n", 2},
      {"three with more after it", "[Common]\r\nGroupAddressLevels=3 Stufen\r\n", 3},
      {"damaged file", AnsiString("\0\xff[Com\r\n=\r\n[[\x01", 14), 3},
      {"empty file", "", 3},
  };
  for (const Case& c : cases) {
    startWith(c.etsIni);
    // 0 is none of the expected levels, so a case passes only if opening the device sets the level
    // itself. Without this line a value left from the start could pass for one that was read.
    dm.GrpAdrLevel = 0;
    ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false)) << c.what;
    EXPECT_EQ(dm.GrpAdrLevel, c.level) << c.what;
    EXPECT_EQ(dm.GrpAdrLevelSection, "Common");
    EXPECT_EQ(dm.GrpAdrLevelName, "GroupAddressLevels");
    // Only the last part of the path is compared, which keeps the check independent of the folder
    // the test runs in.
    EXPECT_EQ(std::filesystem::path(dm.EtsIniFile).filename(), "Ets20.ini");
  }
}

// The program's own ini file can name the file, the section and the key. The second SetDevice
// opens the same device again without deleting it, and still has to pick up the settings written
// in between.
TEST_F(MainSettingsTest, TheProgramsSettingsNameEtsIniFileAndItsKey) {
  startWith("[Common]\r\nGroupAddressLevels=3\r\n");
  TMyRegistry reg;
  // Another file name in ETS2's work folder that does not exist: 3 levels.
  reg.WriteString(dm.IniFile, "Ets", "EtsIniName", "Fehlt.ini");
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_EQ(std::filesystem::path(dm.EtsIniFile).filename(), "Fehlt.ini");
  // 3 is also what the ini text of startWith says, so it is the file name checked above that shows
  // the setting was followed.
  EXPECT_EQ(dm.GrpAdrLevel, 3);

  // A full path, another section and key.
  const std::string own = dir.path() + "/eigene.ini";
  platform::writeFileAtomically(own, "[Adressen]\nStufen=2\n");
  // EtsIniName still says "Fehlt.ini" at this point, so the full path in Ets20Ini has to win over
  // the bare name.
  reg.WriteString(dm.IniFile, "Ets", "Ets20Ini", own);
  reg.WriteString(dm.IniFile, "Ets", "GrpAdrLevelSection", "Adressen");
  reg.WriteString(dm.IniFile, "Ets", "GrpAdrLevelName", "Stufen");
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_EQ(dm.EtsIniFile, own);
  // The file has no [Common] section. With the usual section and key names the level would be 3,
  // so 2 proves that both changed names were used.
  EXPECT_EQ(dm.GrpAdrLevel, 2);
}

TEST_F(MainSettingsTest, TheProfileSwitchIsReadAndALoadStillReportsItsOwnResult) {
  EXPECT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_FALSE(main->CdiLinkObjToSubGroup);

  // The leading line break ends whatever line the demo profile stops on, so that [Switches] stands
  // at the start of a line and is seen as a section.
  startWith("", "\r\n[Switches]\r\nCdiLinkObjToSubGroup=1\r\n");
  EXPECT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  EXPECT_TRUE(main->CdiLinkObjToSubGroup);
  // A damaged BLOB without an auto-save copy cannot be loaded, whatever the switch says.
  devices->DeleteDevice(kDemoDeviceId);
  standIn->server().withProject([](ets2sim::ProjectDatabase& db) { db.device(kDemoDeviceId)->blob = "<DB>kaputt"; });
  EXPECT_FALSE(devices->SetDevice(kDemoDeviceId, false));
  // The failed load leaves the switch as it was; the result of SetDevice and the switch are
  // independent of each other.
  EXPECT_TRUE(main->CdiLinkObjToSubGroup);
}

TEST_F(MainSettingsTest, EndingTheFirstEditWritesTheWindowOptionsAndToolsTemplate) {
  const auto c = ets2sim::parseDriverCommand({"params", std::to_string(kDemoDeviceId)}, standIn->server().snapshot());
  // The command is answered only when editing ends, so it runs on a second thread while this one
  // serves the window. The lambda uses c by reference: c is declared before the future, and the
  // destructor of a future from std::async waits for its thread, so c outlives the call even if an
  // ASSERT leaves the test early.
  auto answer = std::async(std::launch::async,
                           [&] { return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs()); });
  ASSERT_TRUE(etsbridge::test::pumpUntil([&] { return main->Visible(); }));
  // These three are set while the window is open, so the keys checked below have to come from the
  // values held when the edit ends, not from those at the start.
  dm.FileCharTab = "zeichen.tab";
  dm.ShowGlobalParameterTag = true;
  dm.Gitternetzlinien = 2;
  dm.FindAction("ABeenden")->Execute();
  // A wait of zero seconds only asks whether the answer is there. A blocking wait would stop the
  // GUI thread, which the ending of the edit still needs.
  ASSERT_TRUE(etsbridge::test::pumpUntil(
      [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(answer.get().result, 1);

  const platform::ProfileFile file = ini();
  struct Key {
    const char* section;
    const char* key;
    const char* value;
  };
  // Values are compared as the text in the file: a flag is written as "1", whereas
  // Gitternetzlinien keeps its number 2 and is not cut down to a switch.
  const Key keys[] = {
      {"Window", "MainTop", "0"},
      {"Window", "MainLeft", "0"},
      {"Window", "MainHeight", "480"},
      {"Window", "MainWidth", "640"},
      {"Window", "MainState", "0"},
      {"Options", "ColorGridCommmon", "-2147483632"},
      {"Options", "ColorGridTitle", "-2147483633"},
      {"Options", "ColorGridCell", "-2147483624"},
      {"Options", "ColorGridCellReadOnly", "-2147483633"},
      {"Options", "Gitternetzlinien", "2"},
      {"Options", "ShowGlobalParameterTag", "1"},
      {"Options", "FileCharTab", "zeichen.tab"},
      {"Options", "ToolAccess", "0"},
  };
  for (const Key& k : keys) {
    EXPECT_TRUE(file.hasKey(k.section, k.key)) << k.key;
    // The default "##" is none of the expected values, so a key that was not written cannot pass
    // by way of the default.
    EXPECT_EQ(file.readString(k.section, k.key, "##"), k.value) << k.key;
  }
  for (const char* key : {"ToolName0", "ToolFile0", "ToolParam0"}) EXPECT_TRUE(file.hasKey("Tools", key)) << key;
  // The template gives no Tools entry.
  main->GetRegData();
  // GetRegData reads back the file just written, so the empty menu shows that the template's
  // ToolName0 is not taken for a tool.
  EXPECT_TRUE(main->ToolMenu.empty());
}

// One tool name already in the file is enough to keep the whole template out: ToolFile0 stays
// absent, although the test above finds it after a write into a file without tools. ToolAccess
// likewise keeps the user's 1 instead of becoming 0.
TEST_F(MainSettingsTest, TheUsersToolsAndToolAccessAreKept) {
  TMyRegistry reg;
  reg.WriteString(dm.IniFile, "Tools", "ToolName0", "Editor");
  reg.WriteBool(dm.IniFile, "Options", "ToolAccess", true);
  main->SetRegData();
  const platform::ProfileFile file = ini();
  EXPECT_EQ(file.readString("Tools", "ToolName0", ""), "Editor");
  EXPECT_FALSE(file.hasKey("Tools", "ToolFile0"));
  EXPECT_TRUE(file.readBool("Options", "ToolAccess", false));
}

TEST_F(MainSettingsTest, AMinimisedOrMaximisedWindowKeepsItsLastNormalPlace) {
  TMyRegistry reg;
  reg.WriteInteger(dm.IniFile, "Window", "MainTop", 77);
  reg.WriteInteger(dm.IniFile, "Window", "MainWidth", 900);
  // State 1 is stored as 0 and state 2 as 2, so a minimised window is recorded as a normal one.
  // The place 5 and 300 differs from the stored 77 and 900, which makes any write of it visible.
  for (const int state : {1, 2}) {
    main->MainTop = 5;
    main->MainWidth = 300;
    main->MainState = static_cast<std::uint8_t>(state);
    main->SetRegData();
    const platform::ProfileFile file = ini();
    EXPECT_EQ(file.readInt("Window", "MainState", -1), state == 1 ? 0 : 2) << state;
    EXPECT_EQ(file.readInt("Window", "MainTop", -1), 77) << state;
    EXPECT_EQ(file.readInt("Window", "MainWidth", -1), 900) << state;
  }
  // In state 0 the same write does store the place: MainTop is still 5 from the loop and now
  // replaces 77.
  main->MainState = 0;
  main->SetRegData();
  EXPECT_EQ(ini().readInt("Window", "MainTop", -1), 5);
}

TEST_F(MainSettingsTest, AnAutoSaveFolderInTheWayIsReported) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  // A file where the program's folder "Qor" belongs.
  platform::writeFileAtomically(dir.path() + "/Qor", "x");
  // The count taken here is also the index of the first box the save shows, so boxes from opening
  // the device do not disturb the checks.
  const std::size_t before = prompt.requests().size();
  EXPECT_FALSE(devices->SaveToFile("0"));
  const std::string target = dir.path() + "/Qor/AutoSave/" + std::to_string(kDemoDeviceId) + "_1_Demo-Projekt.qvs";
  // The copy's one box, in German, with why.
  ASSERT_EQ(prompt.requests().size(), before + 1);
  // Prompt texts are in Windows-1252, where \xE4 is the "ä" of "geändert". The escape ends by
  // itself before the n, which is not a hex digit; a letter from a to f there would need a split
  // literal.
  EXPECT_EQ(prompt.requests()[before].text,
            "Fehler beim Schreiben der Datei.\n" + target +
                "\nGrund: Ein Teil des Pfades ist eine Datei, kein Ordner.\nBis die automatische Sicherung wieder "
                "geschrieben werden kann, geht bei einem Absturz verloren, was seit der letzten Sicherung ge\xE4ndert "
                "wurde.");
  EXPECT_EQ(prompt.requests()[before].caption, "Hinweis");
}

TEST_F(MainSettingsTest, AnAutoSaveFolderWhoseNameCannotBeTakenFallsBackBelowEtsLibraryFolder) {
  // A folder for the program's files whose name is longer than the system takes.
  dm.Places.ownFolder = dir.path() + "/" + std::string(300, 'p') + "/";
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  // The blank before "Qor" is part of the folder's name, and the copy ends in .ids here, not in
  // .qvs as in the first place. Both must match exactly for the file to be found below.
  const std::string second =
      dir.path() + "/ZvExt/ Qor/AutoSave/" + std::to_string(kDemoDeviceId) + "_1_Demo-Projekt.ids";

  // The second place is never made: nothing saved is a failure.
  const std::size_t before = prompt.requests().size();
  EXPECT_FALSE(devices->SaveToFile("0"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/ZvExt"));
  ASSERT_EQ(prompt.requests().size(), before + 1);
  // rfind with position 0 can match only at the very start, so this compares the first line and
  // leaves out the rest of the text.
  EXPECT_EQ(prompt.requests().back().text.rfind("Fehler beim Schreiben der Datei.\n", 0), 0u);

  // An explicit file name gets no second place.
  std::filesystem::create_directories(std::filesystem::path(second).parent_path());
  // The second place exists by now, so the failure shows that it is not tried for a name the
  // caller gave, rather than that it could not be written.
  EXPECT_FALSE(devices->SaveToFile(dir.path() + "/" + std::string(300, 'n') + "/x.qvs"));
  EXPECT_FALSE(std::filesystem::exists(second));

  // The same call failed above; only the folder made in between lets it succeed.
  ASSERT_TRUE(devices->SaveToFile("0"));
  std::string text;
  ASSERT_TRUE(platform::tryReadWholeFile(second, text));
  EXPECT_EQ(text, blob());
}

TEST_F(MainSettingsTest, AGlobalParameterBackupTellsWhyItWasNotSaved) {
  TMemoryStream stream;
  stream.assign("<DB>gesichert</DB>");
  const std::string made = dir.path() + "/neu/backup.gps";
  // Without the current device nothing is saved, and nothing is shown.
  EXPECT_FALSE(qoredit::SaveGlobalParameterToFile(nullptr, &stream, made));
  EXPECT_TRUE(prompt.requests().empty());
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  TDeviceInstanz* device = devices->AktDevInst;
  // Nothing in the test makes the folder "neu", so the save has to create it.
  ASSERT_TRUE(qoredit::SaveGlobalParameterToFile(device, &stream, made));
  std::string text;
  ASSERT_TRUE(platform::tryReadWholeFile(made, text));
  EXPECT_EQ(text, "<DB>gesichert</DB>");

  platform::writeFileAtomically(dir.path() + "/datei", "x");
  const std::string blocked = dir.path() + "/datei/backup.gps";
  std::size_t before = prompt.requests().size();
  EXPECT_FALSE(qoredit::SaveGlobalParameterToFile(device, &stream, blocked));
  // A folder that cannot be made gives two boxes, one for the folder and one for the file. This is
  // an ASSERT because the lines below index both of them.
  ASSERT_EQ(prompt.requests().size(), before + 2);
  EXPECT_EQ(prompt.requests()[before].text, "Cannot create save file:\n" + blocked);
  EXPECT_EQ(prompt.requests()[before].caption, "Error Autosave");
  EXPECT_EQ(prompt.requests()[before + 1].text, "Fehler beim Schreiben der Datei.\n" + blocked);

  // A name the system cannot take: one more try, then the failure.
  const std::string tooLong = dir.path() + "/" + std::string(300, 'g') + "/backup.gps";
  before = prompt.requests().size();
  EXPECT_FALSE(qoredit::SaveGlobalParameterToFile(device, &stream, tooLong));
  // Here the making of the folder fails in another way, and the "Cannot create save file" box does
  // not appear: one box instead of two.
  ASSERT_EQ(prompt.requests().size(), before + 1);
  EXPECT_EQ(prompt.requests()[before].text, "Fehler beim Schreiben der Datei.\n" + tooLong);
}

// The "!!" lines of the trace: what the save tried and where it failed.
TEST_F(MainSettingsTest, SavesTraceEachStepOfTheirFolderHandling) {
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  TDeviceInstanz* device = devices->AktDevInst;
  const std::string copy = device->GetAutoSaveFile();
  std::ostringstream out;
  platform::trace::openStream(out);
  platform::trace::setMaxLevel(0x7fffffff);
  // Closed is declared after out, so it is destroyed first and the trace is closed before its
  // stream goes, also when an ASSERT leaves the test early.
  struct Closed {
    ~Closed() { platform::trace::close(); }
  } closed;
  // Each save's "!!" texts since the last call.
  const auto lines = [&] {
    // Each call takes the collected text and empties the stream, so a call too many would swallow
    // the lines that the next check expects.
    std::vector<std::string> texts;
    std::istringstream in(out.str());
    out.str("");
    for (std::string line; std::getline(in, line);) {
      // The text of a trace line follows its last tab. Without a tab rfind gives npos, and npos +
      // 1 wraps to 0, so the whole line is looked at.
      const auto text = line.rfind('\t');
      if (line.compare(text + 1, 2, "!!") == 0) texts.push_back(line.substr(text + 1));
    }
    return texts;
  };
  const std::string folder = dir.path() + "/Qor/AutoSave/";
  EXPECT_TRUE(devices->SaveToFile("0"));
  EXPECT_EQ(lines(), (std::vector<std::string>{"!!SaveFile:" + copy, "!!Path:" + folder, "!!Directory not found",
                                               "!!Saved to file: " + copy}));
  // An empty name means the same copy as "0". The folder exists now, so the save traces two lines
  // only; "Saved to file" appears only after the folder had to be made.
  EXPECT_TRUE(devices->SaveToFile(""));
  EXPECT_EQ(lines(), (std::vector<std::string>{"!!SaveFile:" + copy, "!!Path:" + folder}));

  platform::writeFileAtomically(dir.path() + "/datei", "x");
  EXPECT_FALSE(devices->SaveToFile(dir.path() + "/datei/x.qvs"));
  // The "!!SaveFile:" line names the auto-save copy even when the caller gave another file; it is
  // "!!Path:" that follows the given name. No attempt to write is traced after the folder has
  // failed.
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"!!SaveFile:" + copy, "!!Path:" + dir.path() + "/datei/", "!!Directory not found",
                                      "!!Can't Create Directory" + dir.path() + "/datei/"}));

  // A name the system cannot take: the copy tries its second place, which does not exist.
  dm.Places.ownFolder = dir.path() + "/" + std::string(300, 'p') + "/";
  devices->DeleteDevice(kDemoDeviceId);
  ASSERT_TRUE(devices->SetDevice(kDemoDeviceId, false));
  const std::string longCopy = devices->AktDevInst->GetAutoSaveFile();
  // The + 1 keeps the closing slash, which the traced path has as well.
  const std::string longFolder = longCopy.substr(0, longCopy.rfind('/') + 1);
  EXPECT_FALSE(devices->SaveToFile("0"));
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"!!SaveFile:" + longCopy, "!!Path:" + longFolder, "!!Directory not found",
                                      "!!Exception: ForceDirectories", "!!Try: Stream->SaveToFile(s);" + longFolder,
                                      "!!Exception: Stream->SaveToFile(s):" + longCopy}));

  // The backup of global parameters tries the same name once more.
  TMemoryStream stream;
  stream.assign("<DB>gesichert</DB>");
  const std::string tooLong = dir.path() + "/" + std::string(300, 'g') + "/";
  EXPECT_FALSE(qoredit::SaveGlobalParameterToFile(devices->AktDevInst, &stream, tooLong + "b.gps"));
  // As with SaveToFile, the first line names the device's auto-save copy and not the backup's own
  // file; the lines after it carry the given folder and name.
  EXPECT_EQ(lines(), (std::vector<std::string>{"!!SaveGlobalParameterFile:" + longCopy, "!!Path:" + tooLong,
                                               "!!Directory not found", "!!Exception: ForceDirectories",
                                               "!!Try: _pBlobData->SaveToFile(s);" + tooLong,
                                               "!!Exception: _pBlobData->SaveToFile(s):" + tooLong + "b.gps"}));
}

}  // namespace
