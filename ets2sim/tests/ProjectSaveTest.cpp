// The project as ETS2 holds it at a run's end, written where --save and
// --save-to say: each place checked before the run by trying it, each written
// whole or not at all, a failure said with the file and why.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "ProjectSave.h"
#include "StandInFixture.h"

namespace ets2sim {
namespace {

namespace fs = std::filesystem;

std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A disk that fills up while the project is written: the file it was to replace stays whole, no temporary file is
// left, the failure names the file and the reason, and the other place still takes the project.
TEST(ProjectSaveTest, AWriteThatFailsHalfWayLeavesTheOldFileWholeAndSaysWhy) {
  test::TempDir dir;
  const std::string file = dir.path() + "/projekt.json", other = dir.path() + "/kopie.json";
  demoProject().save(file);
  const std::string before = platform::readWholeFile(file);
  ProjectDatabase now = demoProject();
  now.devices[0].blob = std::string(4096, 'x');
  const std::string after = now.toJson();
  ASSERT_NE(after, before);
  for (const std::size_t through : {std::size_t{0}, after.size() / 2, after.size() - 1}) {
    SCOPED_TRACE(std::to_string(through) + " of " + std::to_string(after.size()) + " bytes written");
    fs::remove(other);
    std::vector<std::string> failures;
    {
      const platform::WriteFailureScope full(file, ENOSPC, through);
      failures = saveProject(now, {file, other});
    }
    EXPECT_EQ(failures, std::vector<std::string>{"the project is not saved to " + file + ": Cannot write '" + file +
                                                 "': No space left on device"});
    std::string kept;
    ASSERT_TRUE(platform::tryReadWholeFile(file, kept));
    EXPECT_EQ(kept, before) << "the old project is whole";
    EXPECT_EQ(platform::readWholeFile(other), after);
    EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"projekt.json", "kopie.json"}));
  }
  EXPECT_EQ(saveProject(now, {file}), std::vector<std::string>{});
  EXPECT_EQ(platform::readWholeFile(file), after);
}

// A place that cannot take the project is found before the run, and said as what it is; a place that can is
// left as it was.
TEST(ProjectSaveTest, APlaceThatCannotTakeTheProjectIsSaidBeforeTheRun) {
  test::TempDir dir;
  const std::string d = dir.path();
  fs::create_directories(d + "/ordner");
  platform::writeFileAtomically(d + "/datei", "");
  platform::writeFileAtomically(d + "/alt.json", "old");
  fs::create_symlink(d + "/alt.json", d + "/verweis.json");
  fs::create_symlink("/dev/null", d + "/null.json");
  const struct {
    const char* what;
    std::string file;
    std::optional<std::string> said;  // its start
  } cases[] = {
      {"a new file in a folder", d + "/neu.json", std::nullopt},
      {"a file there", d + "/alt.json", std::nullopt},
      {"a link to a file there", d + "/verweis.json", std::nullopt},
      {"a link to a device", d + "/null.json", "it is a link to /dev/null, which is no plain file"},
      {"a folder", d + "/ordner", "it is a folder"},
      {"a folder that is not there", d + "/fehlt/p.json", "the folder " + d + "/fehlt does not exist"},
      {"a folder that is a file", d + "/datei/p.json", d + "/datei is a file, not a folder"},
      {"a device", "/dev/null", "it is no plain file"},
      {"a name too long", d + "/" + std::string(256, 'n'), "its name is longer than the 255 bytes a name may have"},
      // The kernel's files take no new one, whatever their folder's mode says.
      {"a folder that takes no new file", "/sys/projekt.json", "the folder /sys cannot take a new file: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::string> fault = saveTargetFault(c.file);
    if (!c.said) {
      EXPECT_EQ(fault, std::nullopt);
    } else {
      ASSERT_TRUE(fault.has_value());
      EXPECT_EQ(fault->rfind(*c.said, 0), 0u) << *fault;
    }
  }
  EXPECT_EQ(filesIn(d), (std::set<std::string>{"alt.json", "datei", "ordner", "verweis.json", "null.json"}))
      << "the tries leave nothing";
  EXPECT_EQ(platform::readWholeFile(d + "/alt.json"), "old");
}

// A file there that this user cannot replace, another user's in a folder with
// the sticky bit (as /tmp), is refused before the run as a folder that takes
// no new file is; his own file there, a new one, and another user's file in a
// folder without the sticky bit are not; root may replace any.
TEST(ProjectSaveTest, AnotherUsersFileInAStickyFolderIsRefusedBeforeTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's file needs root to make";
  constexpr uid_t kNobody = 65534;
  test::TempDir dir;
  const std::string sticky = dir.path() + "/klebrig", open = dir.path() + "/offen";
  for (const std::string& folder : {sticky, open}) fs::create_directories(folder);
  fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
  fs::permissions(open, fs::perms::all);
  for (const std::string& file : {sticky + "/root.json", sticky + "/eigen.json", open + "/root.json"})
    platform::writeFileAtomically(file, "{}");
  ASSERT_EQ(::chown((sticky + "/eigen.json").c_str(), kNobody, kNobody), 0);
  const struct {
    const char* what;
    std::string file;
    std::string asNobody;  // what nobody is told; empty: it may
  } cases[] = {
      {"another user's file in a sticky folder", sticky + "/root.json",
       "it belongs to the user root, and its folder " + sticky +
           " lets only a file's owner replace it: Operation not permitted"},
      {"his own file in a sticky folder", sticky + "/eigen.json", ""},
      {"a new file in a sticky folder", sticky + "/neu.json", ""},
      {"another user's file in a folder without the sticky bit", open + "/root.json", ""},
  };
  // Each case's fault as nobody sees it, told by a process of his through a pipe.
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
      ::_exit(1);
    for (const auto& c : cases) {
      const std::string told = saveTargetFault(c.file).value_or("") + '\n';
      if (::write(pipe[1], told.data(), told.size()) != static_cast<ssize_t>(told.size())) ::_exit(1);
    }
    ::_exit(0);
  }
  ::close(pipe[1]);
  std::string told;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) told.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe[0]);
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::size_t from = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t end = told.find('\n', from);
    ASSERT_NE(end, std::string::npos) << told;
    EXPECT_EQ(told.substr(from, end - from), c.asNobody);
    from = end + 1;
    EXPECT_EQ(saveTargetFault(c.file), std::nullopt) << "root may";
  }
  EXPECT_EQ(filesIn(sticky), (std::set<std::string>{"root.json", "eigen.json"})) << "the tries leave nothing";
}

