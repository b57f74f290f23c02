// The main window's start: the module name and the settings it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "MessageQueue.h"
#include "ProgramGround.h"
#include "SettingsFile.h"
#include "StandInFixture.h"
#include "TDM.h"
#include "TFormMain.h"
#include "UnreadableFile.h"

namespace {

class MainWindowStartTest : public ::testing::Test, protected ProgramGround {
 protected:
  // The main window made, and the loop's first turn, which says what the start could not read.
  std::unique_ptr<TFormMain> startMain(AnsiString module = "244_ID") {
    auto main = std::make_unique<TFormMain>(dm, timers, std::move(module), etsbridge::Ets2CdiOptions::withoutEts2());
    platform::processMessages();
    return main;
  }
};

TEST_F(MainWindowStartTest, WithoutAModuleNameTheUserIsAskedBeforeTheLinkIsMade) {
  prompt.pushText("244_ID");
  auto main = startMain("");
  EXPECT_EQ(main->ModulName, "244_ID");
  EXPECT_EQ(main->Cdi()->GetModulName(), "244_ID");
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "Devicetype");
  EXPECT_EQ(prompt.requests()[0].text, "Set module name, e.g. 244_ID");
}

TEST_F(MainWindowStartTest, ACancelledQuestionLeavesTheNameEmptyAndTheProgramUp) {
  auto main = startMain("");
  EXPECT_TRUE(main->ModulName.empty());
  EXPECT_FALSE(main->Visible());
  EXPECT_FALSE(main->Closed());
}

TEST_F(MainWindowStartTest, StartsHiddenWithItsTimers) {
  auto main = startMain();
  EXPECT_FALSE(main->Visible());
  EXPECT_TRUE(main->TimerStartEdit().Enabled());
  EXPECT_EQ(main->TimerTimeoutClose().Interval(), 60000);
  EXPECT_EQ(main->DataDir, dir.path() + "/Qor/");
  clock.advance(10);
  timers.FireDue();
  EXPECT_FALSE(main->TimerStartEdit().Enabled());
  EXPECT_FALSE(main->Visible());
}

TEST_F(MainWindowStartTest, AnEditShownBeforeTheStartsHideStaysShown) {
  auto main = startMain();
  main->ShowMain();
  clock.advance(10);
  timers.FireDue();
  EXPECT_TRUE(main->Visible());
  EXPECT_FALSE(main->TimerStartEdit().Enabled());
}

TEST_F(MainWindowStartTest, SettingsComeFromTheIniFile) {
  platform::writeFileAtomically(dm.IniFile,
                                "[Options]\nToolAccess=1\nTabelAutoCellActivateRowNumber=-5\nAutoSave=0\n"
                                "AutoSaveMinuten=3\nColorGridCell=255\n"
                                "[Tools]\nToolName0=Editor\nToolFile0=editor\nToolName1=Rechner\nToolFile1=bc\n"
                                "ToolName2=\nToolName3=Verloren\nToolFile3=verloren\n"
                                "[InfoEx]\nCount=5\nExtension0=Zeile eins\nExtension1=\nExtension2=Zeile drei\n"
                                "Extension4=Verloren\n"
                                "[Window]\nMainWidth=800\nShowPreview=0\n");
  auto main = startMain();
  EXPECT_EQ(main->ToolMenu, (std::vector<TFormMain::ToolMenuEntry>{{"Editor", 0}, {"Rechner", 1}}));
  EXPECT_EQ(dm.TableAutoCellRow, 0);
  EXPECT_FALSE(dm.AutoSave);
  EXPECT_EQ(dm.AutoSaveMinuten, 3);
  EXPECT_FALSE(dm.TimerAutoSave.Enabled());
  EXPECT_EQ(dm.ColorGridCell, 255);
  EXPECT_EQ(static_cast<unsigned>(dm.ColorGridCommon), 0x80000010u);
  EXPECT_EQ(dm.GridColDefSize, 150);
  EXPECT_EQ(dm.InfoEx, "Zeile eins\nZeile drei\n");
  EXPECT_EQ(main->MainWidth, 800);
  EXPECT_EQ(main->MainHeight, 480);
  EXPECT_FALSE(main->ShowPreview);
  EXPECT_EQ(dm.LogPriority, 1024);
  EXPECT_TRUE(dm.LogTime);
}

