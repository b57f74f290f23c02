#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Exception.h"
#include "ProfileFile.h"
#include "TestFolder.h"

using namespace platform;
namespace fs = std::filesystem;

class ProfileFileTest : public ::testing::Test {
 protected:
  std::string content() const { return readWholeFile(path_); }

  platform::test::TestFolder folder_{"qor_ini_"};
  const fs::path dir_ = folder_.path();
  const std::string path_ = (dir_ / "Qor.ini").string();
};

TEST_F(ProfileFileTest, MissingFileSectionOrKeyGivesTheDefault) {
  ProfileFile ini(path_);
  EXPECT_EQ(ini.readString("Debug", "LogStart", "x"), "x");
  EXPECT_EQ(ini.readInt("Debug", "LogStart", 7), 7);
  writeFileAtomically(path_, "[Debug]\nOther=1\n");
  EXPECT_EQ(ini.readString("Options", "LogStart", "d"), "d");
  EXPECT_EQ(ini.readString("Debug", "LogStart", "d"), "d");
  EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(ProfileFileTest, CaseInsensitiveFirstMatchTrimmedAndUnquoted) {
  writeFileAtomically(path_,
                      "key=outside\r\n"
                      "[Debug]\r\n"
                      " LogStart = 1 \r\n"
                      "logstart=2\r\n"
                      "; comment=9\r\n"
                      "Path=\"C:\\Ets 2\"\r\n"
                      "[DEBUG]\r\n"
                      "Late=3\r\n");
  ProfileFile ini(path_);
  EXPECT_EQ(ini.readString("debug", "LOGSTART", ""), "1");
  EXPECT_EQ(ini.readString("Debug", "Path", ""), "C:\\Ets 2");
  EXPECT_EQ(ini.readString("Debug", "; comment", "none"), "none");
  EXPECT_EQ(ini.readString("Debug", "Late", "none"), "none");  // only the first section counts
  EXPECT_EQ(ini.readString("", "key", "none"), "none");
}

// A present value is read as the Win32 profile call reads it: its leading
// decimal number, 0 when there is none; only a missing key gives the default.
TEST_F(ProfileFileTest, IntegersAreTheValuesLeadingNumber) {
  struct Case {
    const char* value;
    int read;
  };
  const Case cases[] = {
      {"12", 12},
      {"-2147483632", -2147483632},
      {"+7", 7},
      {"  42  ", 42},  // blanks around the value are not part of it
      {"\"8\"", 8},    // nor are quotes
      {"12abc", 12},
      {"3 4", 3},
      {"-0", 0},
      {"", 0},
      {"ja", 0},
      {"-", 0},
      {"- 5", 0},
      {"0x10", 0},  // decimal only
      {"$10", 0},
      {"2147483647", 2147483647},
      {"2147483664", -2147483632},  // an unsigned colour value reads as its signed one
      {"4294967295", -1},
  };
  std::string text = "[O]\n";
  for (std::size_t i = 0; i < std::size(cases); ++i) text += "K" + std::to_string(i) + "=" + cases[i].value + "\n";
  writeFileAtomically(path_, text);
  ProfileFile ini(path_);
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ini.readInt("O", "K" + std::to_string(i), 99), cases[i].read) << "'" << cases[i].value << "'";
  EXPECT_EQ(ini.readInt("O", "Missing", 99), 99);
  EXPECT_EQ(ini.readInt("Fehlt", "K0", 99), 99);
  // A bool read the same way: present but empty is false, missing is the default.
  EXPECT_FALSE(ini.readBool("O", "K8", true));
  EXPECT_TRUE(ini.readBool("O", "K5", false));
  EXPECT_TRUE(ini.readBool("O", "Missing", true));
}

