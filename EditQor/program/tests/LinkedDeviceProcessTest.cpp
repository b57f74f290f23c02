// A device at the tables' limits (a 7704: 112 group addresses, 200
// associations, several addresses on each object, two internal addresses)
// carried through ETS2's export and import by the real qoredit under the
// stand-in's driver: every block of its large BLOB and of its many links goes
// over the socket as ETS2's messages carry it. ETS2 imports the exported device
// into the project with its links, the program fills the new device's BLOB
// from the export, and the new device then holds what the old one held.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "DemoProject7704.h"
#include "Ets2TestSupport.h"
#include "LinkedDevice.h"
#include "ProgramStandIn.h"
#include "ProgramStart.h"
#include "StandInFixture.h"
#include "TDeviceInstanzQor.h"

namespace {

using namespace std::chrono_literals;
using ets2sim::CommandOutcome;
using ets2sim::kDemoDeviceId;
using etsbridge::test::kPatienceMs;
using namespace qoredit::test;

// The program's import of a device at the limits reads ETS2's whole group
// address tree and every link of the device, some 11000 requests: 10 s in the
// sanitizer build, 40 s on a sixth of one core. A program that has not answered
// within this is reported so; one that ends is noticed at once.
constexpr auto kLargeDevicePatience = 5min;
constexpr std::int64_t kLargeDevicePatienceMs = std::chrono::milliseconds(kLargeDevicePatience).count();

// The demo project whose device is a 7704 linked to the tables' limits, made by the program's core in this process.
std::optional<ets2sim::ProjectDatabase> projectAtTheLimits() {
  ets2sim::ProjectDatabase project = ets2sim::test::demoProject7704();
  const std::vector<std::uint16_t> addresses = addGroupAddresses(project, TDeviceInstanz::kMaxGroupAddresses - 2);
  ProgramStandIn core;
  if (!core.start(std::move(project))) {
    ADD_FAILURE() << "the program's core did not find the stand-in";
    return std::nullopt;
  }
  auto created = core.send({"create", std::to_string(kDemoDeviceId)}, kLargeDevicePatienceMs);
  const bool answered = etsbridge::test::pumpUntil(
      [&] { return created.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  if (!answered || created.get().result != 1 || !core.devices->SetDevice(kDemoDeviceId, false)) {
    ADD_FAILURE() << "the device is not created";
    return std::nullopt;
  }
  linkToTheLimits(dynamic_cast<TDeviceInstanzQor&>(*core.devices->AktDevInst), addresses);
  return core.standIn->server().snapshot();
}

// How ETS2's wait for a command ended, as a failed check tells it.
std::string ending(CommandOutcome::Status status) {
  switch (status) {
    case CommandOutcome::Status::Returned:
      return "answered";
    case CommandOutcome::Status::Exported:
      return "exported";
    case CommandOutcome::Status::NotDelivered:
      return "not delivered";
    case CommandOutcome::Status::NoAnswer:
      return "no answer within " + std::to_string(kLargeDevicePatience.count()) + " min";
    case CommandOutcome::Status::Delivered:
      return "delivered and owed nothing";
    case CommandOutcome::Status::EndedWithoutAnswer:
      return "the program ended without answering";
    case CommandOutcome::Status::Refused:
      return "refused by ETS2";
  }
  return "?";
}

class LinkedDeviceProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Linking the device takes long; the project is made once for every test of the file.
    static const std::optional<ets2sim::ProjectDatabase> made = projectAtTheLimits();
    ASSERT_TRUE(made.has_value());
    ASSERT_FALSE(HasFailure());
    program = dir.path() + "/qoredit";
    std::filesystem::copy_file(QOREDIT_PATH, program);
    ets2sim::StandInOptions options;
    options.baseDir = dir.path();
    standIn = std::make_unique<ets2sim::Ets2StandIn>(*made, options);
    pid = ets2sim::startProgram({program, "244_ID", standIn->socketPath(), boxesFile()});
    ASSERT_TRUE(standIn->waitForProgram(kPatienceMs)) << boxes();
  }
  void TearDown() override {
    if (pid) {
      ::kill(*pid, SIGKILL);
      ets2sim::waitForProgram(*pid);
    }
  }
  std::string boxesFile() const { return dir.path() + "/boxes.txt"; }
  std::string boxes() const {
    std::string text;
    platform::tryReadWholeFile(boxesFile(), text);
    return text;
  }
  // ETS2's command over the socket, waited for as long as a device at the limits needs.
  CommandOutcome command(const std::vector<std::string>& words) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, etsbridge::test::answerPatienceMs(kLargeDevicePatienceMs));
  }
  std::string blob(std::int32_t deviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      const auto* d = db.device(deviceId);
      return d ? d->blob : std::string();
    });
  }
  StoredLinks stored(std::int32_t deviceId) { return storedLinks(blob(deviceId)); }
  EtsLinks ets(std::int32_t deviceId) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) { return etsLinks(db, deviceId); });
  }

  ets2sim::test::TempDir dir;
  std::string program;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::optional<pid_t> pid;
};

TEST_F(LinkedDeviceProcessTest, DeviceAtTheTablesLimitsGoesThroughEtsExportAndImport) {
  const StoredLinks storedBefore = stored(kDemoDeviceId);
  const EtsLinks etsBefore = ets(kDemoDeviceId);
  ASSERT_EQ(disagreements(storedBefore, etsBefore), std::vector<std::string>{});
  // The tables are full: every association the device can hold, on the project's addresses and its own.
  std::size_t associations = 0;
  for (const auto& [number, object] : storedBefore) associations += object.links.size();
  ASSERT_EQ(associations, static_cast<std::size_t>(TDeviceInstanz::kMaxConnections));

  const CommandOutcome exported = command({"export", std::to_string(kDemoDeviceId)});
  ASSERT_EQ(ending(exported.status), "exported") << boxes();
  ASSERT_EQ(exported.files.size(), 1u) << boxes();
  const std::string kept = dir.path() + "/ets/1.qvp";
  ASSERT_TRUE(std::filesystem::is_regular_file(kept)) << "ETS2 keeps the export in its work folder";

  // ETS2 imported the device into the project with its links; the program fills its BLOB.
  const std::int32_t imported = standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(kDemoDeviceId, true); });
  ASSERT_EQ(blob(imported), "");
  const CommandOutcome answer = command({"import", std::to_string(imported)});
  EXPECT_EQ(ending(answer.status), "answered") << boxes();
  EXPECT_EQ(answer.result, 1) << boxes();

  EXPECT_EQ(stored(imported), storedBefore);
  EXPECT_EQ(ets(imported), etsBefore);
  EXPECT_EQ(stored(kDemoDeviceId), storedBefore);
  EXPECT_EQ(ets(kDemoDeviceId), etsBefore);
  EXPECT_EQ(boxes(), "") << "the program says nothing";
}

}  // namespace