// A count far beyond the entries the file holds ends at the first missing
// one: the start does not read the file two thousand million times.
TEST_F(MainWindowStartTest, AHugeCountOfExtraInfoLinesEndsAtTheFirstMissingOne) {
  platform::writeFileAtomically(dm.IniFile, "[InfoEx]\nCount=2147483647\nExtension0=eins\nExtension1=zwei\n");
  auto main = startMain();
  EXPECT_EQ(dm.InfoEx, "eins\nzwei\n");
}

// Settings that are there but cannot be read (a folder in the file's place, a
// link to a folder: unreadable even for root) are said once; the program runs
// with the defaults and its writes leave the file's place as it was.
TEST_F(MainWindowStartTest, SettingsThatCannotBeReadAreSaidOnceAndNeverWrittenOver) {
  const std::filesystem::path ini = dm.IniFile;
  const std::filesystem::path target = dir.path() + "/einstellungen";
  std::filesystem::create_directory(target);
  for (const auto& c : qoredit::test::unreadableFiles(ini, target)) {
    std::filesystem::remove(ini);
    c.make();
    const std::size_t before = prompt.count();
    auto main = startMain();
    ASSERT_EQ(prompt.count(), before + 1) << c.what;
    EXPECT_EQ(prompt.requests().back().text,
              "Die Einstellungen k\xF6nnen nicht gelesen werden:\n" + dm.IniFile +
                  "\nGrund: An der Stelle der Datei steht ein Ordner."
                  "\nDas Programm arbeitet mit den Voreinstellungen und \xE4ndert die Datei nicht.")
        << c.what;
    EXPECT_EQ(prompt.requests().back().caption, "Achtung") << c.what;
    EXPECT_EQ(dm.AutoSaveMinuten, 10) << c.what;
    EXPECT_EQ(main->MainWidth, 640) << c.what;
    // Ending the editor writes the window's settings: refused, without another box.
    main->SetRegData();
    EXPECT_EQ(prompt.count(), before + 1) << c.what;
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_TRUE(std::filesystem::is_empty(target)) << c.what;
  }
}

// Installed where its user cannot write, the program's settings are the
// user's own over those beside the program: the start takes the Tools menu
// the installation offers, the user's own values first, and the end of an
// edit writes only the user's file, no empty Tools template over the
// installation's. Settings beside the program that cannot be read, or hold
// no text (NUL or random bytes), are said once with their reason; in UTF-16
// with its byte-order mark they are read.
TEST_F(MainWindowStartTest, TheSettingsBesideTheProgramAreTheDefaultsOfTheUsersOwn) {
  const std::string installed = dir.path() + "/installiert.ini";
  const std::string offered =
      "[Options]\nToolAccess=1\nAutoSaveMinuten=3\n[Tools]\nToolName0=Editor\nToolFile0=editor\n";
  platform::writeFileAtomically(installed, offered);
  dm.IniFile = dir.path() + "/benutzer.ini";
  platform::writeFileAtomically(dm.IniFile, "[Options]\nAutoSaveMinuten=5\n");
  dm.Places.settingsFile = dm.IniFile;
  dm.Places.defaultSettingsFile = installed;
  qoredit::setSettingsDefaults(dm.IniFile, installed);
  {
    auto main = startMain();
    EXPECT_EQ(prompt.count(), 0u);
    EXPECT_EQ(main->ToolMenu, (std::vector<TFormMain::ToolMenuEntry>{{"Editor", 0}}));
    EXPECT_EQ(dm.AutoSaveMinuten, 5);
    main->SetRegData();
    EXPECT_EQ(platform::readWholeFile(installed), offered);
    const std::string own = platform::readWholeFile(dm.IniFile);
    EXPECT_EQ(own.find("ToolAccess"), std::string::npos) << own;
    EXPECT_EQ(own.find("[Tools]"), std::string::npos) << own;
  }
  // Each with the system's reason, as every other read that fails says it.
  const struct {
    const char* what;
    std::function<void()> make;
    int code;
    const char* reason;
  } unreadable[] = {
      {"no right to read", [] {}, EACCES, "Zugriff verweigert"},
      {"a failing disk", [] {}, EIO, "Ein- oder Ausgabefehler des Laufwerks"},
      {"NUL bytes", [installed, offered] { platform::writeFileAtomically(installed, offered + std::string(4, '\0')); },
       0, "Der Inhalt ist kein Text"},
      {"random bytes",
       [installed] {
         std::string random;
         for (std::uint32_t state = 7; random.size() < 2048;) {
           state = state * 1103515245u + 12345u;
           random += static_cast<char>(state >> 16);
         }
         platform::writeFileAtomically(installed, random);
       },
       0, "Der Inhalt ist kein Text"},
      {"a folder in its place",
       [installed] {
         std::filesystem::remove(installed);
         std::filesystem::create_directory(installed);
       },
       0, "An der Stelle der Datei steht ein Ordner"},
  };
  for (const auto& c : unreadable) {
    SCOPED_TRACE(c.what);
    c.make();
    std::optional<platform::ReadFailureScope> shut;
    if (c.code != 0) shut.emplace(installed, c.code);
    const std::size_t before = prompt.count();
    auto main = startMain();
    ASSERT_EQ(prompt.count(), before + 1);
    EXPECT_EQ(prompt.requests().back().text, "Die Einstellungen k\xF6nnen nicht gelesen werden:\n" + installed +
                                                 "\nGrund: " + platform::utf8ToCp1252(c.reason) +
                                                 ".\nDas Programm arbeitet mit den Voreinstellungen und \xE4ndert "
                                                 "die Datei nicht.");
    EXPECT_TRUE(main->ToolMenu.empty());
  }
  // In UTF-16 with its byte-order mark, as an editor of Windows saves it, little or big endian: read, nothing said.
  std::filesystem::remove(installed);
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "UTF-16, big endian" : "UTF-16, little endian");
    std::string utf16 = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : offered) utf16 += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    platform::writeFileAtomically(installed, utf16);
    const std::size_t before = prompt.count();
    auto main = startMain();
    EXPECT_EQ(prompt.count(), before);
    EXPECT_EQ(main->ToolMenu, (std::vector<TFormMain::ToolMenuEntry>{{"Editor", 0}}));
  }
}