TEST_F(ProfileFileTest, NumbersAndBooleans) {
  writeFileAtomically(path_, "[O]\nA=12\nB=-3\nD=0\nE=1\n");
  ProfileFile ini(path_);
  EXPECT_EQ(ini.readInt("O", "A", 0), 12);
  EXPECT_EQ(ini.readInt("O", "B", 0), -3);
  EXPECT_FALSE(ini.readBool("O", "D", true));
  EXPECT_TRUE(ini.readBool("O", "E", false));
  EXPECT_TRUE(ini.readBool("O", "Missing", true));
  ini.writeBool("O", "F", true);
  ini.writeBool("O", "G", false);
  EXPECT_EQ(ini.readString("O", "F", ""), "1");
  EXPECT_EQ(ini.readString("O", "G", ""), "0");
}

TEST_F(ProfileFileTest, WriteChangesOnlyItsLineAndKeepsOrderAndLineEnds) {
  writeFileAtomically(path_,
                      "; settings\r\n"
                      "[Window]\r\n"
                      "Left=10\r\n"
                      "Top=20\r\n"
                      "\r\n"
                      "[Options]\r\n"
                      "AutoSave=0\r\n");
  ProfileFile ini(path_);
  ini.writeString("window", "TOP", "25");
  ini.writeString("Window", "Width", "300");
  ini.writeString("Print", "Preview", "1");
  EXPECT_EQ(content(),
            "; settings\r\n"
            "[Window]\r\n"
            "Left=10\r\n"
            "Top=25\r\n"
            "Width=300\r\n"
            "\r\n"
            "[Options]\r\n"
            "AutoSave=0\r\n"
            "\r\n"
            "[Print]\r\n"
            "Preview=1\r\n");
  ini.eraseKey("Window", "Left");
  ini.eraseSection("options");
  EXPECT_EQ(ini.keys("Window"), (std::vector<AnsiString>{"Top", "Width"}));
  EXPECT_EQ(ini.sections(), (std::vector<AnsiString>{"Window", "Print"}));
}

TEST_F(ProfileFileTest, WriteKeepsEachLinesOwnLineEnd) {
  // A file edited on both systems: CR LF and LF lines mixed, the last without an end.
  writeFileAtomically(path_, "[A]\r\nx=1\ny=2\r\n[B]\nz=3");
  ProfileFile ini(path_);
  ini.writeString("A", "x", "5");
  EXPECT_EQ(content(), "[A]\r\nx=5\ny=2\r\n[B]\nz=3");
  ini.writeString("B", "w", "4");
  EXPECT_EQ(content(), "[A]\r\nx=5\ny=2\r\n[B]\nz=3\r\nw=4\r\n");
  // A last line ended by a CR alone keeps it: the line that follows it is a line of its own.
  writeFileAtomically(path_, "[A]\nx=1\r");
  ini.writeString("A", "y", "2");
  EXPECT_EQ(content(), "[A]\nx=1\ry=2\n");
  EXPECT_EQ(ini.readString("A", "y", ""), "2");
  EXPECT_EQ(ini.readString("A", "x", ""), "1");
}

