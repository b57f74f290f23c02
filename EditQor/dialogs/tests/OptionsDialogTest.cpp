// The options dialog: what it reads from the settings file and the module's
// profile, what OK, Cancel and the reset write, and how its edits correct
// what is typed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "AtomicFile.h"
#include "Clock.h"
#include "Cp1252.h"
#include "InstanceFixture.h"
#include "ProfileFile.h"
#include "SettingsFile.h"
#include "TDM.h"
#include "TDlgOptionen.h"
#include "TEtsProfile.h"
#include "TMyRegistry.h"

namespace qoredit::test {
namespace {

using ::testing::ElementsAre;

// Source literals are UTF-8, while the dialog holds Windows-1252: "ä" is the bytes C3 A4 here and
// E4 there, so a text with umlauts compares equal only after this conversion. Pure ASCII texts are
// the same in both and are compared without it.
AnsiString t(const char* utf8) { return platform::utf8ToCp1252(utf8); }

// Plays the user in the dialog's two choosers. A test sets color or initFile before it clicks, and
// the chooser hands that value back; left unset, it returns an empty optional.
class FakeOptionenView : public IDlgOptionenView {
 public:
  void refresh() override {}
  std::optional<int> chooseColor(int) override { return color; }
  std::optional<AnsiString> chooseInitFile(const AnsiString& title, const AnsiString& filter, const AnsiString& ext,
                                           const AnsiString& proposal) override {
    // Overwritten by each call, so asked holds the arguments of the last file chooser only.
    asked = {title, filter, ext, proposal};
    return initFile;
  }
  std::optional<int> color;
  std::optional<AnsiString> initFile;
  std::vector<AnsiString> asked;
};

// Each test builds its dialogs with open() on one shared dm, so what one dialog leaves in the
// running program is seen by the next. The two stores, the ini file and the module's profile, are
// read back through setting() and profile().
class OptionsDialogTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    dm = std::make_unique<TDM>(timers, folder + "qoredit");
    std::filesystem::create_directories(folder + "Qor/Firmware");
    // Two names carry the firmware extension in different case and the third does not carry it, so
    // the list has to ignore case and still leave out readme.txt.
    for (const char* name : {"QorFirmware261.s19", "Other.S19", "readme.txt"})
      std::ofstream(folder + "Qor/Firmware/" + name) << "S9";
    device = makeInstance();
    // Each callback only notes its name, which lets a test check which ones ran and in what order.
    host.LoadColor = [this] { notices.push_back("LoadColor"); };
    host.LoadSize = [this] { notices.push_back("LoadSize"); };
    host.RefreshViews = [this] { notices.push_back("RefreshViews"); };
    host.EtsObjektCheck = [this] { notices.push_back("EtsObjektCheck"); };
  }
  // Replaces the whole file, including anything an earlier dialog wrote. The temporary stream is
  // closed at the end of the statement, so the text is on disk before the next dialog reads it.
  void ini(const std::string& text) { std::ofstream(dm->IniFile) << text; }
  std::unique_ptr<TDlgOptionen> open() {
    // The settings are read in FormCreate, so a test has to write its ini text before open(). The
    // view is attached first, so it is there from the moment the dialog fills its fields.
    auto d = std::make_unique<TDlgOptionen>(*dm, false, device->GetDeviceEtsInfo(), link.get(), host);
    d->SetView(&view);
    d->FormCreate();
    return d;
  }
  AnsiString setting(const char* section, const AnsiString& key) {
    AnsiString value;
    // "##" comes back when the key is not there, which tells a key that was never written from one
    // written empty.
    TMyRegistry().ReadString(dm->IniFile, section, key, "##", value);
    return value;
  }
  AnsiString profile(const AnsiString& section, const AnsiString& key) {
    AnsiString value;
    // Read is expected to report success for an absent key too, with the default "##" as the
    // value; the reset test relies on that.
    EXPECT_TRUE(TEtsProfile(link.get()).Read(section, key, AnsiString("##"), value));
    return value;
  }

  // The timers take the clock and dm takes the timers. Members are destroyed in reverse order, so
  // these declarations must keep their order for each object to outlive its user.
  platform::ManualClock clock{0};
  TTimerList timers{clock};
  std::unique_ptr<TDM> dm;
  std::unique_ptr<TDeviceInstanzQor> device;
  OptionenHost host;
  FakeOptionenView view;
  std::vector<std::string> notices;
};