// The order a user meets: he tries the program before the administrator sets
// it up, and his edits end while the installation's defaults are missing,
// then unreadable (no right to read, a folder in the file's place). None of
// it writes into his own file a key he did not set (no Tools template, no
// ToolAccess, none of the values the start reads back), so that the
// administrator's file, once in place, and each later change of it reach him:
// the Tools menu included. His window keeps its place.
TEST_F(MainWindowStartTest, TheAdministratorsSettingsReachAUserWhoseEditsEndedBeforeThem) {
  const std::filesystem::path etc = dir.path() + "/etc/qoredit";
  const std::string installed = (etc / "qoredit.ini").string();
  dm.IniFile = dir.path() + "/benutzer.ini";
  dm.Places.settingsFile = dm.IniFile;
  dm.Places.defaultSettingsFile = installed;
  qoredit::setSettingsDefaults(dm.IniFile, installed);
  const auto endAnEdit = [this](const char* what) {
    SCOPED_TRACE(what);
    auto main = startMain();
    EXPECT_TRUE(main->ToolMenu.empty());
    main->SetRegData();
  };
  endAnEdit("the administrator's file missing");
  std::filesystem::create_directories(etc);
  const std::string offered =
      "[Options]\nToolAccess=1\nAutoSaveMinuten=3\n[Tools]\nToolName0=KNX-Seite\n"
      "ToolFile0=/usr/bin/sensible-browser\n[Debug]\nPriority=10\n";
  platform::writeFileAtomically(installed, offered);
  {
    const platform::ReadFailureScope shut(installed, EACCES);
    endAnEdit("the administrator's file unreadable");
  }
  std::filesystem::remove(installed);
  std::filesystem::create_directory(installed);
  endAnEdit("a folder in the place of the administrator's file");
  std::filesystem::remove(installed);
  const std::string own = platform::readWholeFile(dm.IniFile);
  for (const char* unset : {"[Tools]", "ToolAccess", "[Debug]", "[Reconstruction]", "ColorGrid", "Gitternetzlinien",
                            "FileCharTab", "ShowGlobalParameterTag"})
    EXPECT_EQ(own.find(unset), std::string::npos) << unset << " in the user's file:\n" << own;
  EXPECT_NE(own.find("MainWidth=640"), std::string::npos) << own;

  platform::writeFileAtomically(installed, offered);
  {
    auto main = startMain();
    EXPECT_EQ(main->ToolMenu, (std::vector<TFormMain::ToolMenuEntry>{{"KNX-Seite", 0}}));
    EXPECT_EQ(dm.AutoSaveMinuten, 3);
    EXPECT_EQ(dm.LogPriority, 10);
    main->SetRegData();
  }
  platform::writeFileAtomically(installed,
                                "[Options]\nToolAccess=1\n[Tools]\nToolName0=Handbuch\nToolFile0=/usr/bin/evince\n"
                                "[Debug]\nPriority=20\n");
  auto main = startMain();
  EXPECT_EQ(main->ToolMenu, (std::vector<TFormMain::ToolMenuEntry>{{"Handbuch", 0}}));
  EXPECT_EQ(dm.AutoSaveMinuten, 10);
  EXPECT_EQ(dm.LogPriority, 20);
}

