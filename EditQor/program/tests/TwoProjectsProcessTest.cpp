// Two ETS2 projects work at once on one program folder, each through a
// qoredit of its own started from there, and both hold device 1, on a bus
// device of the physical address 1.1.3. Their exports and their read-outs
// never share a file: each ETS2 finds its own device's data by the name the
// export was answered with, or that the read-out is named by, whichever of
// the two programs writes first or whether their writes overlap.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "ProgramStart.h"
#include "SimBus.h"
#include "StandInFixture.h"
#include "TCdiHexData.h"
#include "TDeviceInstanz.h"
#include "TMemoryStream.h"

namespace {

using ets2sim::CommandOutcome;
using ets2sim::test::TempDir;
using etsbridge::test::kPatienceMs;

// One ETS2 with its project and its folders, and the program it started.
struct Ets2OfProject {
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::optional<pid_t> pid;

  CommandOutcome command(const std::vector<std::string>& words) const {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs());
  }
  // The device's records in the BLOB ETS2 holds.
  std::vector<std::string> records() const {
    return recordsOf(standIn->server().withProject(
        [](ets2sim::ProjectDatabase& db) { return db.device(ets2sim::kDemoDeviceId)->blob; }));
  }
  // The user memory of its bus device.
  std::string userMemory() const {
    const auto bytes = standIn->server().withBus(
        [](ets2sim::SimBus& bus) { return bus.device(ets2sim::kDemoPhysicalAddress)->userBytes(0x8000, 0x400); });
    return std::string(bytes.begin(), bytes.end());
  }

  // The records of the text's "DB" section, each without its handle and its
  // chain's next handle (which a save numbers anew), in one order.
  static std::vector<std::string> recordsOf(const std::string& text) {
    TMemoryStream source, section;
    source.assign(text);
    TDeviceInstanz::ParseData(source, section, "DB");
    std::vector<std::string> records;
    std::stringstream lines(section.str());
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> fields;
      std::stringstream in(line);
      for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
      if (fields.size() < 6) continue;
      std::string record;
      for (std::size_t f = 0; f < fields.size(); ++f)
        if (f != 0 && f != 5) record += fields[f] + ",";
      records.push_back(record);
    }
    std::sort(records.begin(), records.end());
    return records;
  }
};

// The user memory a read-out image holds, read as the reconstruction reads it.
std::string userSoftware(const std::string& image) {
  TMemoryStream stream;
  stream.assign(image);
  TCdiHexData data(0x8000, 0x83FF, 0, 0xFF, 0);
  if (!data.Read(&stream, "UserSoftware")) return {};
  return std::string(reinterpret_cast<const char*>(data.Data()), data.Size());
}

class TwoProjectsProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string program = dir.path() + "/qoredit";
    std::filesystem::copy_file(QOREDIT_PATH, program);
    const struct {
      std::int32_t id;
      const char* name;
    } projects[] = {{1, "Demo-Projekt"}, {2, "Projekt-B"}};
    for (std::size_t i = 0; i < ets.size(); ++i) {
      auto project = ets2sim::demoProject();
      project.projectId = projects[i].id;
      project.projectName = projects[i].name;
      ets2sim::StandInOptions options;
      options.baseDir = dir.path() + "/ets2-" + std::to_string(projects[i].id);
      std::filesystem::create_directories(options.baseDir);
      ets[i].standIn = std::make_unique<ets2sim::Ets2StandIn>(std::move(project), options);
      ets[i].pid = ets2sim::startProgram({program, "244_ID", ets[i].standIn->socketPath()});
    }
    for (std::size_t i = 0; i < ets.size(); ++i) {
      Ets2OfProject& e = ets[i];
      ASSERT_TRUE(e.standIn->waitForProgram(kPatienceMs));
      ASSERT_EQ(e.command({"create", "1"}).result, 1);
      // The second project's device links an object: the two devices' records differ.
      if (i == 1) {
        ASSERT_EQ(e.command({"link", "1", "81", "1003"}).result, 1);
      }
      // Its application downloaded, and a byte of its own in its memory.
      ASSERT_EQ(e.command({"download", "1"}).result, 1);
      e.standIn->server().withBus([&](ets2sim::SimBus& bus) {
        bus.device(ets2sim::kDemoPhysicalAddress)->writeUser(0x83FF, static_cast<std::uint8_t>(0xA0 + i));
        return 0;
      });
    }
    ASSERT_FALSE(ets[0].records().empty());
    ASSERT_NE(ets[0].records(), ets[1].records());
    ASSERT_NE(ets[0].userMemory(), ets[1].userMemory());
  }
  void TearDown() override {
    for (auto& e : ets) {
      if (!e.pid) continue;
      e.standIn->stopProgram();
      ::kill(*e.pid, SIGKILL);
      ets2sim::waitForProgram(*e.pid);
    }
  }
  // The command to both ETS2 at the same time; their answers.
  std::array<CommandOutcome, 2> atOnce(const std::vector<std::string>& words) {
    auto first = std::async(std::launch::async, [&] { return ets[0].command(words); });
    const CommandOutcome second = ets[1].command(words);
    return {first.get(), second};
  }

  TempDir dir;
  std::array<Ets2OfProject, 2> ets;
};

TEST_F(TwoProjectsProcessTest, ExportsAndReadOutsOfTheSameDeviceGoToFilesOfTheirOwn) {
  const std::string data = dir.path() + "/Qor/";
  const struct {
    const char* road;
    std::vector<std::string> words;
    std::array<const char*, 2> files;  // below the data folder, for the first and the second project
    // Where the ETS2 takes its file from: the export's answer, or the file named as the read-out is.
    std::function<std::string(const CommandOutcome&, const std::string& named)> taken;
    // The file holds the own device's data.
    std::function<bool(const std::string& content, const Ets2OfProject&)> own;
  } roads[] = {
      {"export",
       {"export", "1"},
       {"AutoSave/1_1_Demo-Projekt.qvp", "AutoSave/1_2_Projekt-B.qvp"},
       [](const CommandOutcome& answer, const std::string&) {
         EXPECT_EQ(answer.status, CommandOutcome::Status::Exported);
         return answer.files.size() == 1 ? std::string(answer.files[0]) : std::string();
       },
       [](const std::string& content, const Ets2OfProject& e) {
         return Ets2OfProject::recordsOf(content) == e.records();
       }},
      {"read-out for ETS2 into one folder",
       {"reconstruct", "1", "0", data + "Reconstruction/Geraet.x19"},
       {"Reconstruction/1103_1_Demo-Projekt.x19", "Reconstruction/1103_2_Projekt-B.x19"},
       [](const CommandOutcome& answer, const std::string& named) {
         EXPECT_EQ(answer.status, CommandOutcome::Status::Returned);
         EXPECT_EQ(answer.result, 1);
         return named;
       },
       [](const std::string& content, const Ets2OfProject& e) { return userSoftware(content) == e.userMemory(); }},
  };
  for (const auto& road : roads) {
    const auto answers = atOnce(road.words);
    for (std::size_t i = 0; i < ets.size(); ++i) {
      SCOPED_TRACE(std::string(road.road) + ", project " + std::to_string(i + 1));
      const std::string file = road.taken(answers[i], data + road.files[i]);
      EXPECT_EQ(file, data + road.files[i]);
      std::string content;
      EXPECT_TRUE(platform::tryReadWholeFile(file, content)) << file;
      EXPECT_TRUE(road.own(content, ets[i])) << "not the own device's data";
    }
  }
  // The read-out's communication text beside it is each project's own too.
  for (const char* key : {"1_Demo-Projekt", "2_Projekt-B"})
    EXPECT_TRUE(std::filesystem::exists(data + "Reconstruction/ItRecoCommunicationData_1103_" + key + ".txt")) << key;
}

}  // namespace
