#include "ProgramStep.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>

#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "ProgramStart.h"

namespace qordemo {

namespace {

constexpr std::int64_t kPatienceMs = 10000;

bool fail(const char* what) {
  std::fprintf(stderr, "qordemo: qoredit: %s\n", what);
  return false;
}

}  // namespace

bool programStep(const std::string& outDir) {
  namespace fs = std::filesystem;
  const std::string folder = outDir + "/program";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The program keeps its settings and auto-save copies beside itself: a copy of it runs in the output folder.
  const std::string program = folder + "/qoredit";
  fs::copy_file(ets2sim::qorEditBesideMe(), program);
  ets2sim::StandInOptions options;
  options.baseDir = folder;
  auto standIn = ets2sim::startDemoStandIn(options);
  const pid_t pid = ets2sim::startProgram({program, "244_ID", standIn->socketPath()});
  auto command = [&](const std::vector<std::string>& words) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, kPatienceMs);
  };
  auto finish = [&](bool ok) {
    if (!standIn->stopProgram()) ::kill(pid, SIGKILL);
    ets2sim::waitForProgram(pid);
    return ok;
  };
  if (!standIn->waitForProgram(kPatienceMs)) return finish(fail("did not connect"));
  const std::string id = std::to_string(ets2sim::kDemoDeviceId);
  if (command({"create", id}).result != 1) return finish(fail("create failed"));

  // Edit: the answer comes when the editor ends; the desktop's close request ends it with save.
  const auto mark = standIn->requestCodes().size();
  auto edit = std::async(std::launch::async, [&] { return command({"params", id}); });
  for (int i = 0; i < 500; ++i) {
    const auto codes = standIn->requestCodes();
    if (std::find(codes.begin() + static_cast<long>(mark), codes.end(), FKT_CoSetDeviceParameterValueLong) !=
        codes.end())
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGTERM);
  if (edit.get().result != 1) return finish(fail("the editor did not close with save"));

  const auto exported = command({"export", id});
  if (exported.status != ets2sim::CommandOutcome::Status::Exported || exported.files.size() != 1)
    return finish(fail("export failed"));
  // ETS2 imports the project elsewhere: a new device with the old one's parameters, the file in its work folder.
  const std::int32_t newId = standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
  fs::create_directories(folder + "/ets");
  fs::copy_file(exported.files[0], folder + "/ets/" + id + ".qvp", fs::copy_options::overwrite_existing);
  if (command({"import", std::to_string(newId)}).result != 1) return finish(fail("import failed"));
  const std::size_t bytes = standIn->server().withProject(
      [&](ets2sim::ProjectDatabase& db) { return db.device(newId) ? db.device(newId)->blob.size() : 0; });
  std::printf(
      "qoredit under the stand-in: created device %s, edited and closed with save, exported %s, imported "
      "as device %d (%zu BLOB bytes)\n",
      id.c_str(), exported.files[0].c_str(), newId, bytes);
  return finish(true);
}

}  // namespace qordemo