// The administrator's file the installation ships names the program's own value with each key it switches off:
// switched on, those keys change nothing. What it shows only as an example (the Tools entry, a further language) is
// marked so, and would do something: switched on, the example gives a Tools menu and a language.
TEST_F(MainWindowStartTest, TheShippedAdministratorsFileNamesTheProgramsOwnValuesAndMarksItsExamples) {
  std::string shipped;
  ASSERT_TRUE(platform::tryReadWholeFile(std::string(QOR_SOURCE_DIR) + "/packaging/qoredit.ini", shipped));
  const std::string installed = dir.path() + "/installiert.ini";
  dm.IniFile = dir.path() + "/benutzer.ini";
  dm.Places.settingsFile = dm.IniFile;
  dm.Places.defaultSettingsFile = installed;
  qoredit::setSettingsDefaults(dm.IniFile, installed);
  struct Seen {
    bool toolAccess;
    std::vector<TFormMain::ToolMenuEntry> tools;
    bool autoSave;
    int autoSaveMinutes;
    bool logStart;
    std::map<AnsiString, AnsiString> languages;
    bool operator==(const Seen&) const = default;
  };
  const auto seen = [this] {
    auto main = startMain();
    Seen s{main->ToolAccess, main->ToolMenu, dm.AutoSave, dm.AutoSaveMinuten, dm.LogStart, {}};
    dm.LanguageDialog = [&s](const RecDlgDprache& r) {
      s.languages = r.Languages;
      return false;
    };
    dm.ASpracheExecute();
    return s;
  };
  const Seen own = seen();

  // A key's own value: ";Key=value"; an example: an indented ";   Key=value" after a comment that says "Beispiel:".
  // Beside the keys switched on, the examples' entries of the keys the file does not name switched on too: a key's
  // own value holds them off as the program's own does (no Tools menu for its entries, no language beyond German
  // for a language's name and code), where any other value of it would let them in.
  std::string values, examples, valuesBesideEntries;
  std::vector<std::string> named;
  std::string section;
  bool example = false;
  std::istringstream lines(shipped);
  const auto keyOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::pair<std::string, std::string>> entries;  // by section, the examples' entries
  for (std::string line; std::getline(lines, line);) {
    std::string value = line, tried = line;
    if (line.starts_with('[')) {
      section = line.substr(1, line.find(']') - 1);
      example = false;
    } else if (line.find("Beispiel:") != std::string::npos) {
      example = true;
    } else if (line.size() > 1 && line[0] == ';' && std::isalpha(static_cast<unsigned char>(line[1])) &&
               line.find('=') != std::string::npos) {
      value = line.substr(1);
      named.push_back(section + "/" + keyOf(value));
    } else if (line.starts_with(";   ") && line.find('=') != std::string::npos) {
      EXPECT_TRUE(example) << "an example not marked as one: " << line;
      tried = line.substr(1);
      entries.emplace_back(section, line.substr(line.find_first_not_of("; ")));
    }
    values += value + "\n";
    examples += tried + "\n";
  }
  EXPECT_EQ(named, (std::vector<std::string>{"Options/ToolAccess", "Options/AutoSave", "Options/AutoSaveMinuten",
                                             "Sprache/Count", "Debug/LogStart"}))
      << "each key the file names, with the value the test knows the program to have";
  platform::writeFileAtomically(installed, values);
  EXPECT_TRUE(seen() == own) << "a key of the shipped file switched on changed what the program does:\n" << values;
  // Each section's entries right below its name: a section named twice would count only where it comes first.
  std::istringstream valueLines(values);
  for (std::string line; std::getline(valueLines, line);) {
    valuesBesideEntries += line + "\n";
    if (!line.starts_with('[')) continue;
    for (const auto& [entrySection, entry] : entries) {
      if (entrySection == line.substr(1, line.find(']') - 1) &&
          std::find(named.begin(), named.end(), entrySection + "/" + keyOf(entry)) == named.end())
        valuesBesideEntries += entry + "\n";
    }
  }
  platform::writeFileAtomically(installed, valuesBesideEntries);
  EXPECT_TRUE(seen() == own) << "a key of the shipped file switched on let the examples' entries in:\n"
                             << valuesBesideEntries;

  // The menu switched on in the file's own [Options]: a second section of that name would be said at the start.
  const std::string switchedOff = "\n;ToolAccess=0\n";
  ASSERT_NE(examples.find(switchedOff), std::string::npos);
  platform::writeFileAtomically(installed,
                                examples.replace(examples.find(switchedOff), switchedOff.size(), "\nToolAccess=1\n"));
  const Seen tried = seen();
  EXPECT_EQ(tried.tools, (std::vector<TFormMain::ToolMenuEntry>{{"KNX-Seite", 0}}));
  EXPECT_EQ(tried.languages, (std::map<AnsiString, AnsiString>{{"DEU", "Deutsch"}, {"ENU", "English"}}));
  EXPECT_EQ(prompt.count(), 0u);
}

