// Where the program's files lie: beside the program where its folder takes a
// new file, else in the user's own folders by the desktop's conventions, with
// the installation's settings in its configuration folder (or, for a folder
// that is no installation, those beside the program) as their defaults.
// Decided by a try, once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "Exception.h"
#include "FileNames.h"
#include "ProgramPlaces.h"
#include "StandInFixture.h"

namespace qoredit::test {
namespace {

namespace fs = std::filesystem;

TEST(ProgramPlaces, BesideTheProgramWhereItsFolderTakesAFileElseInTheUsersFolders) {
  const PlacesEnvironment xdg{"/home/anna/daten", "/home/anna/konf", "/home/anna"};
  const PlacesEnvironment homeOnly{std::nullopt, std::nullopt, "/home/anna"};
  const struct {
    const char* what;
    const char* exe;
    PlacesEnvironment environment;
    int failure;
    const char* own;
    const char* settings;
    const char* defaults;
    bool installed = false;
  } cases[] = {
      {"a folder that takes files", "/opt/qor/qoredit", xdg, 0, "/opt/qor/", "/opt/qor/qoredit.ini", ""},
      {"no right to write", "/opt/qor/qoredit", xdg, EACCES, "/home/anna/daten/qoredit/",
       "/home/anna/konf/qoredit/qoredit.ini", "/opt/qor/qoredit.ini"},
      {"a read-only file system", "/opt/qor/qoredit", xdg, EROFS, "/home/anna/daten/qoredit/",
       "/home/anna/konf/qoredit/qoredit.ini", "/opt/qor/qoredit.ini"},
      {"the home's folders by default", "/opt/qor/qoredit", homeOnly, EPERM, "/home/anna/.local/share/qoredit/",
       "/home/anna/.config/qoredit/qoredit.ini", "/opt/qor/qoredit.ini"},
      {"relative variables count as unset",
       "/opt/qor/qoredit",
       {"daten", "konf", "/home/anna/"},
       EACCES,
       "/home/anna/.local/share/qoredit/",
       "/home/anna/.config/qoredit/qoredit.ini",
       "/opt/qor/qoredit.ini"},
      {"a variable's trailing slash",
       "/opt/qor/qoredit",
       {"/home/anna/daten/", "/home/anna/konf//", {}},
       EACCES,
       "/home/anna/daten/qoredit/",
       "/home/anna/konf/qoredit/qoredit.ini",
       "/opt/qor/qoredit.ini"},
      {"empty variables count as unset",
       "/opt/qor/qoredit",
       {"", "", "/home/anna"},
       EACCES,
       "/home/anna/.local/share/qoredit/",
       "/home/anna/.config/qoredit/qoredit.ini",
       "/opt/qor/qoredit.ini"},
      {"the root folder as the variables, one slash between",
       "/opt/qor/qoredit",
       {"/", "//", {}},
       EACCES,
       "/qoredit/",
       "/qoredit/qoredit.ini",
       "/opt/qor/qoredit.ini"},
      {"the root folder as home",
       "/opt/qor/qoredit",
       {{}, {}, "/"},
       EACCES,
       "/.local/share/qoredit/",
       "/.config/qoredit/qoredit.ini",
       "/opt/qor/qoredit.ini"},
      {"under the program's own name", "/opt/qor/qor2", xdg, EACCES, "/home/anna/daten/qor2/",
       "/home/anna/konf/qor2/qor2.ini", "/opt/qor/qor2.ini"},
      {"no home to go to", "/opt/qor/qoredit", {}, EACCES, "/opt/qor/", "/opt/qor/qoredit.ini", ""},
      {"no folder at all", "/weg/qoredit", xdg, ENOENT, "/weg/", "/weg/qoredit.ini", ""},
      {"an installation its user may write, as root's run", "/usr/lib/qoredit/qoredit", xdg, 0,
       "/home/anna/daten/qoredit/", "/home/anna/konf/qoredit/qoredit.ini", "/etc/qoredit/qoredit.ini", true},
      {"an installation, relative variables unset",
       "/usr/lib/qoredit/qoredit",
       {"daten", "konf", "/root"},
       0,
       "/root/.local/share/qoredit/",
       "/root/.config/qoredit/qoredit.ini",
       "/etc/qoredit/qoredit.ini",
       true},
      {"an installation that cannot be written", "/usr/lib/qoredit/qoredit", homeOnly, EROFS,
       "/home/anna/.local/share/qoredit/", "/home/anna/.config/qoredit/qoredit.ini", "/etc/qoredit/qoredit.ini", true},
      {"an installation below /opt", "/opt/qor/lib/qoredit/qoredit", homeOnly, EACCES,
       "/home/anna/.local/share/qoredit/", "/home/anna/.config/qoredit/qoredit.ini", "/etc/opt/qor/qoredit/qoredit.ini",
       true},
      {"umlauts on both sides",
       "/opt/Gr\xFC\xDF"
       "e/qoredit",
       {"/home/J\xC3\xBCrgen/d", "/home/J\xC3\xBCrgen/k", {}},
       EACCES,
       "/home/J\xFCrgen/d/qoredit/",
       "/home/J\xFCrgen/k/qoredit/qoredit.ini",
       "/opt/Gr\xFC\xDF"
       "e/qoredit.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rule of the prefix: an installation of the machine's own in one of these folders is never looked at.
    const ProgramPlaces places = choosePlaces(c.exe, c.environment, c.failure, c.installed, prefixSettingsFile);
    EXPECT_EQ(places.programFolder, fs::path(c.exe).parent_path().string() + "/");
    EXPECT_EQ(places.ownFolder, c.own);
    EXPECT_EQ(places.settingsFile, c.settings);
    EXPECT_EQ(places.defaultSettingsFile, c.defaults);
    EXPECT_EQ(places.inUserFolders(), *c.defaults != '\0');
  }
}

// The installation's defaults lie in the system's configuration folder of
// its prefix, as the install puts them there, whatever the prefix: the
// package's /etc, /etc/opt/... for a prefix below /opt, else the prefix's own
// etc/; found from the program's folder, so that a prefix moved whole keeps them.
TEST(ProgramPlaces, TheInstallationsDefaultsLieInTheConfigurationFolderOfItsPrefix) {
  const struct {
    const char* exe;
    const char* prefix;
    const char* defaults;
  } cases[] = {
      {"/usr/lib/qoredit/qoredit", "/usr", "/etc/qoredit/qoredit.ini"},
      {"/lib/qoredit/qoredit", "/", "/etc/qoredit/qoredit.ini"},
      {"/usr/local/lib/qoredit/qoredit", "/usr/local", "/usr/local/etc/qoredit/qoredit.ini"},
      {"/opt/qor/lib/qoredit/qoredit", "/opt/qor", "/etc/opt/qor/qoredit/qoredit.ini"},
      {"/opt/Q\xF6r Programme/lib/qoredit/qoredit", "/opt/Q\xF6r Programme",
       "/etc/opt/Q\xF6r Programme/qoredit/qoredit.ini"},
      {"/opt/homebrew/qor/lib/qoredit/qoredit", "/opt/homebrew/qor", "/opt/homebrew/qor/etc/qoredit/qoredit.ini"},
      {"/home/anna/qor/lib/qoredit/qoredit", "/home/anna/qor", "/home/anna/qor/etc/qoredit/qoredit.ini"},
      {"/srv/neu/lib/qoredit/qoredit", "/srv/neu", "/srv/neu/etc/qoredit/qoredit.ini"},
      {"/usr/lib/qoredit/qor2", "/usr", "/etc/qor2/qor2.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exe);
    EXPECT_EQ(installationPrefix(c.exe), c.prefix);
    EXPECT_EQ(prefixSettingsFile(c.exe), c.defaults);
  }
}

// The install names the defaults' file in the installation's mark: an installation moved whole keeps them, those
// outside it where they are (/etc, /etc/opt/<prefix>), its own etc/ moved with it. A mark without the line (an
// older install's), with an empty one, or one that cannot be read leaves the rule of its prefix.
TEST(ProgramPlaces, AnInstallationMovedWholeKeepsTheDefaultsItsMarkNames) {
  ets2sim::test::TempDir dir;
  const struct {
    const char* what;
    std::string mark;  // none: a folder in its place
    const char* prefix;
    const char* moved;
    std::string before;  // the defaults before the move
    std::string after;   // and after it
  } cases[] = {
      {"below /opt", "Installation.\ndefaults=/etc/opt/qor/qoredit/qoredit.ini\n", "/opt/qor", "/opt/qor-moved",
       "/etc/opt/qor/qoredit/qoredit.ini", "/etc/opt/qor/qoredit/qoredit.ini"},
      {"below /usr", "defaults=/etc/qoredit/qoredit.ini\r\n", "/usr", "/srv/usr", "/etc/qoredit/qoredit.ini",
       "/etc/qoredit/qoredit.ini"},
      {"its own etc/", "defaults=../../etc/qoredit/qoredit.ini\n", "/srv/qor", "/opt/qor",
       dir.path() + "/srv/qor/etc/qoredit/qoredit.ini", dir.path() + "/opt/qor/etc/qoredit/qoredit.ini"},
      {"an older install's mark", "installiert\n", "/opt/qor", "/opt/qor-moved",
       dir.path() + "/opt/qor/etc/qoredit/qoredit.ini", dir.path() + "/opt/qor-moved/etc/qoredit/qoredit.ini"},
      {"an install into the root folder's configuration, its slash doubled", "defaults=//qoredit//qoredit.ini\n",
       "/srv/qor", "/srv/neu", "/qoredit/qoredit.ini", "/qoredit/qoredit.ini"},
      {"an empty line", "defaults=\n", "/srv/qor", "/srv/neu", dir.path() + "/srv/qor/etc/qoredit/qoredit.ini",
       dir.path() + "/srv/neu/etc/qoredit/qoredit.ini"},
      {"a folder in the mark's place",
       {},
       "/srv/qor",
       "/srv/neu",
       dir.path() + "/srv/qor/etc/qoredit/qoredit.ini",
       dir.path() + "/srv/neu/etc/qoredit/qoredit.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The prefixes below the test's folder; the rule of a prefix (its own etc/ here) is the table's above.
    const std::string prefix = dir.path() + c.prefix, moved = dir.path() + c.moved;
    fs::remove_all(dir.path() + "/opt");
    fs::remove_all(dir.path() + "/srv");
    fs::remove_all(dir.path() + "/usr");
    fs::create_directories(prefix + "/lib/qoredit");
    if (c.mark.empty())
      fs::create_directory(prefix + "/lib/qoredit/qoredit.installed");
    else
      platform::writeFileAtomically(prefix + "/lib/qoredit/qoredit.installed", c.mark);
    EXPECT_EQ(installationSettingsFile(prefix + "/lib/qoredit/qoredit"), c.before);
    fs::create_directories(fs::path(moved).parent_path());
    fs::rename(prefix, moved);
    EXPECT_EQ(installationSettingsFile(moved + "/lib/qoredit/qoredit"), c.after);
  }
}

TEST(ProgramPlaces, AUsersFolderThatWindows1252CannotNameIsRefused) {
  const PlacesEnvironment environment{"/home/\xC5\x81\xC3\xB3\x64\xC5\xBA/d", "/home/anna/k", {}};
  EXPECT_THROW(choosePlaces("/opt/qor/qoredit", environment, EACCES, false), platform::NameNotInCp1252);
  EXPECT_NO_THROW(choosePlaces("/opt/qor/qoredit", environment, 0, false)) << "the user's folders are not needed";
  EXPECT_THROW(choosePlaces("/opt/qor/qoredit", environment, 0, true, prefixSettingsFile), platform::NameNotInCp1252)
      << "an installation needs them";
}

// An installation is never its program's work folder: where no folder of the
// user's can be named, the start ends with why instead of writing beside the
// program.
TEST(ProgramPlaces, AnInstallationWithoutAHomeRefusesToStart) {
  const PlacesEnvironment none{"daten", "", {}};
  try {
    choosePlaces("/usr/lib/qoredit/qoredit", none, 0, true, prefixSettingsFile);
    FAIL() << "an installation started without a home";
  } catch (const platform::NameNotInCp1252&) {
    FAIL() << "the wrong refusal";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              platform::utf8ToCp1252("Das Programm ist installiert und schreibt nur in die Ordner "
                                     "seines Benutzers, doch weder HOME noch XDG_DATA_HOME und "
                                     "XDG_CONFIG_HOME nennen sie, und das Benutzerkonto nennt "
                                     "kein Heimatverzeichnis, das ihm allein gehört."));
  }
  EXPECT_EQ(choosePlaces("/home/anna/qor/qoredit", none, 0, false).ownFolder, "/home/anna/qor/")
      << "a folder of the user's own is its work folder";
}

// The environment's variables for the test, as they were afterwards.
class Variables {
 public:
  void set(const char* name, const std::string& value) {
    save(name);
    ::setenv(name, value.c_str(), 1);
  }
  ~Variables() {
    for (const auto& [name, value] : saved_) value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }

 private:
  void save(const char* name) {
    const char* value = std::getenv(name);
    saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The running program's choice tries its folder: one that takes no new file
// (here a write-failure scope, as for a user without the right to write) puts
// its files into the user's folders, made private to the user; nothing is made
// beside the program. A folder that takes one keeps them there.
TEST(ProgramPlaces, TheRunningProgramTriesItsFolderAndMakesTheUsersFolders) {
  ets2sim::test::TempDir dir;
  const std::string program = dir.path() + "/programm", home = dir.path() + "/home";
  fs::create_directories(program);
  Variables variables;
  variables.set("XDG_DATA_HOME", home + "/daten");
  variables.set("XDG_CONFIG_HOME", home + "/konf");
  {
    const ProgramPlaces places = decidePlaces(program + "/qoredit");
    EXPECT_FALSE(places.inUserFolders());
    EXPECT_EQ(places.dataFolder(), program + "/Qor/");
    EXPECT_FALSE(fs::exists(home));
  }
  platform::WriteFailureScope shut(program, EACCES);
  const ProgramPlaces places = decidePlaces(program + "/qoredit");
  EXPECT_EQ(places.ownFolder, home + "/daten/qoredit/");
  EXPECT_EQ(places.dataFolder(), home + "/daten/qoredit/Qor/");
  EXPECT_EQ(places.installedDataFolder(), program + "/Qor/");
  EXPECT_EQ(places.settingsFile, home + "/konf/qoredit/qoredit.ini");
  EXPECT_EQ(places.defaultSettingsFile, program + "/qoredit.ini");
  for (const std::string& made : {home, home + "/daten", home + "/daten/qoredit", home + "/konf/qoredit"}) {
    struct stat st {};
    ASSERT_EQ(::stat(made.c_str(), &st), 0) << made;
    EXPECT_EQ(st.st_mode & 07777, 0700u) << made;
  }
  EXPECT_TRUE(fs::is_empty(program)) << "nothing beside the program";
}

// The install's mark beside the program makes its folder an installation,
// which is never tried with a new file: a run that could write there (root's)
// writes into the user's folders, and nothing new lies beside the program.
TEST(ProgramPlaces, TheInstallationsMarkSendsEveryFileIntoTheUsersFolders) {
  ets2sim::test::TempDir dir;
  const std::string program = dir.path() + "/prefix/lib/qoredit", home = dir.path() + "/home";
  fs::create_directories(program);
  Variables variables;
  variables.set("XDG_DATA_HOME", home + "/daten");
  variables.set("XDG_CONFIG_HOME", "konf");
  variables.set("HOME", home);
  EXPECT_EQ(installationMark(program + "/qoredit"), program + "/qoredit.installed");
  EXPECT_FALSE(isInstallation(program + "/qoredit"));
  platform::writeFileAtomically(program + "/qoredit.installed", "installiert\n");
  EXPECT_TRUE(isInstallation(program + "/qoredit"));
  const ProgramPlaces places = decidePlaces(program + "/qoredit");
  EXPECT_TRUE(places.inUserFolders());
  EXPECT_EQ(places.dataFolder(), home + "/daten/qoredit/Qor/");
  EXPECT_EQ(places.settingsFile, home + "/.config/qoredit/qoredit.ini") << "a relative XDG_CONFIG_HOME is unset";
  EXPECT_EQ(places.defaultSettingsFile, dir.path() + "/prefix/etc/qoredit/qoredit.ini")
      << "the installation's, never a file beside the program";
  EXPECT_TRUE(fs::is_directory(home + "/.config/qoredit"));
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(program), fs::directory_iterator()),
            std::vector<fs::path>{program + "/qoredit.installed"})
      << "nothing new beside the program";
}

// The program's own folder below the user's base folders, and the data folder in it, are his alone or none of his:
// one another user made first (or may change) makes the base count as unset, and an installation then refuses to
// start rather than read or write there.
TEST(ProgramPlaces, AFolderOfTheProgramsThatAnotherUserMadeFirstIsNoneOfTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  ets2sim::test::TempDir dir;
  const std::string program = dir.path() + "/prefix/lib/qoredit", home = dir.path() + "/home";
  fs::create_directories(program);
  platform::writeFileAtomically(program + "/qoredit.installed", "installiert\n");
  const struct {
    const char* what;
    std::string theirs;  // made by another user; empty: none
    fs::perms mode;
    bool refused;
  } cases[] = {
      {"all the user's own", "", fs::perms::owner_all, false},
      {"the settings' folder of another user's", home + "/konf/qoredit", fs::perms::owner_all, true},
      {"the data folder of another user's", home + "/daten/qoredit/Qor", fs::perms::owner_all, true},
      {"the program's data folder of his that every user may change", home + "/daten/qoredit", fs::perms::all, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home);
    fs::create_directories(home + "/konf");
    fs::create_directories(home + "/daten");
    if (!c.theirs.empty()) {
      fs::create_directories(c.theirs);
      fs::permissions(c.theirs, c.mode);
      if (c.mode == fs::perms::owner_all) {
        ASSERT_EQ(::chown(c.theirs.c_str(), 65534, 65534), 0);
      }
    }
    Variables variables;
    variables.set("XDG_DATA_HOME", home + "/daten");
    variables.set("XDG_CONFIG_HOME", home + "/konf");
    variables.set("HOME", "relativ");
    bool refused = false;
    try {
      const ProgramPlaces places = decidePlaces(program + "/qoredit");
      EXPECT_EQ(places.settingsFile, home + "/konf/qoredit/qoredit.ini");
      EXPECT_EQ(places.dataFolder(), home + "/daten/qoredit/Qor/");
    } catch (const Exception&) {
      refused = true;
    }
    EXPECT_EQ(refused, c.refused);
  }
}

// Only a mark that is surely not there makes the program's folder its own: a
// mark that cannot be looked at (a folder on the way that loops, a name too
// long for the system) may be there, and the folder counts as an installation,
// whose files go into the user's folders; nothing is made beside the program.
TEST(ProgramPlaces, AMarkThatCannotBeLookedAtCountsAsThere) {
  ets2sim::test::TempDir dir;
  const std::string home = dir.path() + "/home";
  fs::create_directory_symlink("Schleife", dir.path() + "/Schleife");
  platform::writeFileAtomically(dir.path() + "/Datei", "");
  fs::create_directories(dir.path() + "/markiert");
  platform::writeFileAtomically(dir.path() + "/markiert/qoredit.installed", "");
  fs::create_directories(dir.path() + "/verweis");
  fs::create_directories(dir.path() + "/lang");
  fs::create_symlink("weg", dir.path() + "/verweis/qoredit.installed");
  Variables variables;
  variables.set("XDG_DATA_HOME", home + "/daten");
  variables.set("XDG_CONFIG_HOME", home + "/konf");
  const struct {
    const char* what;
    std::string exe;
    int error;  // why the mark cannot be looked at; 0: it is there
    bool installed;
  } cases[] = {
      {"no mark", dir.path() + "/qoredit", ENOENT, false},
      {"no folder", dir.path() + "/weg/qoredit", ENOENT, false},
      {"a file on the way", dir.path() + "/Datei/qoredit", ENOTDIR, false},
      {"the mark", dir.path() + "/markiert/qoredit", 0, true},
      {"the mark a link to nothing", dir.path() + "/verweis/qoredit", 0, true},
      {"a folder on the way that loops", dir.path() + "/Schleife/qoredit", ELOOP, true},
      {"the mark's name too long for the system", dir.path() + "/lang/" + std::string(250, 'q'), ENAMETOOLONG, true},
  };
  // What lies in a folder, by name; nothing where it cannot be listed.
  const auto entries = [](const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto entry = fs::directory_iterator(folder, error); !error && entry != fs::directory_iterator();
         entry.increment(error))
      names.push_back(entry->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    struct stat st {};
    const int looked = ::lstat(installationMark(c.exe).c_str(), &st);
    ASSERT_EQ(looked == 0 ? 0 : errno, c.error) << "the case's mark as the system sees it";
    EXPECT_EQ(isInstallation(c.exe), c.installed);
    if (!c.installed) continue;
    const fs::path folder = fs::path(c.exe).parent_path();
    const std::vector<std::string> before = entries(folder);
    const ProgramPlaces places = decidePlaces(c.exe);
    EXPECT_EQ(places.ownFolder, home + "/daten/" + fs::path(c.exe).filename().string() + "/");
    EXPECT_EQ(places.settingsFile, home + "/konf/" + fs::path(c.exe).filename().string() + "/" +
                                       fs::path(c.exe).filename().string() + ".ini");
    EXPECT_EQ(entries(folder), before) << "nothing new beside the program";
  }
}

}  // namespace
}  // namespace qoredit::test
