// One rule for every file of the user's: the settings' folder, the data
// folder and the registry of the language choice all follow the desktop's
// conventions, a relative or empty variable counting as unset, so that no
// file of the user's lands below the folder the program was started from.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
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