// A CR alone, LF and CR LF each end a line, as a text editor counts them:
// every key of a file with any of them, or with all mixed, is read, and a
// write changes its own line only, each other line keeping its end; a line
// the write adds takes the file's end.
TEST_F(ProfileFileTest, EachLineEndsWithCrLfLfOrCrAloneAndKeepsItsEnd) {
  struct Read {
    const char* section;
    const char* key;
    const char* value;
  };
  struct Case {
    const char* what;
    std::string file;
    std::vector<Read> reads;  // before the change and after it, but for the key changed
    std::function<void(ProfileFile&)> change;
    std::string after;
  };
  const auto notClosed = [](ProfileFile& ini) { ini.writeString("Options", "NotClosed", "1_1_Demo-Projekt"); };
  const Case cases[] = {
      {"CR alone, a key changed",
       "[Options]\rNotClosed=\rAutoSaveMinuten=1\r",
       {{"Options", "AutoSaveMinuten", "1"}},
       notClosed,
       "[Options]\rNotClosed=1_1_Demo-Projekt\rAutoSaveMinuten=1\r"},
      {"CR alone, a key added to its section",
       "[Options]\rAutoSaveMinuten=1\r[Window]\rLeft=10\r",
       {{"Options", "AutoSaveMinuten", "1"}, {"Window", "Left", "10"}},
       notClosed,
       "[Options]\rAutoSaveMinuten=1\rNotClosed=1_1_Demo-Projekt\r[Window]\rLeft=10\r"},
      {"CR alone, a section added",
       "[Window]\rLeft=10",
       {{"Window", "Left", "10"}},
       notClosed,
       "[Window]\rLeft=10\r\r[Options]\rNotClosed=1_1_Demo-Projekt\r"},
      {"CR alone, a key erased",
       "[Options]\rNotClosed=1_1_Demo-Projekt\rAutoSaveMinuten=1\r",
       {{"Options", "AutoSaveMinuten", "1"}},
       [](ProfileFile& ini) { ini.eraseKey("Options", "NotClosed"); },
       "[Options]\rAutoSaveMinuten=1\r"},
      {"mixed, the key after a line ended by CR alone",
       "[Options]\r\nNotClosed=\rAutoSaveMinuten=1\r\n",
       {{"Options", "AutoSaveMinuten", "1"}},
       notClosed,
       "[Options]\r\nNotClosed=1_1_Demo-Projekt\rAutoSaveMinuten=1\r\n"},
      {"mixed, a key added after lines of each end",
       "[Options]\nAutoSave=1\rAutoSaveMinuten=1\r\n[Window]\rLeft=10\n",
       {{"Options", "AutoSave", "1"}, {"Options", "AutoSaveMinuten", "1"}, {"Window", "Left", "10"}},
       notClosed,
       "[Options]\nAutoSave=1\rAutoSaveMinuten=1\r\nNotClosed=1_1_Demo-Projekt\r\n[Window]\rLeft=10\n"},
      {"LF and CR alone: new lines take LF",
       "[Options]\rAutoSaveMinuten=1\n",
       {{"Options", "AutoSaveMinuten", "1"}},
       notClosed,
       "[Options]\rAutoSaveMinuten=1\nNotClosed=1_1_Demo-Projekt\n"},
      // An LF written right after a CR alone would join it into CR LF: the
      // line would end CR LF for every reader, and the next write would take
      // CR LF for the file's end.
      {"LF, the last line ended by CR alone: a section added, then a key",
       "[Window]\nLeft=10\r",
       {{"Window", "Left", "10"}},
       [](ProfileFile& ini) {
         ini.writeString("Options", "NotClosed", "1_1_Demo-Projekt");
         ini.writeString("Window", "Top", "5");
       },
       "[Window]\nLeft=10\rTop=5\n[Options]\nNotClosed=1_1_Demo-Projekt\n"},
      {"LF, the key between a line ended by CR alone and an empty line erased",
       "[Options]\nAutoSave=1\rNotClosed=1_1_Demo-Projekt\n\n[Window]\nLeft=10\n",
       {{"Options", "AutoSave", "1"}, {"Window", "Left", "10"}},
       [](ProfileFile& ini) {
         ini.eraseKey("Options", "NotClosed");
         ini.writeString("Window", "Top", "5");
       },
       "[Options]\nAutoSave=1\r\r[Window]\nLeft=10\nTop=5\n"},
      {"an empty line of CR alone before CR LF",
       "[Options]\r\r\nAutoSaveMinuten=1\r\n",
       {{"Options", "AutoSaveMinuten", "1"}},
       notClosed,
       "[Options]\r\r\nAutoSaveMinuten=1\r\nNotClosed=1_1_Demo-Projekt\r\n"},
  };
  for (const Case& c : cases) {
    writeFileAtomically(path_, c.file);
    ProfileFile ini(path_);
    for (const Read& r : c.reads) {
      EXPECT_EQ(ini.readString(r.section, r.key, "?"), r.value) << c.what << ": " << r.key;
      EXPECT_EQ(ProfileSnapshot(path_).readString(r.section, r.key, "?"), r.value) << c.what << ": " << r.key;
    }
    c.change(ini);
    EXPECT_EQ(content(), c.after) << c.what;
    for (const Read& r : c.reads)
      EXPECT_EQ(ini.readString(r.section, r.key, "?"), r.value) << c.what << ", after the change: " << r.key;
  }
}