// The user's settings folder that the start could not make is made at the
// write, as the start makes it; where it cannot be made either, the box says
// the system's reason for the folder, not that it is missing.
TEST_F(MainWindowStartTest, TheUsersSettingsFolderThatCannotBeMadeIsSaidWithItsReason) {
  const std::string installed = dir.path() + "/installiert.ini";
  platform::writeFileAtomically(installed, "[Options]\nAutoSaveMinuten=3\n");
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;  // none: the write succeeds
  } cases[] = {
      {"a folder removed since the start", [] {}, nullptr},
      {"a file in the place of a folder",
       [this] { platform::writeFileAtomically(dir.path() + "/konfig", "keine Ordner\n"); },
       "Ein Teil des Pfades ist eine Datei, kein Ordner"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir.path() + "/konfig");
    c.make();
    dm.IniFile = dir.path() + "/konfig/qoredit/qoredit.ini";
    dm.Places.settingsFile = dm.IniFile;
    dm.Places.defaultSettingsFile = installed;
    qoredit::setSettingsDefaults(dm.IniFile, installed);
    const std::size_t before = prompt.count();
    auto main = startMain();
    main->SetRegData();
    if (!c.reason) {
      EXPECT_EQ(prompt.count(), before);
      EXPECT_TRUE(std::filesystem::is_regular_file(dm.IniFile));
      EXPECT_EQ(std::filesystem::status(dir.path() + "/konfig").permissions(), std::filesystem::perms::owner_all);
      continue;
    }
    ASSERT_EQ(prompt.count(), before + 1);
    EXPECT_EQ(prompt.requests().back().text,
              "Die Datei \"" + dm.IniFile +
                  "\" konnte nicht geschrieben werden.\nGrund: " + platform::utf8ToCp1252(c.reason) +
                  ".\nDas Programm arbeitet weiter, speichert aber bis zu seinem Ende keine Einstellungen und "
                  "Fensterpositionen.");
  }
}

TEST_F(MainWindowStartTest, LocaleLanguageComesFromTheUsersRegistryFile) {
  const std::string registry = dir.path() + "/registry.ini";
  ::setenv("QOR_REGISTRY_FILE", registry.c_str(), 1);
  auto main = startMain();
  EXPECT_EQ(main->GetLocaleLanguage(), "DEU");
  platform::writeFileAtomically(registry, "[HKEY_CURRENT_USER\\Software\\Qor\\Locales]\n" + dm.ExeName + "=ENU\n");
  EXPECT_EQ(main->GetLocaleLanguage(), "ENU");
  ::unsetenv("QOR_REGISTRY_FILE");
}

}  // namespace
