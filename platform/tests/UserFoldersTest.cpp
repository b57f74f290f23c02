// One rule for every file of the user's: the settings' folder, the data
// folder and the registry of the language choice all follow the desktop's
// conventions, a relative or empty variable counting as unset, so that no
// file of the user's lands below the folder the program was started from.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "TestFolder.h"
#include "UserFolders.h"
#include "UserRegistry.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// The environment's variables for the test, and the working folder, as they were afterwards.
class Environment {
 public:
  void set(const char* name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name);
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
  }
  ~Environment() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      it->second ? ::setenv(it->first, it->second->c_str(), 1) : ::unsetenv(it->first);
    std::error_code ignored;
    fs::current_path(start_, ignored);
  }

 private:
  fs::path start_ = fs::current_path();
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

std::string accountHome() {
  const passwd* entry = ::getpwuid(::getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(UserFolders, TheVariableWhereItNamesAnAbsolutePathElseTheHomesFolder) {
  const struct {
    const char* what;
    std::optional<std::string> variable;
    std::optional<std::string> home;
    std::optional<std::string> base;
  } cases[] = {
      {"the variable", "/home/anna/konf", "/home/anna", "/home/anna/konf"},
      {"its trailing slashes", "/home/anna/konf//", "/home/anna", "/home/anna/konf"},
      {"relative: unset", "konf", "/home/anna", "/home/anna/.config"},
      {"relative with a dot: unset", "./konf", "/home/anna/", "/home/anna/.config"},
      {"empty: unset", "", "/home/anna", "/home/anna/.config"},
      {"unset", std::nullopt, "/home/anna", "/home/anna/.config"},
      {"neither", "konf", std::nullopt, std::nullopt},
      {"an empty home", std::nullopt, "", std::nullopt},
      {"a relative home", std::nullopt, "anna", std::nullopt},
      {"the root folder as home", std::nullopt, "/", "/.config"},
      {"the root folder as the variable", "/", "/home/anna", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(userBaseFolder(c.variable, c.home, ".config"), c.base);
  }
}

TEST(UserFolders, AHomeTheEnvironmentDoesNotNameIsTheAccounts) {
  ASSERT_FALSE(accountHome().empty()) << "the test's user has a home in its account";
  Environment environment;
  environment.set("HOME", "/home/anna");
  EXPECT_EQ(userHome(), "/home/anna");
  for (const std::optional<std::string>& none : {std::optional<std::string>(), std::optional<std::string>("")}) {
    environment.set("HOME", none);
    environment.set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(userHome(), accountHome());
    EXPECT_EQ(userConfigHome(), fs::path(accountHome()).string() + "/.config");
  }
}

// A folder is another user's where it, or the nearest folder above it that is
// there, belongs to a user who is neither the one asking nor root: root's
// folders (/, /home, /tmp) are nobody's home.
TEST(UserFolders, AnotherUsersFolderIsOneOfNeitherTheUserNorRoot) {
  test::TestFolder folder("qor_userfolders_");
  // Root gives the folder to another user; another user has a folder of his own that is not root's.
  const uid_t owner = ::geteuid() == 0 ? 65534 : ::geteuid();
  const std::string theirs = (folder.path() / "heim").string();
  fs::create_directories(theirs);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(theirs.c_str(), owner, owner), 0);
  }
  const uid_t stranger = owner + 1;
  const struct {
    const char* what;
    std::string folder;
    uid_t user;
    bool another;
  } cases[] = {
      {"his own home", theirs, owner, false},
      {"a folder still to be made in his own home", theirs + "/.config/qoredit", owner, false},
      {"another user's home", theirs, stranger, true},
      {"a folder still to be made in another user's home", theirs + "/.config/qoredit/", stranger, true},
      {"root's run in a user's home", theirs + "/.local/share", 0, true},
      {"root's folder", "/", stranger, false},
      {"a folder still to be made in root's", "/qor-nirgends/heim", stranger, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(anotherUsersFolder(c.folder, c.user), c.another);
  }
}

// Root's run under a user's HOME and XDG folders (su without "-") takes root's
// own home: the folders of the program's files, and, for the libraries the
// program uses, the environment; a variable that names a folder of root's
// own stays.
TEST(UserFolders, RootUnderAnotherUsersHomeTakesItsOwn) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  ASSERT_FALSE(accountHome().empty()) << "root has a home in its account";
  test::TestFolder folder("qor_userfolders_");
  const std::string theirs = (folder.path() / "heim").string(), own = (folder.path() / "eigen").string();
  fs::create_directories(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  Environment environment;
  environment.set("HOME", theirs);
  environment.set("XDG_CONFIG_HOME", theirs + "/.config");
  environment.set("XDG_DATA_HOME", own);
  environment.set("XDG_CACHE_HOME", theirs + "/.cache");
  environment.set("XDG_STATE_HOME", std::nullopt);
  environment.set("XDG_RUNTIME_DIR", theirs + "/run");
  EXPECT_EQ(userHome(), accountHome());
  EXPECT_EQ(userConfigHome(), fs::path(accountHome()).string() + "/.config");
  EXPECT_EQ(userDataHome(), own);
  takeOwnHome();
  const auto value = [](const char* name) {
    const char* text = std::getenv(name);
    return text ? std::optional<std::string>(text) : std::nullopt;
  };
  EXPECT_EQ(value("HOME"), accountHome());
  for (const char* gone : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
    EXPECT_EQ(value(gone), std::nullopt) << gone;
  EXPECT_EQ(value("XDG_DATA_HOME"), own);
  EXPECT_TRUE(fs::is_empty(theirs)) << "nothing made in the user's home";
}

// What the function finds wrong, said by a child process that runs as the user (its user and group id): empty
// where all holds, else the failure, or why the child could not become that user.
std::string asUser(uid_t user, const std::function<std::string()>& check) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return "no pipe to the child";
  const pid_t child = ::fork();
  if (child < 0) return "no child";
  if (child == 0) {
    ::close(pipeEnds[0]);
    std::string said;
    if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
      said = "the child cannot become user " + std::to_string(user);
    else
      said = check();
    const ssize_t written = ::write(pipeEnds[1], said.data(), said.size());
    ::_exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) said.append(buffer, static_cast<std::size_t>(n));
    if (n < 0 && errno != EINTR) break;
  }
  ::close(pipeEnds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    said += " (the child ended with status " + std::to_string(status) + ")";
  return said;
}

// A folder the user may not look into is none of his, whoever owns it: below another user's private folder (mode
// 0700), or below a folder of his own that he may not search. A variable that names one counts as unset, and the
// environment the program hands on loses it.
TEST(UserFolders, AFolderTheUserMayNotLookIntoIsNoneOfHis) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give folders to two other users";
  constexpr uid_t kTheirs = 65534, kUser = 65533;
  test::TestFolder folder("qor_userfolders_");
  const std::string theirs = (folder.path() / "anderer").string(), own = (folder.path() / "eigen").string();
  fs::create_directories(theirs + "/privat/daten/qoredit");
  fs::create_directories(own + "/.config");
  fs::create_directories(own + "/zu/innen");
  for (const std::string& f : {theirs, theirs + "/privat", theirs + "/privat/daten"})
    ASSERT_EQ(::chown(f.c_str(), kTheirs, kTheirs), 0);
  for (const std::string& f : {own, own + "/.config", own + "/zu", own + "/zu/innen", theirs + "/privat/daten/qoredit"})
    ASSERT_EQ(::chown(f.c_str(), kUser, kUser), 0);
  fs::permissions(theirs + "/privat", fs::perms::owner_all);
  fs::permissions(own + "/zu", fs::perms::none);
  const std::string said = asUser(kUser, [&] {
    std::string wrong;
    const struct {
      const char* what;
      std::string folder;
      bool another;
    } cases[] = {
        {"his own folder", own + "/.config", false},
        {"a folder still to be made in his own", own + "/.local/share", false},
        {"another user's private folder", theirs + "/privat", true},
        {"a folder below it", theirs + "/privat/daten", true},
        {"a folder below it whose owner is the user's", theirs + "/privat/daten/qoredit", true},
        {"a folder still to be made below it", theirs + "/privat/neu/qoredit", true},
        {"a folder below one of his own he may not search", own + "/zu/innen", true},
    };
    for (const auto& c : cases)
      if (anotherUsersFolder(c.folder, ::geteuid()) != c.another) wrong += std::string(c.what) + " is wrong; ";
    Environment environment;
    environment.set("HOME", own);
    environment.set("XDG_DATA_HOME", theirs + "/privat/daten");
    environment.set("XDG_CONFIG_HOME", own + "/.config");
    if (userFolderVariable("XDG_DATA_HOME")) wrong += "XDG_DATA_HOME below the private folder is kept; ";
    if (userDataHome() != own + "/.local/share")
      wrong += "the data folder is " + userDataHome().value_or("none") + "; ";
    if (userConfigHome() != own + "/.config")
      wrong += "the settings' folder is " + userConfigHome().value_or("none") + "; ";
    takeOwnHome();
    if (std::getenv("XDG_DATA_HOME") != nullptr) wrong += "XDG_DATA_HOME is handed on; ";
    if (std::getenv("XDG_CONFIG_HOME") == nullptr) wrong += "the user's own XDG_CONFIG_HOME is not handed on; ";
    if (std::getenv("HOME") == nullptr || std::getenv("HOME") != own) wrong += "HOME is not his own; ";
    return wrong;
  });
  fs::permissions(own + "/zu", fs::perms::owner_all);
  EXPECT_EQ(said, "");
}

// A home or a variable that names a folder open to every user (as /tmp), or one another user made there first, or
// a relative name, counts as unset; so does a home below which a folder on the way to the settings is another's or
// open to others. The user (uid 65533, without an account, so that nothing falls back to a folder of the machine's)
// then has no settings' folder at all, and the registry none either: nothing another user could plant is read.
TEST(UserFolders, AFolderOthersCanChangeOrARelativeNameIsNoneOfTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give folders to two other users";
  constexpr uid_t kOther = 65534, kUser = 65533;
  test::TestFolder folder("qor_userfolders_");
  const std::string d = folder.path().string();
  const auto made = [](const std::string& f, uid_t owner, fs::perms mode) {
    fs::create_directories(f);
    return ::chown(f.c_str(), owner, owner) == 0 && (fs::permissions(f, mode), true);
  };
  const fs::perms open = fs::perms::all | fs::perms::sticky_bit, own = fs::perms::owner_all | fs::perms::group_read |
                                                                       fs::perms::group_exec | fs::perms::others_read |
                                                                       fs::perms::others_exec;
  // Root's folder open to all, with a .config/qoredit another user made there first; the user's homes.
  ASSERT_TRUE(made(d + "/offen", 0, open));
  ASSERT_TRUE(made(d + "/offen/.config/qoredit", kOther, own));
  ASSERT_TRUE(made(d + "/offen/.config", kOther, own));
  ASSERT_TRUE(made(d + "/eigen/.config", kUser, own));
  ASSERT_TRUE(made(d + "/eigen", kUser, own));
  ASSERT_TRUE(made(d + "/fremd/.config", kOther, own));
  ASSERT_TRUE(made(d + "/fremd", kUser, own));
  ASSERT_TRUE(made(d + "/allen/.config", kUser, fs::perms::all));
  ASSERT_TRUE(made(d + "/allen", kUser, own));
  ASSERT_TRUE(made(d + "/gruppe", kUser, own | fs::perms::group_write));
  ASSERT_EQ(::chown((d + "/gruppe").c_str(), kUser, kOther), 0);
  const std::string said = asUser(kUser, [&] {
    const struct {
      const char* what;
      std::optional<std::string> home, configHome;
      std::optional<std::string> base;  // the settings' base folder
      bool homeHandedOn;                // the environment the program hands on keeps HOME
    } cases[] = {
        {"his own home", d + "/eigen", std::nullopt, d + "/eigen/.config", true},
        {"a home open to every user", d + "/offen", std::nullopt, std::nullopt, false},
        {"a home still to be made in one open to every user", d + "/offen/neu", std::nullopt, std::nullopt, false},
        {"a variable open to every user", d + "/eigen", d + "/offen", d + "/eigen/.config", true},
        {"a variable another user made in it", d + "/eigen", d + "/offen/.config", d + "/eigen/.config", true},
        {"a relative home", "eigen", std::nullopt, std::nullopt, false},
        {"a home whose .config is another user's", d + "/fremd", std::nullopt, std::nullopt, true},
        {"a home whose .config every user may change", d + "/allen", std::nullopt, std::nullopt, true},
        {"a home another group may change", d + "/gruppe", std::nullopt, std::nullopt, false},
    };
    std::string wrong;
    for (const auto& c : cases) {
      Environment environment;
      environment.set("QOR_REGISTRY_FILE", std::nullopt);
      environment.set("HOME", c.home);
      environment.set("XDG_CONFIG_HOME", c.configHome);
      fs::current_path(d);
      if (userConfigHome() != c.base)
        wrong += std::string(c.what) + ": the settings' folder is " + userConfigHome().value_or("none") + "; ";
      const std::string registry = c.base ? *c.base + "/qoredit/registry.ini" : std::string();
      if (userRegistryFile() != registry)
        wrong += std::string(c.what) + ": the registry is " + userRegistryFile() + "; ";
      takeOwnHome();
      const char* home = std::getenv("HOME");
      if (c.homeHandedOn != (home != nullptr && c.home == home))
        wrong += std::string(c.what) + ": HOME is " + (home ? home : "unset") + "; ";
      if (c.configHome && std::getenv("XDG_CONFIG_HOME") != nullptr)
        wrong += std::string(c.what) + ": XDG_CONFIG_HOME is handed on; ";
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
}

// The language choice's registry lies beside the user's settings by the same
// rule: a relative XDG_CONFIG_HOME does not put it below the working folder,
// wherever the program was started from, "/" included.
TEST(UserFolders, TheRegistryFollowsTheSettingsRule) {
  test::TestFolder folder("qor_userfolders_");
  const std::string home = (folder.path() / "home").string(), work = (folder.path() / "arbeit").string();
  fs::create_directories(home);
  fs::create_directories(work);
  const struct {
    const char* what;
    std::optional<std::string> configHome;
    std::string registry;
  } cases[] = {
      {"a relative variable", "konf", home + "/.config/qoredit/registry.ini"},
      {"an empty variable", "", home + "/.config/qoredit/registry.ini"},
      {"no variable", std::nullopt, home + "/.config/qoredit/registry.ini"},
      {"an absolute variable", folder.path().string() + "/konf", folder.path().string() + "/konf/qoredit/registry.ini"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& start : {work, std::string("/")}) {
      SCOPED_TRACE(start);
      Environment environment;
      environment.set("QOR_REGISTRY_FILE", std::nullopt);
      environment.set("HOME", home);
      environment.set("XDG_CONFIG_HOME", c.configHome);
      fs::current_path(start);
      EXPECT_EQ(userRegistryFile(), c.registry);
      if (start == "/") continue;  // the test writes nothing below "/"
      writeUserRegistry(kLocaleOverrideRoot, kLocaleOverrideKeyPath, "/opt/qor/qoredit", "ENU");
      EXPECT_EQ(readUserRegistry(kLocaleOverrideRoot, kLocaleOverrideKeyPath, "/opt/qor/qoredit"), "ENU");
      EXPECT_TRUE(fs::is_empty(work)) << "nothing below the working folder";
      struct stat st {};
      ASSERT_EQ(::stat(fs::path(c.registry).parent_path().c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0700u) << "the registry's folder is the user's alone";
      fs::remove_all(fs::path(c.registry).parent_path());
    }
  }
}

TEST(UserFolders, MakingTheFoldersAnswersTheSystemsReason) {
  test::TestFolder folder("qor_userfolders_");
  const fs::path made = folder.path() / "a" / "b" / "c";
  EXPECT_EQ(makePrivateFolders(made), 0);
  EXPECT_TRUE(fs::is_directory(made));
  EXPECT_EQ(makePrivateFolders(made), 0) << "a folder that is there";
  struct stat st {};
  ASSERT_EQ(::stat((folder.path() / "a").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  writeFileAtomically((folder.path() / "datei").string(), "x");
  EXPECT_EQ(makePrivateFolders(folder.path() / "datei" / "unten"), ENOTDIR);
  EXPECT_EQ(makePrivateFolders(folder.path() / "datei"), ENOTDIR) << "a file in the folder's place";
}

}  // namespace
}  // namespace platform