TEST_F(ProfileFileTest, WritingAnUnchangedValueLeavesTheFileAlone) {
  writeFileAtomically(path_, "[A]\r\n Key = \"v\" \r\n");
  // An hour back, so that a rewrite shows even within the clock's resolution.
  const auto stamp = fs::last_write_time(path_) - std::chrono::hours(1);
  fs::last_write_time(path_, stamp);
  ProfileFile ini(path_);
  ini.writeString("a", "KEY", "v");
  EXPECT_EQ(fs::last_write_time(path_), stamp);
  EXPECT_EQ(content(), "[A]\r\n Key = \"v\" \r\n");
  ini.writeString("A", "Key", "w");
  EXPECT_EQ(content(), "[A]\r\nKey=w\r\n");
}

TEST_F(ProfileFileTest, WriteIntoMissingFolderFailsAndLeavesNothing) {
  ProfileFile ini((dir_ / "no" / "such.ini").string());
  EXPECT_THROW(ini.writeString("A", "B", "C"), Exception);
  EXPECT_FALSE(fs::exists(dir_ / "no"));
}

// Only a missing file reads as empty. One that is there but cannot be read
// (a folder in its place, a link to a folder: unreadable even for root) gives
// the defaults, and every write refuses it rather than replace it.
TEST_F(ProfileFileTest, AFileThatCannotBeReadGivesTheDefaultsAndIsNeverWritten) {
  EXPECT_FALSE(ProfileFile(path_).unreadable()) << "a missing file";
  const fs::path target = dir_ / "settings.d";
  fs::create_directory(target);
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<bool()> unchanged;
  };
  const Case cases[] = {
      {"a folder in its place", [&] { fs::create_directory(path_); }, [&] { return fs::is_directory(path_); }},
      {"a link to a folder", [&] { fs::create_directory_symlink(target, path_); },
       [&] { return fs::is_symlink(path_) && fs::read_symlink(path_) == target; }},
  };
  for (const Case& c : cases) {
    fs::remove(path_);
    c.make();
    ProfileFile ini(path_);
    EXPECT_TRUE(ini.unreadable()) << c.what;
    EXPECT_EQ(ini.readString("Options", "AutoSave", "d"), "d") << c.what;
    EXPECT_EQ(ini.readInt("Options", "AutoSave", 7), 7) << c.what;
    EXPECT_TRUE(ini.keys("Options").empty()) << c.what;
    EXPECT_THROW(ini.writeString("Options", "AutoSave", "1"), Exception) << c.what;
    EXPECT_THROW(ini.eraseKey("Options", "AutoSave"), Exception) << c.what;
    EXPECT_THROW(ini.eraseSection("Options"), Exception) << c.what;
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_TRUE(fs::is_empty(target)) << c.what;
  }
}

TEST_F(ProfileFileTest, ASectionReadOnceFindsItsKeysAsTheFileDoes) {
  writeFileAtomically(path_,
                      "[Other]\nCount=9\n[InfoEx]\n Count = 12abc \nextension0=eins\nEXTENSION0=zwei\n"
                      "Extension1=\n[infoex]\nExtension2=spaet\n");
  const ProfileFile ini(path_);
  const ProfileSection section = ini.section("INFOEX");
  EXPECT_EQ(section.readInt("count", 0), ini.readInt("InfoEx", "Count", 0));
  EXPECT_EQ(section.readInt("Count", 0), 12);
  EXPECT_EQ(section.find("Extension0"), AnsiString("eins")) << "the first of a key wins";
  EXPECT_EQ(section.find("Extension1"), AnsiString("")) << "present, empty";
  EXPECT_EQ(section.find("Extension2"), std::nullopt) << "only the first section of a name counts";
  EXPECT_EQ(section.readString("Missing", "d"), "d");
  EXPECT_EQ(section.readInt("Missing", -4), -4);
  EXPECT_EQ(ini.section("None").find("Count"), std::nullopt);
  EXPECT_EQ(ProfileFile((dir_ / "none.ini").string()).section("InfoEx").find("Count"), std::nullopt);
}

