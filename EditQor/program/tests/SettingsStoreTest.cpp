// The settings store over the program's ini file and the user's registry file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "FileWriteText.h"
#include "HeadlessMainWindow.h"
#include "ProfileFile.h"
#include "Prompt.h"
#include "Recovery.h"
#include "RegKeys.h"
#include "SettingsFile.h"
#include "StandInFixture.h"
#include "TMyRegistry.h"

namespace {

using ets2sim::test::TempDir;

class SettingsStoreTest : public ::testing::Test {
 protected:
  std::string fileWith(const std::string& content) {
    platform::writeFileAtomically(ini, content);
    return ini;
  }
  std::string readBack() { return platform::readWholeFile(ini); }

  TempDir dir;
  std::string ini = dir.path() + "/qoredit.ini";
  TMyRegistry reg;
};

// A large value costs one reading of the file for all the keys of one use,
// not one for each key; a change of the file is read all the same.
TEST_F(SettingsStoreTest, OneUseReadsTheFileOnceForAllItsKeysAndAgainOnlyAfterAChange) {
  fileWith("[Window]\nMainTop=5\n[Options]\nGross=" + std::string(1 << 20, 'x') +
           "\nAutoSave=0\n[Tools]\nToolName0=A\n");
  const std::size_t before = platform::profileParseCount();
  int top = 0;
  bool autoSave = true;
  AnsiString text;
  for (int round = 0; round < 50; ++round) {
    reg.ReadInteger(ini, "Window", "MainTop", 0, top);
    reg.ReadBool(ini, "Options", "AutoSave", true, autoSave);
    reg.ReadString(ini, "Options", "Gross", "", text);
    EXPECT_TRUE(reg.ValueExists(ini, "Tools", "ToolName0"));
    EXPECT_TRUE(reg.SectionExists(ini, "Tools"));
    EXPECT_EQ(reg.ReadSection(ini, "Tools").Value("toolname0"), AnsiString("A"));
  }
  EXPECT_EQ(top, 5);
  EXPECT_FALSE(autoSave);
  EXPECT_EQ(text.size(), TMyRegistry::kMaxTextLength);
  EXPECT_EQ(platform::profileParseCount() - before, 1u);

  // Written by this use or by another: the next read sees it.
  ASSERT_TRUE(reg.WriteInteger(ini, "Window", "MainTop", 7));
  reg.ReadInteger(ini, "Window", "MainTop", 0, top);
  EXPECT_EQ(top, 7);
  ASSERT_TRUE(TMyRegistry().WriteInteger(ini, "Window", "MainTop", 8));
  reg.ReadInteger(ini, "Window", "MainTop", 0, top);
  EXPECT_EQ(top, 8);
  std::filesystem::remove(ini);
  reg.ReadInteger(ini, "Window", "MainTop", 3, top);
  EXPECT_EQ(top, 3);
  // Another file is another file.
  const std::string other = dir.path() + "/other.ini";
  platform::writeFileAtomically(other, "[Window]\nMainTop=9\n");
  reg.ReadInteger(other, "Window", "MainTop", 0, top);
  EXPECT_EQ(top, 9);
}

TEST_F(SettingsStoreTest, ColourDefaultSurvivesWriteBackAsSignedDecimal) {
  int colour = 0;
  ASSERT_TRUE(reg.ReadInteger(ini, RegKeys::Options, RegKeys::ColorGridCommon, static_cast<int>(0x80000010), colour));
  EXPECT_EQ(static_cast<unsigned>(colour), 0x80000010u);
  ASSERT_TRUE(reg.WriteInteger(ini, RegKeys::Options, RegKeys::ColorGridCommon, colour));
  EXPECT_EQ(readBack(), "[Options]\nColorGridCommmon=-2147483632\n");
  int again = 0;
  reg.ReadInteger(ini, RegKeys::Options, RegKeys::ColorGridCommon, 0, again);
  EXPECT_EQ(static_cast<unsigned>(again), 0x80000010u);
}

TEST_F(SettingsStoreTest, BoolReadsAnyNonZeroAsTrueAndWritesOneOrZero) {
  fileWith("[Options]\nAutoSave=2\nNoSysFile=0\n");
  bool value = false;
  EXPECT_TRUE(reg.ReadBool(ini, "options", "autosave", false, value));
  EXPECT_TRUE(value);
  reg.ReadBool(ini, "Options", "NoSysFile", true, value);
  EXPECT_FALSE(value);
  reg.ReadBool(ini, "Options", "Missing", true, value);
  EXPECT_TRUE(value);
  ASSERT_TRUE(reg.WriteBool(ini, "Options", "AutoSave", true));
  ASSERT_TRUE(reg.WriteBool(ini, "Options", "NoSysFile", false));
  EXPECT_EQ(readBack(), "[Options]\nAutoSave=1\nNoSysFile=0\n");
}

TEST_F(SettingsStoreTest, ValueAndSectionExistence) {
  fileWith("[Tools]\n[Options]\nFileCharTab=\n");
  EXPECT_TRUE(reg.ValueExists(ini, "Options", "FileCharTab"));
  EXPECT_FALSE(reg.ValueExists(ini, "Options", "ToolAccess"));
  EXPECT_FALSE(reg.SectionExists(ini, "Tools"));
  EXPECT_TRUE(reg.SectionExists(ini, "Options"));
  EXPECT_FALSE(reg.SectionExists(dir.path() + "/none.ini", "Options"));
}

TEST_F(SettingsStoreTest, ReadStringCutsAt1023AndReportsEmptyAsNotSet) {
  fileWith("[Tools]\nToolName0=" + std::string(1500, 'x') + "\nToolName1=\n");
  AnsiString value;
  EXPECT_TRUE(reg.ReadString(ini, "Tools", "ToolName0", "", value));
  EXPECT_EQ(value, std::string(1023, 'x'));
  EXPECT_FALSE(reg.ReadString(ini, "Tools", "ToolName1", "", value));
  EXPECT_TRUE(value.empty());
  EXPECT_TRUE(reg.ReadString(ini, "Tools", "ToolName2", "Vorgabe", value));
  EXPECT_EQ(value, "Vorgabe");
}

// Settings that cannot be written (their folder gone, or one the user may
// not write into, as an installation under /opt) are said once a run, in one
// box that names the file and why; the writes answer false and the program
// goes on.
TEST_F(SettingsStoreTest, FailedWriteAnswersFalseLeavesNothingAndIsSaidOnceARun) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope(prompt);
  const std::string blocked = dir.path() + "/missing/folder/qoredit.ini";
  EXPECT_FALSE(reg.WriteString(blocked, "Options", "FileCharTab", "x"));
  EXPECT_FALSE(reg.WriteInteger(blocked, "Options", "GridColDefSize", 1));
  AnsiString value;
  reg.ReadString(blocked, "Options", "FileCharTab", "", value);
  EXPECT_TRUE(value.empty());
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text.rfind(qortext::fileNotWritten(blocked, ENOENT), 0), 0u)
      << prompt.requests()[0].text;

  fileWith("[Window]\nMainTop=5\n");
  {
    const platform::WriteFailureScope denied(dir.path(), EACCES);
    EXPECT_FALSE(reg.WriteInteger(ini, "Window", "MainTop", 7));
    EXPECT_FALSE(reg.WriteBool(ini, "Options", "AutoSave", true));
  }
  ASSERT_EQ(prompt.count(), 2u);
  EXPECT_EQ(prompt.requests()[1].text.rfind(qortext::fileNotWritten(ini, EACCES), 0), 0u) << prompt.requests()[1].text;
  EXPECT_EQ(readBack(), "[Window]\nMainTop=5\n");
  EXPECT_TRUE(reg.WriteInteger(ini, "Window", "MainTop", 7)) << "the file can be written again";
  EXPECT_EQ(prompt.count(), 2u);
}

