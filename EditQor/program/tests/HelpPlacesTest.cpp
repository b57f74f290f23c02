// qoredit's help names the stand-in as a terminal finds it, in a word a shell
// takes whole when pasted, and the settings file that holds every user's
// defaults: the installation's in its configuration folder, else the
// program's own beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "AtomicFile.h"
#include "HelpPlaces.h"
#include "StandInFixture.h"

namespace qoredit::test {
namespace {

namespace fs = std::filesystem;

TEST(HelpPlaces, AWordThatNeedsQuotesIsQuotedForTheShell) {
  const struct {
    const char* text;
    const char* word;
  } cases[] = {
      {"ets2sim", "ets2sim"},
      {"/usr/bin/ets2sim", "/usr/bin/ets2sim"},
      {"/opt/Q\xC3\xB6r/bin/ets2sim", "/opt/Q\xC3\xB6r/bin/ets2sim"},
      {"/opt/Q\xC3\xB6r Programme/bin/ets2sim", "'/opt/Q\xC3\xB6r Programme/bin/ets2sim'"},
      {"/home/anna/Meier's/ets2sim", "'/home/anna/Meier'\\''s/ets2sim'"},
      {"/tmp/$HOME/ets2sim", "'/tmp/$HOME/ets2sim'"},
      {"/tmp/a*b", "'/tmp/a*b'"},
      {"~/qor/ets2sim", "'~/qor/ets2sim'"},
      {"", "''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(shellWord(c.text), c.word);
  }
}

// An installation below a prefix with a blank (its stand-in reached through
// the link in <prefix>/bin the install makes), a build's folder, and a
// program without a stand-in beside it, under the PATHs a terminal has.
TEST(HelpPlaces, TheStandInAsATerminalFindsItAndTheSettingsThatHoldTheDefaults) {
  ets2sim::test::TempDir dir;
  const std::string prefix = dir.path() + "/Q\xC3\xB6r Programme";
  const std::string installed = prefix + "/lib/qoredit", build = dir.path() + "/bau/bin";
  const std::string other = dir.path() + "/andere", alone = dir.path() + "/allein";
  // The system's folders of the terminal's PATH, as the test's own: a stand-in the machine has installed in its
  // own is never found first.
  const std::string usrBin = dir.path() + "/usr/bin", bin = dir.path() + "/bin";
  for (const std::string& folder : {installed, prefix + "/bin", build, other, alone, usrBin, bin})
    fs::create_directories(folder);
  for (const std::string& program : {installed + "/qoredit", installed + "/ets2sim", build + "/qoredit",
                                     build + "/ets2sim", other + "/ets2sim", alone + "/qoredit"}) {
    platform::writeFileAtomically(program, "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
  }
  platform::writeFileAtomically(installed + "/qoredit.installed", "installiert\n");
  fs::create_symlink("../lib/qoredit/ets2sim", prefix + "/bin/ets2sim");
  const std::string quotedLink = "'" + prefix + "/bin/ets2sim'";
  const std::string installedSettings = "'" + prefix + "/etc/qoredit/qoredit.ini'";
  const struct {
    const char* what;
    std::string exe;
    std::optional<std::string> path;
    std::string standIn;
    std::string settings;
    bool installed;
  } cases[] = {
      {"an installation whose bin/ is not on PATH", installed + "/qoredit", usrBin + ":" + bin, quotedLink,
       installedSettings, true},
      {"an installation whose bin/ is on PATH", installed + "/qoredit", usrBin + ":" + prefix + "/bin", "ets2sim",
       installedSettings, true},
      {"an installation on PATH after another stand-in", installed + "/qoredit", other + ":" + prefix + "/bin",
       quotedLink, installedSettings, true},
      {"an installation without PATH", installed + "/qoredit", std::nullopt, quotedLink, installedSettings, true},
      {"a relative folder on PATH counts not", installed + "/qoredit", "bin:.", quotedLink, installedSettings, true},
      {"a build's folder", build + "/qoredit", usrBin, build + "/ets2sim", build + "/qoredit.ini", false},
      {"a build's folder on PATH", build + "/qoredit", bin + ":" + build, "ets2sim", build + "/qoredit.ini", false},
      {"no stand-in beside the program", alone + "/qoredit", usrBin, "ets2sim", alone + "/qoredit.ini", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HelpPlaces places = findHelpPlaces(c.exe, c.path);
    EXPECT_EQ(places.standIn, c.standIn);
    EXPECT_EQ(places.settings, c.settings);
    EXPECT_EQ(places.installed, c.installed);
  }
  // Without the link the install makes, the stand-in beside the program.
  fs::remove(prefix + "/bin/ets2sim");
  EXPECT_EQ(findHelpPlaces(installed + "/qoredit", usrBin).standIn, "'" + installed + "/ets2sim'");
}

}  // namespace
}  // namespace qoredit::test