TEST_F(ProfileFileTest, HighBytesPassUnchanged) {
  ProfileFile ini(path_);
  ini.writeString("Sprache", "Text",
                  "Gr\xF6\xDF"
                  "e");
  EXPECT_EQ(ini.readString("SPRACHE", "text", ""),
            "Gr\xF6\xDF"
            "e");
}

// A value of a UTF-8 file with a letter that Windows-1252 lacks reads with '?'
// in its place; the value as the file writes it is there for those that must
// not be taken so (a file's name). Every other value has none.
TEST_F(ProfileFileTest, AUtf8ValueThatWindows1252CannotHoldIsKeptAsWritten) {
  const struct {
    std::string file;
    AnsiString read;
    std::optional<std::string> unheld;
  } cases[] = {
      {"[T]\nx = \"/p/Z\xC3\xBCrich-\xC5\x81\xC3\xB3"
       "d\xC5\xBA\" \n",
       "/p/Z\xFCrich-?\xF3"
       "d?",
       "/p/Z\xC3\xBCrich-\xC5\x81\xC3\xB3"
       "d\xC5\xBA"},
      {"[T]\nx=/p/B\xC3\xBCro\n", "/p/B\xFCro", std::nullopt},
      {"[T]\nx=/p/B\xFCro\n", "/p/B\xFCro", std::nullopt},
      {"\xEF\xBB\xBF[T]\nx=a\xFC\n", "a\xFC", "a\xFC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeFileAtomically(path_, c.file);
    const ProfileSnapshot ini(path_);
    EXPECT_EQ(ini.readString("T", "x", ""), c.read);
    EXPECT_EQ(ini.unheld("t", "X"), c.unheld);
    EXPECT_EQ(ini.unheld("T", "y"), std::nullopt);
  }
}

// A file keeps the text form it has: a byte-order mark is read past and kept,
// UTF-8 text is read as the Windows-1252 text the libraries hold and written
// back as UTF-8, a Windows-1252 file stays Windows-1252. Lines not written
// keep their bytes, also those with characters Windows-1252 lacks.
TEST_F(ProfileFileTest, AFileWithAByteOrderMarkOrUtf8TextIsReadAndWrittenInItsOwnForm) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* what;
    std::string file;        // as it lies on disk
    std::string afterWrite;  // after AutoSaveMinuten=7 and ToolName1=Größe
  };
  const Case cases[] = {
      {"mark, ASCII", bom + "[Options]\r\nAutoSaveMinuten=5\r\n[Tools]\r\nToolName0=Uebersicht\r\n",
       bom + "[Options]\r\nAutoSaveMinuten=7\r\n[Tools]\r\nToolName0=Uebersicht\r\nToolName1=Gr\xC3\xB6\xC3\x9F"
             "e\r\n"},
      {"mark, UTF-8",
       bom + "[Options]\nAutoSaveMinuten=5\n[Tools]\nToolName0=\xC3\x9C"
             "bersicht\n; \xE2\x86\x92 Pfeil\n",
       bom + "[Options]\nAutoSaveMinuten=7\n[Tools]\nToolName0=\xC3\x9C"
             "bersicht\n; \xE2\x86\x92 Pfeil\nToolName1=Gr\xC3\xB6\xC3\x9F"
             "e\n"},
      {"UTF-8 without mark",
       "[Options]\nAutoSaveMinuten=5\n[Tools]\nToolName0=\xC3\x9C"
       "bersicht\n",
       "[Options]\nAutoSaveMinuten=7\n[Tools]\nToolName0=\xC3\x9C"
       "bersicht\nToolName1=Gr\xC3\xB6\xC3\x9F"
       "e\n"},
      {"Windows-1252",
       "[Options]\nAutoSaveMinuten=5\n[Tools]\nToolName0=\xDC"
       "bersicht\n",
       "[Options]\nAutoSaveMinuten=7\n[Tools]\nToolName0=\xDC"
       "bersicht\nToolName1=Gr\xF6\xDF"
       "e\n"},
  };
  for (const Case& c : cases) {
    writeFileAtomically(path_, c.file);
    ProfileFile ini(path_);
    EXPECT_EQ(ini.sections(), (std::vector<AnsiString>{"Options", "Tools"})) << c.what;
    EXPECT_EQ(ini.readInt("Options", "AutoSaveMinuten", 0), 5) << c.what;
    const AnsiString first = ini.readString("Tools", "ToolName0", "");
    EXPECT_TRUE(first ==
                    "\xDC"
                    "bersicht" ||
                first == "Uebersicht")
        << c.what << ": " << first;
    EXPECT_EQ(ProfileSnapshot(path_).readString("Tools", "ToolName0", ""), first) << c.what;
    ini.writeInt("Options", "AutoSaveMinuten", 7);
    ini.writeString("Tools", "ToolName1",
                    "Gr\xF6\xDF"
                    "e");
    EXPECT_EQ(content(), c.afterWrite) << c.what;
    EXPECT_EQ(ini.readString("Tools", "ToolName1", ""),
              "Gr\xF6\xDF"
              "e")
        << c.what;
  }
}