// The program never writes a settings file that it would not read back, nor one its user made read-only: such a
// write answers false and leaves the file as it was, and is said once a run with the reason, as a file shut to the
// user is; a write that leaves the file within its bound, or changes nothing, goes on as ever.
TEST_F(SettingsStoreTest, AWriteBeyondTheReadsBoundOrIntoAFileItsUserFrozeLeavesItAndIsSaidOnce) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope(prompt);
  const std::string head = "[Options]\nA=1\nGross=";
  const struct {
    const char* what;
    std::string content;
    std::filesystem::perms mode;
    int code;
  } cases[] = {
      {"a file ten bytes under the bound",
       head + std::string(platform::kProfileFileMaxBytes - head.size() - 11, 'x') + "\n",
       std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, EFBIG},
      {"a file of mode 0444", "[Options]\nA=1\n",
       std::filesystem::perms::owner_read | std::filesystem::perms::group_read | std::filesystem::perms::others_read,
       EACCES},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.path() + "/" + std::to_string(c.code) + ".ini";
    platform::writeFileAtomically(file, c.content);
    std::filesystem::permissions(file, c.mode);
    const std::size_t before = prompt.count();
    TMyRegistry store;
    EXPECT_FALSE(store.WriteInteger(file, "Window", "MainTop", 12345));
    EXPECT_FALSE(store.WriteString(file, "Options", "FileCharTab", "zeichen.tab"));
    // Compared whole, not printed: the one file is 4 MB.
    EXPECT_TRUE(platform::readWholeFile(file) == c.content) << "the file as it was";
    EXPECT_EQ(std::filesystem::status(file).permissions(), c.mode);
    ASSERT_EQ(prompt.count(), before + 1) << "said once";
    EXPECT_EQ(prompt.requests()[before].text.rfind(qortext::fileNotWritten(file, c.code), 0), 0u)
        << prompt.requests()[before].text;
    EXPECT_TRUE(store.WriteInteger(file, "Options", "A", 1)) << "a value as it is changes nothing";
    int top = 0;
    store.ReadInteger(file, "Window", "MainTop", 0, top);
    EXPECT_EQ(top, 0);
    if (c.code == EFBIG) {
      EXPECT_TRUE(store.WriteInteger(file, "Options", "A", 2)) << "a write within the bound";
      store.ReadInteger(file, "Options", "A", 0, top);
      EXPECT_EQ(top, 2);
    }
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }
}

