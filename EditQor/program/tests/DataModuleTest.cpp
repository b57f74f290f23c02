// The data module: settings in memory, the auto-save timer, the action list
// with its shortcuts, the language and about commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "DialogKit.h"
#include "SettingsFile.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TTimer.h"

namespace {

using ets2sim::test::TempDir;

// One manual clock drives everything here: timers reads it, and dm hangs its auto-save timer on
// timers. Members are built in declaration order and destroyed in reverse, so dir, clock, timers
// and dm must keep this order; dm uses both the folder and the timer list in its constructor.
class DataModuleTest : public ::testing::Test {
 protected:
  TempDir dir;
  platform::ManualClock clock;
  TTimerList timers{clock};
  TDM dm{timers, dir.path() + "/qoredit"};
};

// The second constructor argument is a path without extension: the ini file is that path plus
// ".ini", and the help files are looked up under qor/Help beside it. No ini file exists here, so
// the level of 3 is the default.
TEST_F(DataModuleTest, PathsFollowTheExecutable) {
  EXPECT_EQ(dm.IniFile, dir.path() + "/qoredit.ini");
  EXPECT_EQ(dm.HelpFile, dir.path() + "/qor/Help/Qor.hlp");
  EXPECT_EQ(dm.QuickHelpFile, dir.path() + "/qor/Help/Qor_deu.rtf");
  EXPECT_EQ(dm.GrpAdrLevel, 3);
}

// Minutes the timer cannot take in ms (35792 and more) are held to its
// longest interval: none wraps into a short interval or into none.
TEST_F(DataModuleTest, AutoSaveTimerRunsOnlyWhenSwitchedOnWithANonZeroInterval) {
  // The interval is an int in ms, so the largest whole minute that fits is 35791 (2147460000 ms);
  // 35792 would need 2147520000, above 2147483647.
  constexpr int kLongest = std::numeric_limits<int>::max();
  struct Row {
    bool autoSave;
    int minutes;
    bool on;
    int intervalMs;
    int firesAfterMs;  // 0: never
  };
  // The interval follows the minutes alone: it is 600000 even in the rows where the timer stays
  // off. Zero and negative minutes give interval 0, which never fires. 71583 minutes are
  // 4294980000 ms, and cut to 32 bits that would leave 12704 ms, hence the row that expects the
  // longest interval instead.
  const Row rows[] = {
      {true, 10, true, 600000, 600000},
      {true, 10, false, 600000, 0},
      {false, 10, true, 600000, 0},
      {true, 0, true, 0, 0},
      {true, 35791, true, 2147460000, 2147460000},
      {true, 35792, true, kLongest, kLongest},
      {true, 71583, true, kLongest, kLongest},  // once every 12.7 s
      {true, kLongest, true, kLongest, kLongest},
      {true, -1, true, 0, 0},
      {true, std::numeric_limits<int>::min(), true, 0, 0},
  };
  for (const auto& row : rows) {
    int saves = 0;
    dm.OnAutoSave = [&] { ++saves; };
    dm.AutoSave = row.autoSave;
    dm.AutoSaveMinuten = row.minutes;
    dm.SetTimerAutoSave(row.on);
    EXPECT_EQ(dm.TimerAutoSave.Interval(), row.intervalMs) << row.minutes;
    if (row.firesAfterMs) {
      // One ms short of the interval nothing may fire; the next single ms must bring exactly one
      // save. This pins the interval from both sides.
      clock.advance(row.firesAfterMs - 1);
      timers.FireDue();
      EXPECT_EQ(saves, 0) << row.minutes;
      clock.advance(1);
      timers.FireDue();
      EXPECT_EQ(saves, 1) << row.minutes;
      clock.advance(row.firesAfterMs);
      timers.FireDue();
      EXPECT_EQ(saves, 2) << "it stays on";
    } else {
      // Twice the longest interval, so a timer wrongly left running with whatever positive int
      // interval would come due. The widening to 64 bits comes before the doubling, which would
      // overflow an int.
      clock.advance(std::int64_t{kLongest} * 2);
      timers.FireDue();
      EXPECT_EQ(saves, 0) << row.autoSave << " " << row.minutes << " " << row.on;
    }
    // The handler holds a reference to this row's saves, so the timer has to be off before that
    // variable goes out of scope.
    dm.SetTimerAutoSave(false);
  }
}

TEST_F(DataModuleTest, ShortcutsRunTheirActionsInEveryWindow) {
  int expanded = 0;
  dm.FindAction("AExpandAll")->OnExecute = [&] { ++expanded; };
  bool handled = false;
  dm.OnShortCut(0x4000 + 'E', handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(expanded, 1);
  // handled is still true from the call before, so this also shows that OnShortCut writes false
  // for an unknown key instead of leaving the flag alone.
  dm.OnShortCut(0x4000 + 'Q', handled);
  EXPECT_FALSE(handled);
  // A disabled action neither runs nor claims its key: handled stays false and the count stays at
  // 1.
  dm.FindAction("AExpandAll")->Enabled = false;
  dm.OnShortCut(0x4000 + 'E', handled);
  EXPECT_FALSE(handled);
  EXPECT_EQ(expanded, 1);
}

TEST_F(DataModuleTest, ActionsCarryTheirLanguageTexts) {
  // The exact size is checked, so adding or removing an action means changing this number too.
  ASSERT_EQ(dm.ActionList1.size(), 31u);
  struct Row {
    const char* action;
    const char* captionUtf8;
    int shortCut;
  };
  // A shortcut of 0 means none. The others are key codes, with 0x4000 added where the modifier
  // used in the test above applies: 16464 is 0x4000 + 'P'.
  const Row rows[] = {{"APrint", "&Drucken...", 16464},      {"ABeenden", "&Zurück zur Ets", 0},
                      {"AQuickHelp", "&Direkthilfe", 16496}, {"AExpand", "&Ausklappen", 187},
                      {"AVorschau", "&Vorschau", 0},         {"AReconstructDevice", "Gerät &rekonstruieren...", 0},
                      {"AUeberlappend", "Ü&berlappend", 0}};
  for (const auto& row : rows) {
    const TAction* a = dm.FindAction(row.action);
    ASSERT_NE(a, nullptr) << row.action;
    // Captions are kept in code page 1252 while the literals here are UTF-8, so an umlaut is one
    // byte there and two here; comparing without the conversion would fail.
    EXPECT_EQ(a->Caption, platform::utf8ToCp1252(row.captionUtf8)) << row.action;
    EXPECT_EQ(a->ShortCut, row.shortCut) << row.action;
  }
  EXPECT_FALSE(dm.FindAction("APrintFile")->Visible);
  EXPECT_FALSE(dm.FindAction("AVerwerfen")->Visible);
}

TEST_F(DataModuleTest, LanguageCommandOffersTheConfiguredLanguagesAndWritesTheKeysBack) {
  // DEU is listed twice: the languages are keyed by extension and the first name stays, so
  // "Doppelt" does not show up.
  platform::writeFileAtomically(dm.IniFile,
                                "[Sprache]\nCount=3\nSprache0=Deutsch\nSprachExt0=DEU\nSprache1=Englisch\n"
                                "SprachExt1=ENU\nSprache2=Doppelt\nSprachExt2=DEU\n");
  RecDlgDprache seen;
  dm.LanguageDialog = [&](const RecDlgDprache& r) {
    seen = r;
    return true;
  };
  dm.ASpracheExecute();
  EXPECT_EQ(seen.Languages, (std::map<AnsiString, AnsiString>{{"DEU", "Deutsch"}, {"ENU", "Englisch"}}));
  EXPECT_EQ(seen.Caption, platform::utf8ToCp1252("Spracheinstellung ändern"));
  EXPECT_TRUE(dm.LanguageChanged);

  // A module with no dialog handler and no ini file: the command still runs, writes the missing
  // Count back as 0 and leaves LanguageChanged false.
  TempDir other;
  TDM fresh(timers, other.path() + "/qoredit");
  fresh.ASpracheExecute();
  EXPECT_EQ(platform::readWholeFile(fresh.IniFile), "[Sprache]\nCount=0\n");
  EXPECT_FALSE(fresh.LanguageChanged);
}

// Out of the box, and whatever the settings list, the dialog offers the
// program's own language: the list is never empty.
TEST_F(DataModuleTest, LanguageCommandOffersTheProgramsOwnLanguageWhateverTheSettingsList) {
  // The last row shows that a name from the settings wins over the built-in "Deutsch" for the same
  // extension.
  const struct {
    const char* file;  // none: no settings file yet
    std::map<AnsiString, AnsiString> languages;
  } rows[] = {
      {nullptr, {{"DEU", "Deutsch"}}},
      {"[Sprache]\nCount=0\n", {{"DEU", "Deutsch"}}},
      {"[Sprache]\nCount=1\nSprache0=English\nSprachExt0=ENU\n", {{"DEU", "Deutsch"}, {"ENU", "English"}}},
      {"[Sprache]\nCount=1\nSprache0=Deutsch (Schweiz)\nSprachExt0=DEU\n", {{"DEU", "Deutsch (Schweiz)"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.file ? row.file : "no settings file");
    TempDir folder;
    TDM module(timers, folder.path() + "/qoredit");
    if (row.file) platform::writeFileAtomically(module.IniFile, row.file);
    RecDlgDprache seen;
    module.LanguageDialog = [&](const RecDlgDprache& r) {
      seen = r;
      return false;
    };
    module.ASpracheExecute();
    EXPECT_EQ(seen.Languages, row.languages);
  }
}

// Whatever count the file gives, the entries end at the first with neither
// key; only the missing half of an entry is written back, empty.
TEST_F(DataModuleTest, LanguageEntriesEndAtTheFirstMissingOneAndOnlyAMissingHalfIsWritten) {
  struct Row {
    const char* file;
    std::map<AnsiString, AnsiString> languages;
    // Null when the file must stay byte for byte as it was.
    const char* after;
  };
  // In the first row entry 2 has neither key, so entry 3 is not reached although Count allows it.
  // In the second, entry 0 lacks its extension and entry 1 its name: both are offered with an
  // empty half, DEU is added, and the two empty keys are appended to the section.
  const Row rows[] = {
      {"[Sprache]\nCount=2147483647\nSprache0=Deutsch\nSprachExt0=DEU\nSprache1=Englisch\nSprachExt1=ENU\n"
       "Sprache3=Verloren\nSprachExt3=FRA\n",
       {{"DEU", "Deutsch"}, {"ENU", "Englisch"}},
       nullptr},
      {"[Sprache]\nCount=2147483647\nSprache0=Deutsch\nSprachExt1=ENU\n",
       {{"", "Deutsch"}, {"ENU", ""}, {"DEU", "Deutsch"}},
       "[Sprache]\nCount=2147483647\nSprache0=Deutsch\nSprachExt1=ENU\nSprachExt0=\nSprache1=\n"},
      {"[Sprache]\nCount=1\n", {{"DEU", "Deutsch"}}, nullptr},
  };
  for (const Row& row : rows) {
    // The same dm serves each row, so this also relies on the command reading the file afresh
    // every time.
    platform::writeFileAtomically(dm.IniFile, row.file);
    RecDlgDprache seen;
    dm.LanguageDialog = [&](const RecDlgDprache& r) {
      seen = r;
      return false;
    };
    dm.ASpracheExecute();
    EXPECT_EQ(seen.Languages, row.languages) << row.file;
    EXPECT_EQ(platform::readWholeFile(dm.IniFile), row.after ? row.after : row.file);
  }
}

// The user opens "Sprache" before the administrator's file is there: his own file gets no list of languages (no
// Count=0 that would hide the administrator's for good), and the list the administrator gives later reaches him,
// each entry with the half it lacks.
TEST_F(DataModuleTest, TheLanguageListOverAMissingAdministratorsFileStaysOutOfTheUsersAndReachesHimLater) {
  const std::string installed = dir.path() + "/etc/qoredit.ini";
  dm.IniFile = dir.path() + "/benutzer.ini";
  qoredit::setSettingsDefaults(dm.IniFile, installed);
  // The defaults are registered outside dm, so this guard takes them back on every way out of the
  // test, a failed assertion included.
  struct Undo {
    std::string ini;
    ~Undo() { qoredit::setSettingsDefaults(ini, {}); }
  } undo{dm.IniFile};
  RecDlgDprache seen;
  dm.LanguageDialog = [&](const RecDlgDprache& r) {
    seen = r;
    return false;
  };
  dm.ASpracheExecute();
  EXPECT_EQ(seen.Languages, (std::map<AnsiString, AnsiString>{{"DEU", "Deutsch"}}));
  std::string own;
  // The result is ignored on purpose: if the user's file was never created, own stays empty and
  // the check below holds as well.
  platform::tryReadWholeFile(dm.IniFile, own);
  EXPECT_EQ(own.find("Sprache"), std::string::npos) << own;

  std::filesystem::create_directories(dir.path() + "/etc");
  platform::writeFileAtomically(installed, "[Sprache]\nCount=2\nSprache0=English\nSprachExt0=ENU\nSprachExt1=FRA\n");
  dm.ASpracheExecute();
  EXPECT_EQ(seen.Languages, (std::map<AnsiString, AnsiString>{{"DEU", "Deutsch"}, {"ENU", "English"}, {"FRA", ""}}));
  // Emptied first, so that a failed read cannot leave the earlier text to be checked again.
  own.clear();
  platform::tryReadWholeFile(dm.IniFile, own);
  // Only Count is ruled out now, whereas the first check ruled out the whole section.
  EXPECT_EQ(own.find("Count"), std::string::npos) << own;
}

TEST_F(DataModuleTest, AboutShowsTheDevicePictureOrTheProgramsOwn) {
  platform::RecordingDialogKit kit;
  platform::DialogKitScope scope(kit);
  // No device type source is set yet, so the first box falls back to qor.bmp; with type 21 the
  // second takes 21.bmp from the same folder.
  dm.AAboutExecute();
  dm.CurrentDeviceTypeNumber = [] { return std::optional<int>(21); };
  dm.VersionAnzahlStellen = 4;
  dm.AAboutExecute();
  const auto events = kit.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].info.Picture, dir.path() + "/qor.bmp");
  EXPECT_EQ(events[1].info.Picture, dir.path() + "/21.bmp");
  EXPECT_EQ(events[1].info.Caption, "Info");
  EXPECT_EQ(events[1].info.VersionPlaces, 4);
  EXPECT_EQ(events[1].info.SizeColumn, platform::utf8ToCp1252("Größe"));
}

}  // namespace