TEST_F(OptionsDialogTest, OpeningReadsSettingsProfileAndFirmwareFolder) {
  ini("[Options]\nGridAutoSize=0\nGridColDefSize=99\nTabelAutoCellActivateRowNumber=2\nAutoSave=0\n"
      "[Initialisierung]\nModus_q53_7700=1\nCreateIniFile_q53_7700=/x/Init.q53\n");
  auto d = open();
  EXPECT_EQ(d->TypeExtension(), "q53");
  // Keys of the [Initialisierung] section carry the type's extension and 7700, so the ini text
  // above has to spell them the same way to be found.
  EXPECT_EQ(d->InitKey("Modus"), "Modus_q53_7700");
  EXPECT_EQ(d->CompilerSection(), "Compiler7700");
  EXPECT_EQ(d->RelativeFirmwareFolder(), "./../Qor/Firmware/");  // the program folder seen from ETS2's work folder
  EXPECT_FALSE(d->CBGridAutoSize);
  EXPECT_TRUE(d->WidthEnabled);
  EXPECT_EQ(d->EditGridColDefSize, "99");
  EXPECT_EQ(dm->GridColDefSize, 99);
  // The stored row counts from 0 and the dialog's from 1: 2 in the file is shown as "3".
  EXPECT_EQ(d->EditAutoCellRow, "3");
  EXPECT_FALSE(d->CBAutoSave);
  EXPECT_EQ(d->UpDownAutoSave, 10);
  EXPECT_EQ(d->RBInit, 1);
  // Mode 1 locks the field for the file, yet the stored path is still shown in it.
  EXPECT_FALSE(d->InitFileEnabled);
  EXPECT_EQ(d->EditInitFile, "/x/Init.q53");
  EXPECT_EQ(d->EditIdFirm, "261");
  EXPECT_THAT(d->CBFirmItems, ElementsAre("Other.S19", "QorFirmware261.s19"));
  // The position counts from 0 in the sorted list, so 1 is the second entry, the file that the
  // profile names for version 261.
  EXPECT_EQ(d->CBFirmIndex, 1);
  EXPECT_EQ(d->CBFirm, "QorFirmware261.s19");
  EXPECT_EQ(d->EditRepeat, "3");
  EXPECT_FALSE(d->CheckBoxAllTransfer);
  EXPECT_EQ(d->Text.TabHardware, "Hardware");
  EXPECT_EQ(d->Text.AllTransfer, t("Beim nächsten Download: alles übertragen"));
  EXPECT_EQ(d->Text.ColorReadOnly, "Tabelle: 'Read Only' Felder");
}

TEST_F(OptionsDialogTest, OkWritesBothStoresAndHandsTheLooksToTheProgram) {
  auto d = open();
  view.color = 0x00123456;
  d->EditColorDblClick(TDlgOptionen::csTitle);
  EXPECT_EQ(dm->ColorGridTitle, 0x00123456);  // at once
  d->CBGridLine = false;
  // Setting a field does not run its handler. The tests call the matching Click, Change or Exit
  // method themselves, as the window would after the user's input.
  d->CBGridLineClick();
  d->CBShowGlobalParameterTag = true;
  d->CBShowGlobalParameterTagClick();
  // 75 lies beyond the range of 1 to 60 minutes and is held to 60, which is what both the file and
  // dm have after OK.
  d->EditAutoSave = "75";
  d->EditAutoSaveChange();
  d->EditRepeat = "5";
  d->EditRepeatExit();
  d->CheckBoxAllTransfer = true;
  d->CBFirm = "Other.S19";
  d->BtnOkClick();
  EXPECT_EQ(d->ModalResult, 7);
  EXPECT_THAT(notices, ElementsAre("LoadColor", "LoadSize", "RefreshViews"));
  EXPECT_EQ(setting("Options", "ColorGridTitle"), IntToStr(0x00123456));
  EXPECT_EQ(setting("Options", "Gitternetzlinien"), "0");
  EXPECT_EQ(setting("Options", "AutoSaveMinuten"), "60");
  EXPECT_EQ(setting("Options", "ShowGlobalParameterTag"), "1");
  // The test never touches the mode and the file did not hold it. With no defaults file behind the
  // settings, OK writes such a value all the same.
  EXPECT_EQ(setting("Initialisierung", "Modus_q53_7700"), "0");
  // The list holds bare file names; the profile gets the chosen one with the relative firmware
  // folder in front.
  EXPECT_EQ(profile("UserFirmware7700", "261"), "./../Qor/Firmware/Other.S19");
  EXPECT_EQ(profile("Download", "MaxRepeat"), "5");
  EXPECT_EQ(profile("Download", "UserMemAlles"), "1");
  EXPECT_EQ(dm->AutoSaveMinuten, 60);
  EXPECT_TRUE(dm->ShowGlobalParameterTag);
  notices.clear();
  auto again = open();
  again->BtnOkClick();
  EXPECT_THAT(notices, ElementsAre("LoadColor", "LoadSize"));  // the tag flag unchanged: no refresh
}