TEST_F(SettingsStoreTest, ASectionReadOnceGivesEachValueAsReadStringDoes) {
  fileWith("[InfoEx]\nCount=2\nExtension0=" + std::string(1500, 'x') + "\nextension1=\n");
  const TMyRegistry::Section section = reg.ReadSection(ini, "infoex");
  EXPECT_EQ(section.Integer("COUNT", 0), 2);
  EXPECT_EQ(section.Integer("Missing", 7), 7);
  EXPECT_EQ(section.Value("Extension0"), std::string(1023, 'x'));
  EXPECT_EQ(section.Value("Extension1"), AnsiString());
  EXPECT_EQ(section.Value("Extension2"), std::nullopt);
}

// The user's own settings file with the settings beside the program as its
// defaults: a key it lacks is read there (the Tools entries and ToolAccess
// among them), one it holds, empty too, is its own; a section is read as the
// two together; every write goes to the user's file alone.
TEST_F(SettingsStoreTest, AKeyTheUsersFileLacksIsReadFromTheSettingsBesideTheProgram) {
  const std::string installed = dir.path() + "/installiert.ini";
  const std::string beside =
      "[Options]\nToolAccess=1\nAutoSaveMinuten=5\nFileCharTab=ab\n"
      "[Tools]\nToolName0=KNX-Seite\nToolFile0=/usr/bin/sensible-browser\nToolName1=Handbuch\n"
      "[Nur]\nDa=1\n";
  platform::writeFileAtomically(installed, beside);
  fileWith("[Options]\nAutoSaveMinuten=7\nFileCharTab=\n[Tools]\nToolName1=Eigenes\n");
  qoredit::setSettingsDefaults(ini, installed);
  struct Undo {
    std::string ini;
    ~Undo() { qoredit::setSettingsDefaults(ini, {}); }
  } undo{ini};

  const struct {
    const char* section;
    const char* key;
    AnsiString value;
  } reads[] = {
      {"Options", "ToolAccess", "1"},      {"Options", "AutoSaveMinuten", "7"}, {"options", "filechartab", ""},
      {"Tools", "ToolName0", "KNX-Seite"}, {"Tools", "ToolName1", "Eigenes"},   {"Nur", "Da", "1"},
      {"Options", "Fehlt", "vorgegeben"},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(std::string(r.section) + "/" + r.key);
    AnsiString value;
    reg.ReadString(ini, r.section, r.key, "vorgegeben", value);
    EXPECT_EQ(value, r.value);
    EXPECT_EQ(reg.ValueExists(ini, r.section, r.key), r.value != "vorgegeben");
  }
  bool access = false;
  reg.ReadBool(ini, "Options", "ToolAccess", false, access);
  EXPECT_TRUE(access);
  int minutes = 0;
  reg.ReadInteger(ini, "Options", "AutoSaveMinuten", 10, minutes);
  EXPECT_EQ(minutes, 7);
  EXPECT_TRUE(reg.SectionExists(ini, "Nur"));
  const TMyRegistry::Section tools = reg.ReadSection(ini, "Tools");
  EXPECT_EQ(tools.Value("ToolName0"), AnsiString("KNX-Seite"));
  EXPECT_EQ(tools.Value("ToolFile0"), AnsiString("/usr/bin/sensible-browser"));
  EXPECT_EQ(tools.Value("ToolName1"), AnsiString("Eigenes"));
  EXPECT_EQ(tools.Value("ToolName2"), std::nullopt);
  EXPECT_EQ(reg.ReadSection(ini, "Options").Integer("AutoSaveMinuten", 10), 7);
  EXPECT_EQ(reg.ReadSection(ini, "Options").Integer("ToolAccess", 0), 1);

  ASSERT_TRUE(reg.WriteString(ini, "Nur", "Da", "2"));
  EXPECT_EQ(platform::readWholeFile(installed), beside) << "the settings beside the program stay as they are";
  AnsiString own;
  reg.ReadString(ini, "Nur", "Da", "", own);
  EXPECT_EQ(own, "2");
  // Without defaults the file is read alone.
  qoredit::setSettingsDefaults(ini, {});
  EXPECT_FALSE(reg.ValueExists(ini, "Options", "ToolAccess"));
}

