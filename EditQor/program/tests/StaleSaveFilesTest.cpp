// What saves killed midway left behind goes at the start: only the writer's
// own temporary names, in the program's own folders (never through a link),
// of the running user, and none that a process still holds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "SaveFolder.h"
#include "StandInFixture.h"

namespace {

namespace fs = std::filesystem;

void leave(const fs::path& file) {
  fs::create_directories(file.parent_path());
  platform::writeFileAtomically(file.string(), "half");
  fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

TEST(StaleSaveFiles, OnlyTheProgramsOwnNamesInItsOwnFoldersGo) {
  ets2sim::test::TempDir dir;
  const fs::path base = dir.path();
  const struct {
    const char* file;
    bool goes;
  } cases[] = {
      // The writer's own names tell no target: in the folders whose writes are the program's, they go.
      {"Qor/AutoSave/.qor-Ab12Cd.tmp", true},
      {"Qor/Reconstruction/.qor-Qq11Ww.tmp", true},
      {".qor-Ini123.tmp", true},
      {"Qor/AutoSave/old/.qor-Ab12Cd.tmp", false},
      {"ets/.qor-Ab12Cd.tmp", false},
      // The data folder itself takes the printed files, its folder "GlobalParameter" the backups, the program's
      // own folder the global parameters' status.
      {"Qor/.qor-Pr1nt0.tmp", true},
      {"Qor/GlobalParameter/.qor-Gp12Cd.tmp", true},
      {"Qor/.qor-Ab12C.tmp", false},
      // Pages and firmware are read, never written.
      {"Qor/Help/.qor-Ab12Cd.tmp", false},
      {"Qor/Firmware/.qor-Ab12Cd.tmp", false},
      // The name of a file the program writes there with ".tmp" and six letters or digits is a name the program
      // never makes: the user's, whatever the project or device it names.
      {"qoredit.ini.tmpAbC123", false},
      {"Qor/Bericht.pdf.tmpAbC123", false},
      {"Qor/Geraet 1.pdf.tmpAb12Cd", false},
      {"Qor/AutoSave/7_3_Mein-Projekt.qvp.tmp000001", false},
      {"Qor/AutoSave/1_1_Demo-Projekt.qvs.tmpAb12Cd", false},
      {"Qor/AutoSave/1.qvs.tmpAb12Cd", false},
      {"Qor/Reconstruction/1_2_Projekt-B.x19.tmpQq11Ww", false},
      {"Qor/Reconstruction/1.qvr.tmpQq11Ww", false},
      {"Qor/GlobalParameter/x.gps.tmpAbC123", false},
      {"GlobalParameterStatus.rtf.tmpAb12Cd", false},
      {"Qor/AutoSave/Notizen.tmp2024ab", false},
      {"other.ini.tmpAb12Cd", false},
  };
  for (const auto& c : cases) leave(base / c.file);
  // A file held open, without a lock, by some program.
  const fs::path held = base / "Qor/AutoSave/.qor-Held00.tmp";
  leave(held);
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);

  qoredit::removeStaleSaveFiles(base.string(), (base / "qoredit.ini").string());
  for (const auto& c : cases) EXPECT_EQ(fs::exists(base / c.file), !c.goes) << c.file;
  EXPECT_TRUE(fs::exists(held));
  ::close(fd);
}

// Installed where its user cannot write, the program's data and settings lie
// in two folders of the user's: each is cleaned of what killed writes left
// there, and only of that; the folder beside the program is not its to clean.
TEST(StaleSaveFiles, TheUsersDataAndSettingsFoldersAreCleanedEachOfItsOwn) {
  ets2sim::test::TempDir dir;
  const fs::path data = fs::path(dir.path()) / "share/qoredit", config = fs::path(dir.path()) / "config/qoredit",
                 program = fs::path(dir.path()) / "opt";
  const struct {
    fs::path file;
    bool goes;
  } cases[] = {
      {data / "Qor/.qor-Pr1nt0.tmp", true},
      {data / "Qor/AutoSave/.qor-Ab12Cd.tmp", true},
      {data / "Qor/Reconstruction/.qor-Qq11Ww.tmp", true},
      {data / "Qor/GlobalParameter/.qor-Gp12Cd.tmp", true},
      {data / ".qor-St4tus.tmp", true},
      {config / ".qor-Ini123.tmp", true},
      {data / "Qor/Reconstruction/1_1_Demo-Projekt.qvr.tmpQq11Ww", false},
      {config / "qoredit.ini.tmpIni123", false},
      {config / "Qor/.qor-Ab12Cd.tmp", false},
      {program / ".qor-Ab12Cd.tmp", false},
      {program / "Qor/AutoSave/.qor-Ab12Cd.tmp", false},
  };
  for (const auto& c : cases) leave(c.file);
  qoredit::removeStaleSaveFiles(data.string() + "/", (config / "qoredit.ini").string());
  for (const auto& c : cases) EXPECT_EQ(fs::exists(c.file), !c.goes) << c.file;
}

TEST(StaleSaveFiles, AFolderThatIsALinkIsNotFollowed) {
  for (const char* link : {"Qor", "Qor/AutoSave"}) {
    SCOPED_TRACE(link);
    ets2sim::test::TempDir dir;
    const fs::path base = dir.path();
    const fs::path elsewhere = base / "fremd";
    leave(elsewhere / "AutoSave/.qor-Ab12Cd.tmp");
    leave(elsewhere / ".qor-Ab12Cd.tmp");
    fs::create_directories((base / link).parent_path());
    fs::create_directory_symlink(std::string(link) == "Qor" ? elsewhere : elsewhere / "AutoSave", base / link);
    qoredit::removeStaleSaveFiles(base.string(), (base / "qoredit.ini").string());
    EXPECT_TRUE(fs::exists(elsewhere / "AutoSave/.qor-Ab12Cd.tmp"));
    EXPECT_TRUE(fs::exists(elsewhere / ".qor-Ab12Cd.tmp"));
  }
}

}  // namespace
