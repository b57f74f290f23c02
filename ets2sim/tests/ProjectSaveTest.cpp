// The project as ETS2 holds it at a run's end, written where --save and
// --save-to say: each place checked before the run by trying it, each written
// whole or not at all, a failure said with the file and why.
#include <gtest/gtest.h>

#include <cerrno>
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
  const struct {
    const char* what;
    std::string file;
    std::optional<std::string> said;  // its start
  } cases[] = {
      {"a new file in a folder", d + "/neu.json", std::nullopt},
      {"a file there", d + "/alt.json", std::nullopt},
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
  EXPECT_EQ(filesIn(d), (std::set<std::string>{"alt.json", "datei", "ordner"})) << "the tries leave nothing";
  EXPECT_EQ(platform::readWholeFile(d + "/alt.json"), "old");
}

}  // namespace
}  // namespace ets2sim
