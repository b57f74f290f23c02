// Two ETS2 projects may share the program and both hold a device of the same
// id or address: the names of a device's auto-save copy, of its mark among the
// devices not closed and of its read-out carry the project, stay readable, and
// never meet for two projects.
#include <gtest/gtest.h>

#include <set>

#include "ProjectFiles.h"

namespace qoredit {
namespace {

TEST(ProjectFiles, EachProjectAndDeviceHasItsOwnReadableName) {
  const struct {
    int device;
    EtsProject project;
    const char* stem;
  } cases[] = {
      {1, {1, "Demo-Projekt"}, "1_1_Demo-Projekt"},
      {1, {2, "Demo-Projekt"}, "1_2_Demo-Projekt"},
      {17, {1, "Buero"}, "17_1_Buero"},
      {-3, {1, "Buero"}, "-3_1_Buero"},
      {1, {0, ""}, "1_0_"},
      // Changed names carry the fingerprint of their exact bytes.
      {1, {1, "B\xFCro 2/3"}, "1_1_B_ro_2_3~"},
      {1, {1, "B_ro 2_3"}, "1_1_B_ro_2_3~"},
      {1, {1, "Haus,Garten"}, "1_1_Haus_Garten~"},
      {1, {1, std::string(50, 'a')}, "1_1_aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa~"},
  };
  std::set<AnsiString> seen;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem);
    const AnsiString stem = deviceStem(c.device, c.project);
    EXPECT_EQ(stem.substr(0, std::string(c.stem).size()), c.stem);
    if (AnsiString(c.stem).back() == '~') {
      EXPECT_EQ(stem.size(), std::string(c.stem).size() + 8);
    }
    EXPECT_TRUE(seen.insert(stem).second) << stem;
    EXPECT_TRUE(isDeviceStem(stem));
    EXPECT_EQ(projectKeyOf(stem), projectKey(c.project));
    EXPECT_EQ(stem.find(','), std::string::npos);
  }
}

// ETS2's read-out is named by the address the device reports, in four hex digits.
TEST(ProjectFiles, AReadOutIsNamedByTheAddressAndTheProject) {
  const struct {
    std::uint16_t address;
    EtsProject project;
    const char* stem;
  } cases[] = {
      {0x1103, {1, "Demo-Projekt"}, "1103_1_Demo-Projekt"},
      {0x1103, {2, "Demo-Projekt"}, "1103_2_Demo-Projekt"},
      {0x1103, {1, "Buero"}, "1103_1_Buero"},
      {0x11A3, {1, "Buero"}, "11A3_1_Buero"},
      {0x0000, {1, "Buero"}, "0000_1_Buero"},  // an address that could not be read
      {0xFFFF, {0, ""}, "FFFF_0_"},
  };
  std::set<AnsiString> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(readOutStem(c.address, c.project), c.stem);
    EXPECT_TRUE(seen.insert(readOutStem(c.address, c.project)).second) << c.stem;
  }
}

TEST(ProjectFiles, TheProgramsOwnStemsAreToldFromOtherNames) {
  const struct {
    const char* text;
    bool own;
    const char* project;
  } cases[] = {
      {"1", true, ""},  // written before the project was named
      {"-12", true, ""},
      {"1_1_Demo-Projekt", true, "1_Demo-Projekt"},
      {"1_1_", true, "1_"},
      {"1_1_B_ro~0123abcd", true, "1_B_ro~0123abcd"},
      {"Notizen", false, ""},
      {"", false, ""},
      {"1_Demo", false, "Demo"},
      {"1_x_Demo", false, "x_Demo"},
      {"1_1_B\xFCro", false, "1_B\xFCro"},
      {"1_1_Demo~12", false, "1_Demo~12"},
      {"1_1_Demo.alt", false, "1_Demo.alt"},
      {"a1_1_Demo", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(isDeviceStem(c.text), c.own);
    EXPECT_EQ(projectKeyOf(c.text), c.project);
  }
}

TEST(ProjectFiles, OnlyAStemOfAnotherProjectShowsIt) {
  const AnsiString mine = projectKey({1, "A"});
  EXPECT_FALSE(showsOtherProject({}, mine));
  EXPECT_FALSE(showsOtherProject({"1", "7", "1_1_A", "7_1_A", ""}, mine));
  EXPECT_TRUE(showsOtherProject({"1", "1_1_B"}, mine));
  EXPECT_TRUE(showsOtherProject({"1_2_A"}, mine));
}

}  // namespace
}  // namespace qoredit
