#include "ProgramStep.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <string>

#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "FileNames.h"
#include "ProgramCopy.h"
#include "ProgramStart.h"
#include "PumpUntil.h"

namespace qordemo {

namespace {

// Returns false so that a failing step can report and pass on its result in one expression.
bool fail(const std::string& what) {
  std::fprintf(stderr, "qordemo: qoredit: %s\n", what.c_str());
  return false;
}

std::string waited() { return "within " + std::to_string(kPatienceMs / 1000) + " s"; }

// What ETS2 got back for a command, in words.
std::string said(const ets2sim::CommandOutcome& outcome) {
  switch (outcome.status) {
    case ets2sim::CommandOutcome::Status::Returned:
      return "answered " + std::to_string(outcome.result);
    case ets2sim::CommandOutcome::Status::Exported:
      return "answered with " + std::to_string(outcome.files.size()) + " files";
    case ets2sim::CommandOutcome::Status::NotDelivered:
      return "not taken (the program went away)";
    case ets2sim::CommandOutcome::Status::Delivered:
      return "taken (the program does not answer it)";
    case ets2sim::CommandOutcome::Status::EndedWithoutAnswer:
      return "taken, but the program went before it answered";
    case ets2sim::CommandOutcome::Status::Refused:
      return "refused by ETS2 (" + outcome.refusal + ")";
    case ets2sim::CommandOutcome::Status::NoAnswer:
      break;
  }
  return "no answer " + waited();
}

}  // namespace

bool programStep(const std::string& outDir) {
  namespace fs = std::filesystem;
  const std::string folder = outDir + "/program";
  const std::string program = copyProgramWithItsFiles(folder).string();
  ets2sim::StandInOptions options;
  options.baseDir = folder;
  auto standIn = ets2sim::startDemoStandIn(options);
  const pid_t pid = ets2sim::startProgram({program, "244_ID", standIn->socketPath()});
  // The words are parsed against a fresh snapshot each time, so the import can name a device that
  // was added to the project after the start.
  auto command = [&](const std::vector<std::string>& words) {
    const auto c = ets2sim::parseDriverCommand(words, standIn->server().snapshot());
    return standIn->runCommand(c.code, c.block, kPatienceMs);
  };
  // A program that does not stop when asked is killed, as the wait for its process might otherwise
  // not end.
  auto finish = [&](bool ok) {
    if (!standIn->stopProgram()) ::kill(pid, SIGKILL);
    ets2sim::waitForProgram(pid);
    return ok;
  };
  if (!standIn->waitForProgram(kPatienceMs)) return finish(fail("did not connect to the stand-in " + waited()));
  const std::string id = std::to_string(ets2sim::kDemoDeviceId);
  if (const auto created = command({"create", id}); created.result != 1)
    return finish(fail("create: " + said(created)));

  // Edit: the editor is open once it has given ETS2 the device's id; the answer comes when it ends, and the
  // desktop's close request ends it with save.
  const auto mark = standIn->requestCodes().size();
  // The command blocks until the editor ends, hence the second thread. The mark was taken before
  // it started, so requests from the create step are not mistaken for the editor opening.
  auto edit = std::async(std::launch::async, [&] { return command({"params", id}); });
  if (!standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs)) {
    finish(false);
    edit.get();
    return fail("the editor did not open the device " + waited() + " (its id never went to ETS2)");
  }
  ::kill(pid, SIGTERM);
  if (const auto closed = edit.get(); closed.status != ets2sim::CommandOutcome::Status::Returned || closed.result != 1)
    return finish(fail("the editor did not close with save: the edit was " + said(closed)));

  const auto exported = command({"export", id});
  if (exported.status != ets2sim::CommandOutcome::Status::Exported || exported.files.size() != 1)
    return finish(fail("export: " + said(exported)));
  // ETS2 imports the project elsewhere: a new device with the old one's parameters, the file in its work folder.
  const std::int32_t newId = standIn->server().withProject(
      [](ets2sim::ProjectDatabase& db) { return db.duplicateDevice(ets2sim::kDemoDeviceId); });
  fs::create_directories(folder + "/ets");
  // The file carries the old device's id in its name although the import is run for the new one,
  // as in a project copied by ETS2.
  fs::copy_file(platform::systemPath(exported.files[0]), folder + "/ets/" + id + ".qvp",
                fs::copy_options::overwrite_existing);
  if (const auto imported = command({"import", std::to_string(newId)}); imported.result != 1)
    return finish(fail("import: " + said(imported)));
  // The size is read inside the callback, so no pointer into the project is kept. A missing device
  // counts as 0 bytes, and the number is only printed.
  const std::size_t bytes = standIn->server().withProject(
      [&](ets2sim::ProjectDatabase& db) { return db.device(newId) ? db.device(newId)->blob.size() : 0; });
  std::printf(
      "qoredit under the stand-in: created device %s, edited and closed with save, exported %s, imported "
      "as device %d (%zu BLOB bytes)\n",
      id.c_str(), exported.files[0].c_str(), newId, bytes);
  return finish(true);
}

}  // namespace qordemo