TEST_F(OptionsDialogTest, OkWithoutAMatchingFirmwareEntryKeepsTheStoredFile) {
  std::filesystem::remove(folder + "Qor/Firmware/QorFirmware261.s19");
  auto d = open();
  EXPECT_EQ(d->CBFirmIndex, -1);
  EXPECT_EQ(d->CBFirm, "");
  // With its file gone, the stored name matches no list entry and the choice is empty. OK must not
  // write that empty choice, or the profile would lose the name; the entry checked below even
  // lacks the folder that a write would put in front.
  d->BtnOkClick();
  EXPECT_EQ(profile("UserFirmware7700", "261"), "QorFirmware261.s19");
}

TEST_F(OptionsDialogTest, InitialisationFileIsStoredOnlyWhenItExists) {
  ini("[Initialisierung]\nCreateIniFile_q53_7700=/old.q53\nUserCreateIniFile_q53_7700=/last.q53\n");
  auto d = open();
  d->RBInitClick(2);
  EXPECT_TRUE(d->InitFileEnabled);
  view.initFile = folder + "missing.q53";
  d->BtnInitFileClick();
  // The chooser is offered the path from UserCreateIniFile, "/last.q53", and not the one in force,
  // "/old.q53".
  EXPECT_THAT(view.asked,
              ElementsAre(t("5153:Initialisierungsdatei auswählen"),
                          "Qor-Vorlagen Typ 5153 (*.q53)|*.q53|Alle Dateien (*.*)|*.*", "q53", "/last.q53"));
  d->BtnOkClick();
  EXPECT_EQ(prompt.requests().back().text, "Fehler: InitialisierungsdateiDatei nicht gefunden.\n" + folder +
                                               "missing.q53\nData wurde nicht gespeichert.");
  EXPECT_EQ(prompt.requests().back().caption, "Fehler");
  // Mode 2 was chosen, but without the file it is not stored: the mode goes in as 0 and the
  // earlier path stays untouched.
  EXPECT_EQ(setting("Initialisierung", "Modus_q53_7700"), "0");
  EXPECT_EQ(setting("Initialisierung", "CreateIniFile_q53_7700"), "/old.q53");

  std::ofstream(folder + "Init.q53") << "x";
  auto d2 = open();
  d2->RBInitClick(2);
  d2->EditInitFile = folder + "Init.q53";
  d2->EditInitFileChange();
  d2->BtnOkClick();
  EXPECT_EQ(setting("Initialisierung", "Modus_q53_7700"), "2");
  EXPECT_EQ(setting("Initialisierung", "CreateIniFile_q53_7700"), folder + "Init.q53");

  // Chosen in a folder a desktop user names: found, and stored as the
  // settings hold paths; a name beyond Windows-1252 is refused in one box.
  std::filesystem::create_directories(folder + "Büro");
  std::ofstream(folder + "Büro/Vorlage Prüfstand.q53") << "x";
  // The chooser returns the path in UTF-8, as the file system has it, while the dialog and the
  // settings hold Windows-1252. OK therefore has to convert back before it looks for the file, or
  // a name with umlauts would count as not found.
  const AnsiString chosen = platform::utf8ToCp1252(folder + "Büro/Vorlage Prüfstand.q53");
  auto d3 = open();
  d3->RBInitClick(2);
  view.initFile = folder + "Büro/Vorlage Prüfstand.q53";
  d3->BtnInitFileClick();
  EXPECT_EQ(d3->EditInitFile, chosen);
  const std::size_t shown = prompt.requests().size();
  // "Ł" and "ź" have no place in Windows-1252, so this path cannot be stored. The field keeps the
  // earlier choice, and OK then saves that one without another box.
  view.initFile = folder + "Zürich-Łódź/Vorlage.q53";
  d3->BtnInitFileClick();
  ASSERT_EQ(prompt.requests().size(), shown + 1);
  EXPECT_EQ(prompt.requests().back().text.rfind(t("Der Name enthält Zeichen"), 0), 0u);
  EXPECT_NE(platform::shownText(prompt.requests().back()).find(folder + "Zürich-Łódź/Vorlage.q53"), std::string::npos)
      << "the name as the file system holds it";
  EXPECT_EQ(d3->EditInitFile, chosen);
  d3->BtnOkClick();
  EXPECT_EQ(prompt.requests().size(), shown + 1) << prompt.requests().back().text;
  EXPECT_EQ(setting("Initialisierung", "Modus_q53_7700"), "2");
  EXPECT_EQ(setting("Initialisierung", "CreateIniFile_q53_7700"), chosen);

  // Mode 5 is none the dialog offers. It is shown as 0, but OK without a click leaves the 5 in the
  // file rather than the 0 on display.
  ini("[Initialisierung]\nModus_q53_7700=5\n");
  auto d5 = open();
  EXPECT_EQ(d5->RBInit, 0);
  EXPECT_TRUE(d5->InitFileEnabled);
  d5->BtnOkClick();
  EXPECT_EQ(setting("Initialisierung", "Modus_q53_7700"), "5");
}