// A write keeps the form the file was read in, also where the new text alone
// would tell the other one, and the next read (another program's too) takes
// every other key as before. A Windows-1252 file whose text would read as
// UTF-8 gets the mark's line first; a UTF-8 file left without a character
// beyond ASCII gets the byte-order mark.
TEST_F(ProfileFileTest, AWriteKeepsTheFormTheFileWasReadIn) {
  const std::string mark(kWindows1252Mark), bom = "\xEF\xBB\xBF";
  struct Read {
    const char* section;
    const char* key;
    std::string value;  // Windows-1252
  };
  struct Case {
    const char* what;
    std::string file;
    std::function<void(ProfileFile&)> change;
    std::string after;
    std::vector<Read> reads;
  };
  const Case cases[] = {
      // As the fuzzer found it: the value written over held the file's only byte that is no UTF-8.
      {"Windows-1252, the line written held its only byte that is no UTF-8",
       "[Debug]\nPath=\"C:\\Ets Ets2\"\xEF\nr=tlo0 \xEF\xBB\xBF"
       "2\n",
       [](ProfileFile& ini) { ini.writeString("Debug", "Path", "C:\\Ets"); },
       mark + "\n[Debug]\nPath=C:\\Ets\nr=tlo0 \xEF\xBB\xBF"
              "2\n",
       {{"Debug", "r",
         "tlo0 \xEF\xBB\xBF"
         "2"},
        {"Debug", "Path", "C:\\Ets"}}},
      {"Windows-1252, the line written held it and the value written looks like UTF-8",
       "[A]\nx=\xBF\nk=1\xC2\x9D\n",
       [](ProfileFile& ini) { ini.writeString("A", "x", "v\xC2\x9Dv"); },
       mark + "\n[A]\nx=v\xC2\x9Dv\nk=1\xC2\x9D\n",
       {{"A", "x", "v\xC2\x9Dv"}, {"A", "k", "1\xC2\x9D"}}},
      {"Windows-1252, the key erased held it",
       "[A]\nx=\xE4\ny=\xC3\xA4\n",
       [](ProfileFile& ini) { ini.eraseKey("A", "x"); },
       mark + "\n[A]\ny=\xC3\xA4\n",
       {{"A", "y", "\xC3\xA4"}}},
      {"Windows-1252, the section erased held it",
       "[A]\nx=\xE4\n[B]\ny=\xC3\xA4\n",
       [](ProfileFile& ini) { ini.eraseSection("A"); },
       mark + "\n[B]\ny=\xC3\xA4\n",
       {{"B", "y", "\xC3\xA4"}}},
      {"ASCII, a value written that looks like UTF-8",
       "[A]\r\nx=1\r\n",
       [](ProfileFile& ini) { ini.writeString("A", "y", "\xC3\xA4"); },
       mark + "\r\n[A]\r\nx=1\r\ny=\xC3\xA4\r\n",
       {{"A", "y", "\xC3\xA4"}, {"A", "x", "1"}}},
      {"new file, a value written that looks like UTF-8",
       "",
       [](ProfileFile& ini) { ini.writeString("A", "y", "\xC3\xA4"); },
       mark + "\n[A]\ny=\xC3\xA4\n",
       {{"A", "y", "\xC3\xA4"}}},
      {"Windows-1252, another line keeps a byte that is no UTF-8",
       "[A]\nx=\xE4\ny=\xFC\nz=\xC3\xA4\n",
       [](ProfileFile& ini) { ini.writeString("A", "x", "1"); },
       "[A]\nx=1\ny=\xFC\nz=\xC3\xA4\n",
       {{"A", "z", "\xC3\xA4"}, {"A", "y", "\xFC"}}},
      {"Windows-1252 with its mark: no second one",
       mark + "\n[A]\nx=1\n",
       [](ProfileFile& ini) { ini.writeString("A", "y", "\xC3\xA4"); },
       mark + "\n[A]\nx=1\ny=\xC3\xA4\n",
       {{"A", "y", "\xC3\xA4"}}},
      {"UTF-8 without a mark, its last character beyond ASCII erased, then one written",
       "[A]\nx=\xC3\x9C\ny=1\n",
       [](ProfileFile& ini) {
         ini.eraseKey("A", "x");
         ini.writeString("A", "z", "\xDC");
       },
       bom + "[A]\ny=1\nz=\xC3\x9C\n",
       {{"A", "z", "\xDC"}, {"A", "y", "1"}}},
      {"UTF-8 with a mark, a value written that looks like UTF-8",
       bom + "[A]\nx=1\n",
       [](ProfileFile& ini) { ini.writeString("A", "y", "\xC3\xA4"); },
       bom + "[A]\nx=1\ny=\xC3\x83\xC2\xA4\n",
       {{"A", "y", "\xC3\xA4"}}},
  };
  for (const Case& c : cases) {
    fs::remove(path_);
    if (!c.file.empty()) writeFileAtomically(path_, c.file);
    ProfileFile ini(path_);
    c.change(ini);
    EXPECT_EQ(content(), c.after) << c.what;
    const ProfileFile again(path_);
    const ProfileSnapshot snapshot(path_);
    for (const Read& r : c.reads) {
      EXPECT_EQ(again.readString(r.section, r.key, "?"), r.value) << c.what << ": " << r.key;
      EXPECT_EQ(snapshot.readString(r.section, r.key, "?"), r.value) << c.what << ": " << r.key;
    }
  }
}

