// The program keeps its files in one data folder below its own, found
// whatever the case it exists in: auto-save copies, reconstruction files,
// printed files and the other roads' files never end up in two folders.
#include <gtest/gtest.h>

#include <filesystem>

#include "CaseInsensitivePath.h"
#include "InstanceFixture.h"

namespace qoredit::test {
namespace {

class DataFolderTest : public DeviceInstanceTest {};

TEST_F(DataFolderTest, EveryFileOfTheDeviceGoesToTheOneFolderThatExists) {
  const struct {
    const char* existing;  // the spelling on disk; empty: none yet
    const char* used;
  } cases[] = {{"", "Qor"}, {"QOR", "QOR"}, {"qor", "qor"}, {"Qor", "Qor"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.existing);
    if (*c.existing != '\0') std::filesystem::create_directories(folder + c.existing);
    const std::string data = folder + c.used + "/";
    EXPECT_EQ(qoredit::dataFolder(folder), data);
    auto device = makeInstance();
    EXPECT_EQ(device->GetAutoSaveDir(), data + "AutoSave/");
    EXPECT_EQ(device->GetAutoSaveFile(), data + "AutoSave/1_1_Demo-Projekt.qvs");
    EXPECT_EQ(device->GetRecoDataFile(), data + "Reconstruction/1_1_Demo-Projekt.qvr");
    EXPECT_EQ(device->GetRecoImageFile(), data + "Reconstruction/1_1_Demo-Projekt.x19");
    ASSERT_TRUE(device->GetDataFromServer(false));
    ASSERT_TRUE(device->WriteAutoSave());
    EXPECT_TRUE(std::filesystem::exists(data + "AutoSave/1_1_Demo-Projekt.qvs"));
    // No second spelling beside it.
    int spellings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string name = entry.path().filename().string();
      if (name == "Qor" || name == "QOR" || name == "qor") ++spellings;
    }
    EXPECT_EQ(spellings, 1);
    std::filesystem::remove_all(folder + c.used);
  }
}

}  // namespace
}  // namespace qoredit::test