// A value the program read and writes back is the user's only where he
// changed it: over the installation's defaults, a value that reading gives
// already (the defaults', else the program's default) stays out of the user's
// file while it lacks the key, so that a later change of the defaults reaches
// him; a key he holds is kept up to date, and a settings file of the
// program's own takes every value.
TEST_F(SettingsStoreTest, AValueTheUserDidNotChangeStaysOutOfHisFileOverTheDefaults) {
  const std::string installed = dir.path() + "/installiert.ini";
  platform::writeFileAtomically(installed, "[Options]\nAutoSaveMinuten=5\nFileCharTab=ab\nAutoSave=0\n");
  struct Undo {
    std::string ini;
    ~Undo() { qoredit::setSettingsDefaults(ini, {}); }
  } undo{ini};
  const struct {
    const char* what;
    bool overDefaults;
    const char* own;  // the user's file before the write
    std::function<bool(TMyRegistry&, const std::string&)> write;
    const char* after;  // the user's file after it
  } cases[] = {
      {"the defaults' number", true, "",
       [](auto& r, auto& f) { return r.WriteChangedInteger(f, "Options", "AutoSaveMinuten", 5, 10); }, ""},
      {"the program's number, the defaults without it", true, "",
       [](auto& r, auto& f) { return r.WriteChangedInteger(f, "Options", "GridColDefSize", 150, 150); }, ""},
      {"the defaults' text", true, "",
       [](auto& r, auto& f) { return r.WriteChangedString(f, "Options", "FileCharTab", "ab", ""); }, ""},
      {"the defaults' switch", true, "",
       [](auto& r, auto& f) { return r.WriteChangedBool(f, "Options", "AutoSave", false, true); }, ""},
      {"the program's switch", true, "",
       [](auto& r, auto& f) { return r.WriteChangedBool(f, "Debug", "LogStart", false, false); }, ""},
      {"a changed number", true, "",
       [](auto& r, auto& f) { return r.WriteChangedInteger(f, "Options", "AutoSaveMinuten", 10, 10); },
       "[Options]\nAutoSaveMinuten=10\n"},
      {"a changed switch", true, "",
       [](auto& r, auto& f) { return r.WriteChangedBool(f, "Debug", "LogStart", true, false); },
       "[Debug]\nLogStart=1\n"},
      {"a key the user holds", true, "[Options]\nAutoSaveMinuten=7\n",
       [](auto& r, auto& f) { return r.WriteChangedInteger(f, "Options", "AutoSaveMinuten", 5, 10); },
       "[Options]\nAutoSaveMinuten=5\n"},
      {"a file of the program's own", false, "",
       [](auto& r, auto& f) { return r.WriteChangedInteger(f, "Options", "AutoSaveMinuten", 10, 10); },
       "[Options]\nAutoSaveMinuten=10\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(ini);
    if (*c.own) fileWith(c.own);
    qoredit::setSettingsDefaults(ini, c.overDefaults ? installed : std::string());
    EXPECT_EQ(TMyRegistry::OverDefaults(ini), c.overDefaults);
    TMyRegistry store;
    EXPECT_TRUE(c.write(store, ini));
    std::string after;
    platform::tryReadWholeFile(ini, after);
    EXPECT_EQ(after, c.after);
  }
}

// Over the defaults, a value is the user's where it differs from the one the run holds for the key: the value its
// read gave, or its last write wrote. A change of the defaults since the read is no change of the user's, and a
// value the user changed and then changed back is written back.
TEST_F(SettingsStoreTest, AValueIsWrittenWhereItDiffersFromTheOneTheRunReadOrWrote) {
  const std::string installed = dir.path() + "/installiert.ini";
  platform::writeFileAtomically(installed, "[Options]\nShowQuickHelp=1\n");
  qoredit::setSettingsDefaults(ini, installed);
  struct Undo {
    std::string ini;
    ~Undo() { qoredit::setSettingsDefaults(ini, {}); }
  } undo{ini};
  bool shown = false;
  reg.ReadBool(ini, "Options", "ShowQuickHelp", false, shown);
  ASSERT_TRUE(shown);
  platform::writeFileAtomically(installed, "[Options]\nShowQuickHelp=0\n");
  EXPECT_TRUE(TMyRegistry().WriteChangedBool(ini, "Options", "ShowQuickHelp", true, false));
  EXPECT_FALSE(std::filesystem::exists(ini)) << "the value the run read: the user changed nothing";
  EXPECT_TRUE(TMyRegistry().WriteChangedBool(ini, "Options", "ShowQuickHelp", false, false));
  EXPECT_EQ(readBack(), "[Options]\nShowQuickHelp=0\n") << "his change, though the defaults say so now";
  EXPECT_TRUE(TMyRegistry().WriteChangedBool(ini, "Options", "ShowQuickHelp", true, false));
  EXPECT_EQ(readBack(), "[Options]\nShowQuickHelp=1\n") << "changed back";
}

// A link to a folder stands for a file that is there but cannot be read (as
// one of mode 000 is for a user; root reads those).
TEST_F(SettingsStoreTest, AFileThatCannotBeReadReadsItsDefaultsAndRefusesEveryWrite) {
  // The start says it; the refused writes say nothing more.
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope(prompt);
  const std::filesystem::path target = dir.path() + "/einstellungen";
  std::filesystem::create_directory(target);
  std::filesystem::create_directory_symlink(target, ini);
  EXPECT_TRUE(reg.Unreadable(ini));
  EXPECT_FALSE(reg.Unreadable(dir.path() + "/none.ini")) << "a missing file reads as empty";
  int value = 0;
  reg.ReadInteger(ini, "Options", "AutoSaveMinuten", 10, value);
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(reg.WriteString(ini, "Options", "FileCharTab", "x"));
  EXPECT_FALSE(reg.WriteBool(ini, "Options", "AutoSave", true));
  EXPECT_TRUE(std::filesystem::is_symlink(ini));
  EXPECT_TRUE(std::filesystem::is_empty(target));
  EXPECT_EQ(prompt.count(), 0u);
}

// Programs of one folder write their settings (each a key of its own) while
// others open and end edits: no program's write takes back another's change,
// a mark of an edit not ended included.
TEST_F(SettingsStoreTest, SettingsWrittenByOtherProgramsLoseNoMark) {
  constexpr int kPrograms = 4;
  constexpr int kChanges = 40;
  const qoredit::EtsProject project{1, "Demo-Projekt"};
  std::vector<pid_t> programs;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // Even programs open and end edits of a device of their own, the odd ones write the settings.
      qoredit::HeadlessMainWindow main(dir.path() + "/");
      main.iniFile = ini;
      qoredit::Recovery recovery(main);
      for (int change = 1; change <= kChanges; ++change) {
        if (p % 2 == 1)
          TMyRegistry().WriteInteger(ini, "Window", "Left" + std::to_string(p), change);
        else if (change % 2 == 1)
          recovery.opened(p, project);
        else
          recovery.ended(p, project, true);
      }
      if (p % 2 == 0) recovery.opened(p, project);
      ::_exit(0);
    }
    ASSERT_GT(pid, 0);
    programs.push_back(pid);
  }
  for (const pid_t pid : programs) ASSERT_EQ(::waitpid(pid, nullptr, 0), pid);
  int left = 0;
  for (int p = 1; p < kPrograms; p += 2) {
    reg.ReadInteger(ini, "Window", "Left" + std::to_string(p), 0, left);
    EXPECT_EQ(left, kChanges) << p;
  }
  AnsiString marks;
  reg.ReadString(ini, "Options", "NotClosed", "", marks);
  EXPECT_EQ(marks.size(), std::string("0_1_Demo-Projekt,2_1_Demo-Projekt").size()) << marks;
  for (const char* mark : {"0_1_Demo-Projekt", "2_1_Demo-Projekt"})
    EXPECT_NE(marks.find(mark), std::string::npos) << marks;
}