namespace {

// The bytes of UTF-16 text, little or big endian, with its byte-order mark first; the text given as code units.
std::string utf16(const std::u16string& text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
  }
  return bytes;
}

}  // namespace

// A file in UTF-16 with its byte-order mark, as an editor of Windows saves it, little or big endian, is read as its
// text (letters beyond Windows-1252 as UTF-8 holds them) and written back in its own form, the lines not written
// as they were.
TEST_F(ProfileFileTest, AFileInUtf16WithItsMarkIsReadAndWrittenInItsOwnForm) {
  for (const bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big endian" : "little endian");
    writeFileAtomically(path_,
                        utf16(u"[Options]\r\nToolAccess=1\r\nName=J\u00FCrgen \u20AC\r\n; Tr\u00E4ger \U0001F50C\r\n"
                              u"Ort=\u0141\u00F3d\u017A\r\n",
                              bigEndian));
    ProfileFile ini(path_);
    EXPECT_FALSE(ini.unreadable());
    EXPECT_FALSE(ini.notText());
    EXPECT_EQ(ini.readInt("Options", "ToolAccess", 0), 1);
    EXPECT_EQ(ini.readString("Options", "Name", ""), "J\xFCrgen \x80");
    EXPECT_EQ(ProfileSnapshot(path_).unheld("Options", "Ort"), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
    ini.writeString("Options", "AutoSaveMinuten", "7");
    ini.writeString("Options", "Name",
                    "Gr\xF6\xDF"
                    "e");
    EXPECT_EQ(content(), utf16(u"[Options]\r\nToolAccess=1\r\nName=Gr\u00F6\u00DFe\r\n; Tr\u00E4ger \U0001F50C\r\n"
                               u"Ort=\u0141\u00F3d\u017A\r\nAutoSaveMinuten=7\r\n",
                               bigEndian));
  }
}

// A file that holds no text (NUL bytes, random bytes, a control character no text has, UTF-16 that is none) reads
// as empty, as one that cannot be read, and no write changes it; nor does a value with a control character go
// into a file that holds text.
TEST_F(ProfileFileTest, AFileThatHoldsNoTextReadsAsEmptyAndIsNeverWritten) {
  std::string random;
  for (std::uint32_t state = 12345; random.size() < 4096;) {
    state = state * 1103515245u + 12345u;
    random += static_cast<char>(state >> 16);
  }
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"NUL bytes", std::string("[Options]\nToolAccess=1\n\0\0\0\0", 26)},
      {"random bytes", random},
      {"a control character", "[Options]\nToolAccess=1\nName=A\x01z\n"},
      {"UTF-16 of an odd length", utf16(u"[Options]\r\nToolAccess=1\r\n", false) + "x"},
      {"UTF-16 with half a character", utf16(u"[Options]\r\nToolAccess=1\r\nName=\xD83D\r\n", true)},
      {"UTF-16 with a lone second half of a character", utf16(u"[Options]\r\nToolAccess=1\r\nName=\xDC0C\r\n", false)},
      {"UTF-16 with a character's halves the wrong way round",
       utf16(u"[Options]\r\nToolAccess=1\r\nName=\xDD0C\xD83D\r\n", true)},
      {"UTF-16 holding NUL", utf16(std::u16string(u"[Options]\r\nToolAccess=1\r\n\0", 26), false)},
      {"UTF-32", std::string("\xFF\xFE\0\0[\0\0\0", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    writeFileAtomically(path_, c.bytes);
    ProfileFile ini(path_);
    EXPECT_TRUE(ini.notText());
    EXPECT_TRUE(ini.unreadable());
    EXPECT_EQ(ini.readFailure(), 0) << "the system read it";
    EXPECT_EQ(ini.readInt("Options", "ToolAccess", 7), 7);
    EXPECT_TRUE(ini.sections().empty());
    EXPECT_EQ(ProfileSnapshot(path_).readInt("Options", "ToolAccess", 7), 7);
    for (const std::function<void()>& write : std::vector<std::function<void()>>{
             [&] { ini.writeString("Options", "ToolAccess", "0"); }, [&] { ini.eraseKey("Options", "ToolAccess"); },
             [&] { ini.eraseSection("Options"); }}) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const FileError& e) {
        EXPECT_EQ(e.Code, EILSEQ);
      }
    }
    EXPECT_EQ(content(), c.bytes);
  }
  writeFileAtomically(path_, "[Options]\nName=A\tB\n");
  ProfileFile ini(path_);
  EXPECT_FALSE(ini.notText()) << "a tab is a blank";
  for (const std::string& value :
       {std::string("A\x01z"), std::string("Zwei\nZeilen"), std::string("A\rB"), std::string("A\0B", 3)}) {
    try {
      ini.writeString("Options", "Name", value);
      ADD_FAILURE() << "written: " << value;
    } catch (const FileError& e) {
      EXPECT_EQ(e.Code, EILSEQ) << value;
    }
  }
  EXPECT_EQ(content(), "[Options]\nName=A\tB\n");
}