// What a save killed midway left beside the project (--save-to, or --save
// to the project's own file) goes at the next start, whatever the run comes
// to: the writer's own temporary files, once old enough that no write can be
// at work on them. A young one and a user's files stay, those named after the
// project with ".tmp" and six letters among them: the stand-in makes none.
TEST(ProjectSaveTest, TheNextStartRemovesWhatAKilledSaveLeftBesideTheProject) {
  test::TempDir dir;
  const std::string folder = dir.path() + "/ablage", project = folder + "/projekt.json";
  const struct {
    const char* what;
    std::string options;
  } runs[] = {{"--save-to", "--demo --save-to " + project}, {"--save", "--project " + project + " --save"}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    demoProject().save(project);
    const auto plant = [&](const std::string& name, std::chrono::minutes age) {
      platform::writeFileAtomically(folder + "/" + name, "half");
      fs::last_write_time(folder + "/" + name, fs::file_time_type::clock::now() - age);
    };
    plant(".qor-Ab12Cd.tmp", std::chrono::minutes(60));
    plant(".qor-Jung01.tmp", std::chrono::minutes(0));
    // The project's name with ".tmp" and six letters or digits is a name the stand-in never makes: the user's.
    plant("projekt.json.tmpXy34Ef", std::chrono::minutes(60));
    plant("p.json.tmpAbC123", std::chrono::minutes(60));
    plant("andere.json.tmpXy34Ef", std::chrono::minutes(60));
    plant("notizen.tmp", std::chrono::minutes(60));
    const auto [status, text] = test::runShell(std::string(ETS2SIM_PATH) + " " + run.options + " --base " + dir.path() +
                                               " --program /bin/false create 1");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << text;
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"projekt.json", ".qor-Jung01.tmp", "projekt.json.tmpXy34Ef",
                                                      "p.json.tmpAbC123", "andere.json.tmpXy34Ef", "notizen.tmp"}))
        << text;
  }
}

// The stand-in's own whole-file writes into ETS2's folders under --base (the module's profile in lib/, Ets20.ini,
// the firmware and the exports in ets/), killed at the rename, leave their temporary file: the next start there
// removes those of the running user that nobody holds, and nothing else.
TEST(ProjectSaveTest, TheNextStartRemovesWhatItsKilledWritesLeftInEts2sFolders) {
  test::TempDir dir;
  const fs::path base = dir.path();
  const auto plant = [&](const fs::path& file, std::chrono::minutes age) {
    fs::create_directories(file.parent_path());
    platform::writeFileAtomically(file.string(), "half");
    fs::last_write_time(file, fs::file_time_type::clock::now() - age);
  };
  const std::vector<fs::path> gone = {base / "lib/.qor-Ab12Cd.tmp", base / "ets/.qor-Ets20I.tmp",
                                      base / "ets/.qor-S19000.tmp", base / "ets/.qor-1qvp00.tmp"};
  const std::vector<fs::path> kept = {base / "ets/.qor-Jung01.tmp", base / "ets/1.qvp.tmpAbC123",
                                      base / "lib/244_ID.ini.tmpAbC123", base / "ets/Notizen.txt",
                                      base / "ets/unten/.qor-Ab12Cd.tmp"};
  for (const fs::path& file : gone) plant(file, std::chrono::minutes(60));
  for (const fs::path& file : kept) plant(file, std::chrono::minutes(file.filename() == ".qor-Jung01.tmp" ? 0 : 60));
  // A write of another stand-in still at work holds its file.
  const fs::path atWork = base / "ets/.qor-Work00.tmp";
  plant(atWork, std::chrono::minutes(60));
  const int held = ::open(atWork.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  // Another user's: only the superuser can make one.
  const fs::path foreign = base / "lib/.qor-User00.tmp";
  plant(foreign, std::chrono::minutes(60));
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
  }
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    const auto [status, text] =
        test::runShell(std::string(ETS2SIM_PATH) + " --demo --base " + dir.path() + " --program /bin/false create 1");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status << ": " << text;
    for (const fs::path& file : gone) EXPECT_FALSE(fs::exists(file)) << file;
    for (const fs::path& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_TRUE(fs::exists(atWork));
    EXPECT_EQ(fs::exists(foreign), asRoot);
  }
  ::close(held);
}

}  // namespace
}  // namespace ets2sim