class RegistryFileTest : public SettingsStoreTest {
 protected:
  void SetUp() override {
    const char* old = std::getenv("QOR_REGISTRY_FILE");
    if (old) saved = old;
    ::setenv("QOR_REGISTRY_FILE", registry.c_str(), 1);
  }
  void TearDown() override {
    if (saved)
      ::setenv("QOR_REGISTRY_FILE", saved->c_str(), 1);
    else
      ::unsetenv("QOR_REGISTRY_FILE");
  }
  std::string registry = dir.path() + "/registry.ini";
  std::optional<std::string> saved;
};

TEST_F(RegistryFileTest, ValueOfAnExistingKeyElseTheDefault) {
  platform::writeFileAtomically(registry,
                                "[HKEY_CURRENT_USER\\Software\\Locales]\n/opt/qor/qoredit=ENU\n/opt/qor/other=\n");
  AnsiString value;
  EXPECT_TRUE(reg.ReadRegString("HKEY_CURRENT_USER", "Software\\Locales", "/opt/qor/qoredit", "DEU", value));
  EXPECT_EQ(value, "ENU");
  EXPECT_TRUE(reg.ReadRegString("HKEY_CURRENT_USER", "Software\\Locales", "/opt/qor/other", "DEU", value));
  EXPECT_EQ(value, "DEU");
  EXPECT_TRUE(reg.ReadRegString("HKEY_CURRENT_USER", "Software\\Nowhere", "/opt/qor/qoredit", "DEU", value));
  EXPECT_EQ(value, "DEU");
}

}  // namespace
