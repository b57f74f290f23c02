// A project file's cost follows its size, whatever its shape: lists and
// objects deeper than any project are refused, and so are more values held at
// once than any project needs; the elements of the project's lists are read
// one by one, so that a project of many records is read whole; many keys and
// many records are found without a search through them all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "AtomicFile.h"
#include "DemoProject.h"
#include "Exception.h"
#include "ProjectDatabase.h"
#include "SaidInAChild.h"
#include "StandInFixture.h"

namespace ets2sim {
namespace {

const std::string kHead = R"({"format": "qor-ets2sim-project", "version": 1, )";
// Far more than any case takes, on a loaded machine and in the sanitizers' build too.
constexpr std::chrono::seconds kPatience{30};

// n times the text, joined by commas.
std::string repeated(const std::string& text, std::size_t n) {
  std::string out;
  out.reserve(n * (text.size() + 1));
  for (std::size_t i = 0; i < n; ++i) {
    if (i) out += ',';
    out += text;
  }
  return out;
}

std::string nestedLists(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string nestedObjects(std::size_t depth) {
  std::string out;
  for (std::size_t i = 0; i < depth; ++i) out += R"({"a":)";
  out += "0";
  return out + std::string(depth, '}');
}

// What the read of the text comes to: "read: " and the areas read, or "refused: " and why. It runs in a process of
// its own, so that a read that costs without bound is ended after the patience and said as such.
std::string readWithin(const std::string& text, std::chrono::seconds patience) {
  return platform::test::saidInAChild(
      [&text] {
        try {
          return "read: " + std::to_string(ProjectDatabase::fromJson(text).areas.size());
        } catch (const Exception& e) {
          return "refused: " + e.Message;
        }
      },
      patience);
}

// The demo project with the text put in before its last member.
std::string demoWith(const std::string& members) {
  std::string text = demoProject().toJson();
  const std::size_t last = text.rfind('}');
  return text.substr(0, last) + ", " + members + text.substr(last);
}

TEST(ProjectFileShapeTest, HostileShapesAreReadOrRefusedByWhatTheyAre) {
  // The values a head of format and version with one member "x" holds besides x's elements.
  constexpr std::size_t kBesidesX = 4;
  std::string areas;
  constexpr std::size_t kManyAreas = kProjectMostValuesHeld + 1000;
  for (std::size_t i = 1; i <= kManyAreas; ++i)
    areas += std::string(i > 1 ? "," : "") + R"({"id":)" + std::to_string(i) + R"(,"number":)" +
             std::to_string(i % 16) + "}";
  std::string keys;
  for (std::size_t i = 0; i < 200000; ++i) keys += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":0";
  const struct {
    const char* what;
    std::string text;
    const char* refusal;  // its end; nullptr: read
  } cases[] = {
      {"lists as deep as a project's deepest may be", kHead + R"("x": )" + nestedLists(kProjectMostNesting - 1) + "}",
       nullptr},
      {"lists one deeper", kHead + R"("x": )" + nestedLists(kProjectMostNesting) + "}",
       "project file: .x[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0] lies deeper than the 16 lists and objects a "
       "project has at most"},
      {"lists a million deep", kHead + R"("x": )" + nestedLists(1000000) + "}",
       "lies deeper than the 16 lists and objects a project has at most"},
      {"objects a million deep", kHead + R"("x": )" + nestedObjects(1000000) + "}",
       "lies deeper than the 16 lists and objects a project has at most"},
      {"deep in a device", kHead + R"("devices": [{"id": 9, "x": )" + nestedLists(100) + "}]}",
       "project file: .devices[0].x[0][0][0][0][0][0][0][0][0][0][0][0][0] lies deeper than the 16 lists and "
       "objects a project has at most"},
      {"as many empty objects as may be held",
       kHead + R"("x": [)" + repeated("{}", kProjectMostValuesHeld - kBesidesX) + "]}", nullptr},
      {"one more", kHead + R"("x": [)" + repeated("{}", kProjectMostValuesHeld - kBesidesX + 1) + "]}",
       "project file: .x[262140] is one value more than the 262144 a project holds at once, in one element of its "
       "lists or outside them"},
      {"400000 empty objects", kHead + R"("x": [)" + repeated("{}", 400000) + "]}",
       "is one value more than the 262144 a project holds at once, in one element of its lists or outside them"},
      {"400000 empty lists in a device",
       kHead + R"("devices": [{"id": 9, "line": 2, "program": 1, "x": [)" + repeated("[]", 400000) + "]}]}",
       "project file: .devices[0].x[262135] is one value more than the 262144 a project holds at once, in one "
       "element of its lists or outside them"},
      {"400000 empty objects as links", kHead + R"("links": [)" + repeated("{}", 400000) + "]}",
       "project file: .links[0].id is missing"},
      {"200000 keys in one object", kHead + R"("x": {)" + keys + "}}", nullptr},
      {"a key given twice among them", kHead + R"("x": {)" + keys + R"(, "k199999": 1}})",
       "project file: .x.k199999 is given twice"},
      {"more areas than values may be held", kHead + R"("areas": [)" + areas + "]}", nullptr},
      {"one line of 4 MB", demoWith(R"("x": ")" + std::string(4 << 20, 'A') + "\""), nullptr},
      {"a list at the top", "[" + repeated("{}", 400000) + "]", "project file: the top level is not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string said = readWithin(c.text, kPatience);
    if (c.what == std::string("more areas than values may be held")) {
      EXPECT_EQ(said, "read: " + std::to_string(kManyAreas));
    } else if (c.refusal == nullptr) {
      EXPECT_TRUE(said.starts_with("read: ")) << said;
    } else {
      EXPECT_TRUE(said.starts_with("refused: ") && said.ends_with(c.refusal)) << said;
    }
  }
}

// A project of many records that refer to each other is read whole and as
// written: all group addresses a project may have, each linked to one device
// object.
TEST(ProjectFileShapeTest, ManyRecordsThatReferToEachOtherAreReadWhole) {
  ProjectDatabase db = demoProject();
  const std::int32_t object = db.devices.at(0).objects.at(0).id;
  db.links.clear();
  db.subGroups.clear();
  db.middleGroups.clear();
  db.mainGroups.clear();
  std::int32_t id = 100000;
  for (std::int32_t main = 0; main < 16; ++main) {
    db.mainGroups.push_back({++id, main, "H"});
    const std::int32_t mainId = id;
    for (std::int32_t middle = 0; middle < 8; ++middle) {
      db.middleGroups.push_back({++id, mainId, middle, "M"});
      const std::int32_t middleId = id;
      for (std::int32_t sub = 0; sub < 256; ++sub) {
        db.subGroups.push_back({++id, middleId, sub, "U", -1});
        db.links.push_back({static_cast<std::int32_t>(db.links.size() + 1), id, object, 0});
      }
    }
  }
  const ProjectDatabase back = ProjectDatabase::fromJson(db.toJson());
  EXPECT_EQ(back.subGroups.size(), 16u * 8 * 256);
  EXPECT_EQ(back.links.size(), 16u * 8 * 256);
  EXPECT_EQ(back.toJson(), db.toJson());
}

// A memory that runs out while a project file is read names the file: here
// the process may take less than the file's bytes.
TEST(ProjectFileShapeTest, AMemoryThatRunsOutNamesTheFile) {
  if (platform::test::kAddressSanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any bound leaves";
  test::TempDir dir;
  const std::string file = dir.path() + "/projekt.json";
  constexpr std::size_t kSize = 200u << 20;
  {
    // A file of that many bytes that costs no disk: its read still takes them in memory.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
    ::close(fd);
  }
  const std::string said = platform::test::saidInAChild(
      [&file] {
        if (!platform::test::limitAddressSpace(kSize / 2)) return std::string("no limit");
        ProjectDatabase::load(file);
        return std::string("read");
      },
      kPatience);
  EXPECT_EQ(said, "failed: project file " + file + " cannot be read: there is not enough memory");
}

}  // namespace
}  // namespace ets2sim