// Over the installation's defaults, OK keeps in the user's own file only what
// he changed: the rest follows the defaults, also after the administrator
// changes them.
TEST_F(OptionsDialogTest, OverTheInstallationsDefaultsOkKeepsOnlyWhatTheUserChanged) {
  const std::string defaults = folder + "installiert.ini";
  std::ofstream(defaults) << "[Options]\nGridColDefSize=120\nAskOverwrite=0\n";
  qoredit::setSettingsDefaults(dm->IniFile, defaults);
  // The link between the two files is set by a free function under the ini file's path and not
  // held by the fixture. The destructor removes it on every way out of the test, so that it does
  // not reach into a later one.
  struct Undo {
    std::string ini;
    ~Undo() { qoredit::setSettingsDefaults(ini, {}); }
  } undo{dm->IniFile};
  // The grid's look as the program's start reads it.
  dm->ColorGridCommon = TDM::kDefaultColorGridCommon;
  dm->ColorGridTitle = TDM::kDefaultColorGridTitle;
  dm->ColorGridCell = TDM::kDefaultColorGridCell;
  dm->ColorGridCellReadOnly = TDM::kDefaultColorGridCellReadOnly;
  // The colours must equal their defaults by now. Otherwise OK would take them for the user's
  // changes and the file compared below would hold more than one key.
  auto d = open();
  EXPECT_EQ(d->EditGridColDefSize, "120");
  EXPECT_FALSE(d->CBAskOverwrite);
  d->EditAutoSave = "20";
  d->EditAutoSaveChange();
  d->BtnOkClick();
  std::string own;
  platform::tryReadWholeFile(dm->IniFile, own);
  // The whole file is compared, so any further key fails the test. The width 120 and the overwrite
  // flag were shown in the dialog, yet they belong to the defaults file and are not copied.
  EXPECT_EQ(own, "[Options]\nAutoSaveMinuten=20\n");
  // The new defaults no longer name AskOverwrite, so the dialog returns to its built-in true,
  // while the user's 20 minutes stay.
  std::ofstream(defaults) << "[Options]\nGridColDefSize=130\n";
  auto again = open();
  EXPECT_EQ(again->EditGridColDefSize, "130");
  EXPECT_TRUE(again->CBAskOverwrite);
  EXPECT_EQ(again->UpDownAutoSave, 20);
}

