// The about box's module list and the report it saves.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "AboutBox.h"
#include "AtomicFile.h"
#include "DialogKit.h"
#include "Exception.h"
#include "FileVersion.h"
#include "UserRegistry.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder whose name carries the process id, so that test processes
// running at the same time do not share files.
class AboutBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("about_box_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override {
    // One test takes the write permission from the folder; without it the files inside could not
    // be removed, so it is given back first.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(folder);
  }
  fs::path folder;
};

TEST_F(AboutBoxTest, AModuleShowsItsNameVersionSizeAndLocalDateAndTime) {
  const fs::path file = folder / "libqorcomp.so";
  platform::writeFileAtomically(file.string(), std::string(2500, 'x'));
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and shows as 04.03.2026.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  // Lets mktime work out whether summer time applies, so the hour reads back as 5 in any time
  // zone.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const utimbuf times{when, when};
  // A fixed modification time makes the date and time columns predictable.
  ASSERT_EQ(::utime(file.c_str(), &times), 0);

  platform::ProgramModule module;
  ASSERT_TRUE(platform::moduleOfFile(file.string(), 3, module));
  EXPECT_EQ(module.name, "libqorcomp.so");
  EXPECT_EQ(module.version, platform::shortVersion(platform::programFileVersion(), 3));
  EXPECT_FALSE(module.version.empty());
  EXPECT_EQ(module.size, 2500u);
  EXPECT_EQ(module.date, "04.03.2026");
  EXPECT_EQ(module.time, "05:06:07");
  // A missing file and a folder both answer false instead of throwing.
  EXPECT_FALSE(platform::moduleOfFile((folder / "gone.so").string(), 3, module));
  EXPECT_FALSE(platform::moduleOfFile(folder.string(), 3, module)) << "a folder is no module";
}

TEST_F(AboutBoxTest, SizesShowTheirThousandsApart) {
  struct Case {
    std::uint64_t size;
    // The dot groups three digits from the right: 999 has none, 1234567 has two.
    const char* shown;
  } cases[] = {{0, "0"}, {999, "999"}, {1000, "1.000"}, {65536, "65.536"}, {1234567, "1.234.567"}};
  for (const auto& c : cases) EXPECT_EQ(platform::moduleSize(c.size), c.shown) << c.size;
}

TEST_F(AboutBoxTest, TheProgramComesFirstThenTheBuildsOwnLibrariesOnly) {
  // Two version places here against three above, so the argument is seen to reach each module's
  // version.
  const auto modules = platform::programModules(2);
  ASSERT_FALSE(modules.empty());
  EXPECT_EQ(modules.front().name, fs::path(platform::programPath()).filename().string());
  const auto named = [&](const std::string& name) {
    return std::any_of(modules.begin(), modules.end(), [&](const auto& m) { return m.name == name; });
  };
  EXPECT_FALSE(named("libc.so.6")) << "the system's libraries are not the program's";
  EXPECT_FALSE(named("libstdc++.so.6"));
  // Built as a shared library, the platform is one of the program's modules.
  Dl_info self{};
  // dladdr names the file that holds programModules: a shared library, or the program itself when
  // linked statically. In the second case the check below is skipped.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&platform::programModules), &self), 0);
  if (fs::path(self.dli_fname).filename() != modules.front().name) {
    EXPECT_TRUE(named(fs::path(self.dli_fname).filename().string()));
  }
  for (const auto& m : modules) {
    EXPECT_EQ(m.version, platform::shortVersion(platform::programFileVersion(), 2)) << m.name;
    EXPECT_GT(m.size, 0u) << m.name;
  }
  // The first entry is the program and stands outside the name order. The check that the list is
  // not empty makes begin() + 1 valid.
  EXPECT_TRUE(
      std::is_sorted(modules.begin() + 1, modules.end(), [](const auto& a, const auto& b) { return a.name < b.name; }));
}

// The texts for the report tests, with Windows-1252 bytes in the size column's caption.
RecDlgInfoEx record() {
  RecDlgInfoEx r;
  r.Caption = "Info";
  r.Version = "Version";
  r.Copyright = "Copyright";
  r.InfoEx = "Hotline 0800 123\n";
  r.VersionPlaces = 3;
  r.ModulesCaption = "Installierte Module";
  r.NameColumn = "Name";
  r.VersionColumn = "Version";
  // The literal is split because a hex escape takes in every hex digit after it: the e would
  // otherwise become part of \xDF.
  r.SizeColumn =
      "Gr\xF6\xDF"
      "e";
  r.DateColumn = "Datum";
  r.TimeColumn = "Zeit";
  r.AllFiles = "Alle Dateien";
  r.TextFiles = "Text-Dateien";
  return r;
}

TEST_F(AboutBoxTest, TheReportHoldsTheTextAndATableOfTheModules) {
  const std::vector<platform::ProgramModule> modules{{"qoredit", "1.1.0", 123456, "01.02.2026", "10:11:12"},
                                                     {"libqorcomp.so", "1.1.0", 999, "03.02.2026", "08:00:00"}};
  const AnsiString version = platform::shortVersion(platform::programFileVersion(), 3);
  const AnsiString copyright = platform::programLegalCopyright();
  // Every line ends in CR LF, also the info text that came with a bare LF, and tabs part the
  // columns. The size 123456 goes through the thousands format, while the modules' versions appear
  // as given.
  EXPECT_EQ(platform::aboutReport(record(), modules), "Info\r\n\r\nVersion: " + version +
                                                          "\r\nCopyright: " + copyright +
                                                          "\r\n\r\nHotline 0800 123\r\n\r\n"
                                                          "Installierte Module\r\n"
                                                          "Name\tVersion\tGr\xF6\xDF"
                                                          "e\tDatum\tZeit\r\n"
                                                          "qoredit\t1.1.0\t123.456\t01.02.2026\t10:11:12\r\n"
                                                          "libqorcomp.so\t1.1.0\t999\t03.02.2026\t08:00:00\r\n");
  // Text files come first in the filter list, ahead of the pattern for all files.
  const auto filters = platform::aboutSaveFilters(record());
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].name, "Text-Dateien");
  EXPECT_EQ(filters[0].pattern, "*.txt");
  EXPECT_EQ(filters[1].name, "Alle Dateien");
  EXPECT_EQ(filters[1].pattern, "*");
}

TEST_F(AboutBoxTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile) {
  const fs::path file = folder / "about.txt";
  platform::saveAboutReport(file.string(), "first");
  EXPECT_EQ(platform::readWholeFile(file.string()), "first");
  platform::saveAboutReport(file.string(), "second");
  EXPECT_EQ(platform::readWholeFile(file.string()), "second");
  // The parent folder does not exist, and the save is expected to throw rather than create it.
  EXPECT_THROW(platform::saveAboutReport((folder / "missing" / "about.txt").string(), "x"), Exception);
  // Root may write regardless of permission bits, so the save would not fail there.
  if (::geteuid() != 0) {
    // The folder loses the permission, not the file: about.txt itself stays writable, yet the save
    // must fail.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_THROW(platform::saveAboutReport(file.string(), "third"), Exception);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
  }
  // Holds for root too, since the third save is skipped then.
  EXPECT_EQ(platform::readWholeFile(file.string()), "second");
}

}  // namespace
