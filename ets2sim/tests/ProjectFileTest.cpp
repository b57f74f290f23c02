// The JSON project file: what it keeps, and the files it refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "Exception.h"
#include "ProjectDatabase.h"
#include "StandInFixture.h"

namespace ets2sim {
namespace {

TEST(ProjectFileTest, SavedProjectLoadsAsItWas) {
  ProjectDatabase db = demoProject();
  std::string blob;
  for (int b = 0; b < 256; ++b) blob += static_cast<char>(b);  // every byte, NUL and the unmapped ones included
  db.devices[0].blob = blob;
  db.links.push_back({1, 1003, db.devices[0].objects[0].id, 1});
  db.busDevices[0].userMemory[0x8000] = std::string("\x01\x02\xFF", 3);
  // Runs that touch share no byte: the next begins where the last ends.
  db.busDevices[0].userMemory[0x8003] = std::string("\x04", 1);
  db.busDevices[0].userMemory[0xFFFE] = std::string("\x05\x06", 2);

  test::TempDir dir;
  const std::string path = dir.path() + "/project.json";
  db.save(path);
  const ProjectDatabase back = ProjectDatabase::load(path);
  EXPECT_EQ(back.toJson(), db.toJson());
  EXPECT_EQ(back.devices[0].blob, blob);
  EXPECT_EQ(back.devices[0].name, "Qor Raum-Controller");
  EXPECT_EQ(back.programs[0].commObjects[2].function, "Dimmen");
  EXPECT_EQ(back.busDevices[0].address, kDemoPhysicalAddress);
  EXPECT_EQ(back.busDevices[0].userMemory, db.busDevices[0].userMemory);
  EXPECT_EQ(back.ets.workFiles, db.ets.workFiles);
  EXPECT_FALSE(back.ets.workFiles.empty());
  // The file holds readable UTF-8 for the project's German texts.
  EXPECT_NE(platform::readWholeFile(path).find("Büro 1"), std::string::npos);
}

TEST(ProjectFileTest, MissingDeviceObjectsAreAddedForEveryProgramObject) {
  ProjectDatabase db = demoProject();
  db.devices[0].objects.clear();
  const ProjectDatabase back = ProjectDatabase::fromJson(db.toJson());
  EXPECT_EQ(back.devices[0].objects.size(), back.programs[0].commObjects.size());
  EXPECT_EQ(back.devices[0].objects[3].number, back.programs[0].commObjects[3].number);
}

TEST(ProjectFileTest, FlawedFilesAreRefusedWithTheirReason) {
  auto changed = [](const std::function<void(ProjectDatabase&)>& change) {
    ProjectDatabase db = demoProject();
    change(db);
    return db.toJson();
  };
  auto edited = [](const std::string& from, const std::string& to) {
    std::string s = demoProject().toJson();
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const std::int32_t firstObject = demoProject().devices[0].objects.at(0).id;
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"{", "not JSON"},
      {"[]", "not an object"},
      {edited("qor-ets2sim-project", "other"), "format"},
      {edited("\"version\": 1", "\"version\": 2"), "version"},
      {changed([](ProjectDatabase& db) { db.lines[0].areaId = 9; }), "unknown area"},
      {changed([](ProjectDatabase& db) { db.areas[0].number = 16; }), "area 1 has a number beyond 15"},
      {changed([](ProjectDatabase& db) { db.lines[0].number = -1; }), "line 2 has a number beyond 15"},
      {changed([](ProjectDatabase& db) { db.middleGroups[0].id = 1001; }), "used twice"},
      {changed([](ProjectDatabase& db) { db.subGroups[1].number = 256; }), "beyond 255"},
      {changed([](ProjectDatabase& db) { db.devices[0].number = 300; }), "out of range"},
      {changed([](ProjectDatabase& db) {
         db.links.push_back({1, 1003, 4711, 0});
       }),
       "unknown device object"},
      {changed([](ProjectDatabase& db) { db.ets.workFiles["../escape.s19"] = "S9030000FC"; }), "plain file name"},
      {edited("\"workFiles\": {", "\"workFiles\": [], \"x\": {"), "workFiles is not an object"},
      {edited("\"address\": \"1.1.3\"", "\"address\": \"1.1\""), "physical address"},
      {edited("\"address\": \"1.1.3\"", "\"address\": \"16.1.3\""), "physical address"},
      {edited("\"line\": 2", "\"line\": \"2\""), "whole number"},
      {edited("\"bcuMemory\": {}", "\"bcuMemory\": {\"FFFF\": \"0102\"}"), "leaves the memory"},
      {edited("\"bcuMemory\": {}", "\"bcuMemory\": {\"0100\": \"123\"}"), "odd number"},
      // What ETS2 could never hold: one object linked to one group address twice, a device's memory beyond 16
      // bits, a device whose memory holds another own address than the one the line knows it by.
      {changed([](ProjectDatabase& db) {
         const std::int32_t object = db.devices[0].objects[0].id;
         db.links.push_back({5, 1003, object, 1});
         db.links.push_back({6, 1004, object, 0});
         db.links.push_back({7, 1003, object, 0});
       }),
       "links 5 and 7 both link device object " + std::to_string(firstObject) + " to sub group 1003"},
      {edited("\"userMemory\": {}", "\"userMemory\": {\"FFFF\": \"00112233\"}"),
       "bus[0].userMemory.FFFF leaves the memory (0x0000-0xFFFF)"},
      {edited("\"userMemory\": {}", "\"userMemory\": {\"8000\": \"" + std::string(2 * 70000, 'A') + "\"}"),
       "bus[0].userMemory.8000 leaves the memory (0x0000-0xFFFF)"},
      {edited("\"userMemory\": {}", "\"userMemory\": {\"10000\": \"00\"}"),
       "bus[0].userMemory.10000 leaves the memory (0x0000-0xFFFF)"},
      {edited("\"bcuMemory\": {}", "\"bcuMemory\": {\"0117\": \"1104\"}"),
       "the bus device at 1.1.3 holds 1.1.4 as its own address (BCU memory 0x117-0x118)"},
      {edited("\"bcuMemory\": {}", "\"bcuMemory\": {\"0100\": \"" + std::string(2 * 0x18, 'F') + "03\"}"),
       "the bus device at 1.1.3 holds 15.15.3 as its own address"},
      // A key given twice in one object, wherever it stands: the reader would keep one value without a word.
      {edited("\"format\": ", "\"format\": \"other\", \"format\": "), "project file: .format is given twice"},
      {edited("\"line\": 2", "\"line\": 2, \"line\": 3"), "project file: .devices[0].line is given twice"},
      {edited("\"bcuMemory\": {}", "\"bcuMemory\": {\"0100\": \"01\", \"0100\": \"02\"}"),
       "project file: .bus[0].bcuMemory.0100 is given twice"},
      // Names that lead out of the base folder, numbers beyond any field, NUL in names.
      {changed([](ProjectDatabase& db) { db.ets.moduleName = "../../x"; }), "module name \"../../x\""},
      {changed([](ProjectDatabase& db) { db.ets.moduleName = ".."; }), "not a plain file name"},
      {changed([](ProjectDatabase& db) { db.ets.libraryDir = "lib/../../x"; }), "\"lib/../../x\" leaves the base"},
      {changed([](ProjectDatabase& db) { db.ets.workDir = "/etc"; }), "\"/etc\" leaves the base folder"},
      {edited("\"line\": 2", "\"line\": 18446744073709551615"), "line is out of range"},
      {edited("\"line\": 2", "\"line\": 9223372036854775808"), "line is out of range"},
      {changed([](ProjectDatabase& db) { db.areas[0].name = std::string("Bereich\0X", 9); }), "holds a NUL"},
      {changed([](ProjectDatabase& db) { db.ets.moduleName = std::string("244\0ID", 6); }), "holds a NUL"},
  };
  for (const auto& c : cases) {
    try {
      ProjectDatabase::fromJson(c.text);
      ADD_FAILURE() << "accepted: " << c.reason;
    } catch (const Exception& e) {
      EXPECT_NE(e.Message.find(c.reason), std::string::npos) << e.Message;
    }
  }
}

// A text that is no JSON is named by where a person finds the fault in an editor, never by the JSON library's
// own words: the line and the column, counted in letters.
TEST(ProjectFileTest, TextThatIsNoJsonIsNamedByLineAndColumn) {
  const struct {
    std::string text;
    const char* said;
  } cases[] = {
      {"", "line 1, column 1"},
      {"{", "line 1, column 2"},
      {"{bad", "line 1, column 2"},
      {"{\n  \"areas\": [],\n  x\n}", "line 3, column 3"},
      {"{\r\n  \"areas\": []\r\n  ,,\r\n}", "line 3, column 4"},
      {"{\"B\xC3\xBCro\": tru}", "line 1, column 13"},
  };
  for (const auto& c : cases) {
    try {
      ProjectDatabase::fromJson(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, std::string("project file: not JSON at ") + c.said) << c.text;
    }
  }
}

TEST(ProjectFileTest, FileThatCannotBeWrittenOrReadIsReported) {
  test::TempDir dir;
  const std::string file = dir.path() + "/project.json";
  platform::writeFileAtomically(file, "old");
  // A file in place of the folder: the save fails and the file stays as it was.
  EXPECT_THROW(demoProject().save(file + "/project.json"), Exception);
  EXPECT_EQ(platform::readWholeFile(file), "old");
  try {
    ProjectDatabase::load(dir.path() + "/missing.json");
    ADD_FAILURE() << "a missing file loaded";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("missing.json"), std::string::npos);
  }
  try {
    ProjectDatabase::load(file);
    ADD_FAILURE() << "a file that is no project loaded";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message.find("project.json: project file: not JSON"), std::string::npos) << e.Message;
  }
}

}  // namespace
}  // namespace ets2sim