// The dialog shows some values otherwise than the administrator's file holds them: held to its range (the minutes
// 1 to 60), as a switch (grid lines), or as a byte (the template's mode). OK without a change writes none of them
// into the user's file, and the running program keeps the value as read, so that the administrator's value, and
// his later one, reach the user.
TEST_F(OptionsDialogTest, OkWithoutAChangeWritesNoValueTheDialogShowsOtherwise) {
  const std::string defaults = folder + "installiert.ini";
  qoredit::setSettingsDefaults(dm->IniFile, defaults);
  struct Undo {
    std::string ini;
    ~Undo() { qoredit::setSettingsDefaults(ini, {}); }
  } undo{dm->IniFile};
  // Each case pairs what the dialog shows after opening with what dm still holds after OK. The
  // largest row shows why the two are kept apart: 2147483647 plus 1 is shown as 2147483648, which
  // no longer fits an int. 256 as a byte is 0, and that case has no value in dm to check, so its
  // kept and keeps are a fixed 0.
  const struct {
    const char* what;
    const char* administrators;
    std::function<std::string(const TDlgOptionen&)> shown;
    const char* shows;
    std::function<int()> kept;
    int keeps;
  } cases[] = {
      {"minutes beyond the range", "[Options]\nAutoSaveMinuten=90\n",
       [](auto& d) { return std::string(d.EditAutoSave); }, "60", [this] { return dm->AutoSaveMinuten; }, 90},
      {"minutes below it", "[Options]\nAutoSaveMinuten=0\n", [](auto& d) { return std::string(d.EditAutoSave); }, "1",
       [this] { return dm->AutoSaveMinuten; }, 0},
      {"grid lines other than 1", "[Options]\nGitternetzlinien=5\n",
       [](auto& d) { return std::string(d.CBGridLine ? "1" : "0"); }, "1", [this] { return dm->Gitternetzlinien; }, 5},
      {"the largest row", "[Options]\nTabelAutoCellActivateRowNumber=2147483647\n",
       [](auto& d) { return std::string(d.EditAutoCellRow); }, "2147483648", [this] { return dm->TableAutoCellRow; },
       2147483647},
      {"a mode beyond a byte", "[Initialisierung]\nModus_q53_7700=256\n",
       [](auto& d) { return std::to_string(d.RBInit); }, "0", [] { return 0; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The user's file must be gone before each case, so that the value can come only from the
    // defaults.
    std::filesystem::remove(dm->IniFile);
    std::ofstream(defaults) << c.administrators;
    // The looks as the program's start reads them.
    int lines = 1;
    // Read through the same ini path, so the administrator's 5 arrives here although the user's
    // file does not exist.
    TMyRegistry().ReadInteger(dm->IniFile, "Options", "Gitternetzlinien", 1, lines);
    dm->Gitternetzlinien = lines;
    dm->ColorGridCommon = TDM::kDefaultColorGridCommon;
    dm->ColorGridTitle = TDM::kDefaultColorGridTitle;
    dm->ColorGridCell = TDM::kDefaultColorGridCell;
    dm->ColorGridCellReadOnly = TDM::kDefaultColorGridCellReadOnly;
    // 10 is neither 90 nor 0, so the two minutes cases pass only if the dialog puts the value it
    // read into dm.
    dm->AutoSaveMinuten = 10;
    auto d = open();
    EXPECT_EQ(c.shown(*d), c.shows);
    d->BtnOkClick();
    std::string own;
    platform::tryReadWholeFile(dm->IniFile, own);
    // The result of the read is ignored on purpose of the check: own starts empty, so a file that
    // was never made and an empty one both pass.
    EXPECT_EQ(own, "") << "the user's file";
    EXPECT_EQ(c.kept(), c.keeps) << "the running program's value";
  }
}

TEST_F(OptionsDialogTest, CancelPutsBackOnlyColoursAndGridLines) {
  auto d = open();
  const int before = dm->ColorGridCell;
  view.color = 0x000000FF;
  d->EditColorDblClick(TDlgOptionen::csCell);
  d->CBGridLine = false;
  // Sets the grid lines in dm at once, like the colour above; Cancel has to bring back the 1.
  d->CBGridLineClick();
  d->CBGridAutoSize = false;
  d->CBGridAutoSizeClick();
  d->BtnCancelClick();
  EXPECT_EQ(d->ModalResult, 2);
  EXPECT_EQ(dm->ColorGridCell, before);
  EXPECT_EQ(dm->Gitternetzlinien, 1);
  EXPECT_FALSE(dm->GridAutoSize);  // kept for the running program
  EXPECT_EQ(setting("Options", "GridAutoSize"), "##");
  // Cancel announces the colours only. LoadSize is not called, in keeping with the grid's auto
  // size staying as changed.
  EXPECT_THAT(notices, ElementsAre("LoadColor"));
}

TEST_F(OptionsDialogTest, EditsCorrectWhatIsTyped) {
  auto d = open();
  d->EditGridColDefSizeEnter();
  for (const char* typed : {"0", "-3", "abc"}) {
    // Zero, a negative number and text that is no number all end as 150 when the field is left; 80
    // below is taken as typed.
    d->EditGridColDefSize = typed;
    d->EditGridColDefSizeExit();
    EXPECT_EQ(dm->GridColDefSize, 150) << typed;
  }
  d->EditGridColDefSize = "80";
  d->EditGridColDefSizeExit();
  EXPECT_EQ(dm->GridColDefSize, 80);
  for (const char* typed : {"0", "abc"}) {
    d->EditAutoCellRow = typed;
    d->EditAutoCellRowExit();
    EXPECT_EQ(d->EditAutoCellRow, "1") << typed;
  }
  d->EditAutoSave = "abc";
  d->EditAutoSaveChange();
  EXPECT_EQ(d->EditAutoSave, "10");
  d->EditIdFirm = "x";
  d->EditIdFirmExit();
  // Text that is no number brings back the version the dialog opened with.
  EXPECT_EQ(d->EditIdFirm, "261");
  d->EditFileBcuFirm = folder + "none.s19";
  d->EditFileBcuFirmExit();
  // A file that does not exist leaves a single blank in the field, not an empty text.
  EXPECT_EQ(d->EditFileBcuFirm, " ");
  d->BtnOkClick();
  // The corrected row "1" is stored as 0, the reverse of the step from 2 to "3" on opening.
  EXPECT_EQ(setting("Options", "TabelAutoCellActivateRowNumber"), "0");
}

TEST_F(OptionsDialogTest, ResetWritesEveryDefaultBackBeforeShowingIt) {
  auto d = open();
  d->EditRepeat = "9";
  // The typed 9 is lost, because the fields are filled again from the defaults just written.
  d->ButtonDefaultClick();
  EXPECT_EQ(d->EditRepeat, "3");
  EXPECT_EQ(d->EditIdFirm, "0");
  EXPECT_EQ(d->CBFirm, "");
  // Only the first entry names std::pair. The element type of the list is deduced from it and the
  // other braces are converted to it, so it has to stay in front.
  for (auto [key, value] : {std::pair{"BcuFirmwareVersion", "0"},
                            {"BcuFirmware", ""},
                            {"UserFirmwareVersion", "0"},
                            {"UserFirmware", ""},
                            {"MaxRepeat", "3"},
                            {"UserMemAlles", "0"}}) {
    EXPECT_EQ(profile("Default7700", key), value) << key;
  }
  EXPECT_EQ(profile("Download", "MaxRepeat"), "##");  // the download section waits for OK
}

TEST_F(OptionsDialogTest, ActionNeedsADeviceAndShowsTheDialog) {
  int shown = 0;
  // Takes the place of showing the window: it opens the dialog, cancels it and passes on
  // ModalResult, so the 2 below is Cancel's value handed through by AOptionExecute.
  const RunDlgOptionen run = [&](TDlgOptionen& d) {
    ++shown;
    d.FormCreate();
    d.BtnCancelClick();
    return d.ModalResult;
  };
  EXPECT_EQ(AOptionExecute(*dm, nullptr, false, link.get(), host, run), 0);
  EXPECT_EQ(AOptionExecute(*dm, device.get(), false, link.get(), host, run), 2);
  // The call without a device returned 0 and never reached run, so only the second call counts.
  EXPECT_EQ(shown, 1);
  auto d = open();
  d->ButtonDBCheckClick();
  EXPECT_EQ(notices.back(), "EtsObjektCheck");
}

}  // namespace
}  // namespace qoredit::test
