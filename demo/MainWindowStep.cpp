#include "MainWindowStep.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "AtomicFile.h"
#include "CommandDriver.h"
#include "DemoProject.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "ProgramCopy.h"
#include "ProgramStart.h"
#include "PumpUntil.h"

extern char** environ;

namespace demo {
namespace {

using qordemo::kPatienceMs;

// Runs a program and waits for it; its exit status, -1 when it did not run.
int runAndWait(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

bool mainWindowStep(const std::string& outDir) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("Main window: no display here, no screenshot (demo/run starts a virtual one when Xvfb is installed)\n");
    return true;
  }
  const std::filesystem::path bin = std::filesystem::path(ets2sim::qorEditBesideMe()).parent_path();
  const std::filesystem::path grabber = bin / "qorscreenshot";
  if (!std::filesystem::exists(grabber)) {
    std::printf("Main window: built without the windows, no screenshot\n");
    return true;
  }
  // The program runs from a folder of its own under out/: its settings,
  // auto-save copies and the device picture beside it stay there.
  const std::filesystem::path folder = std::filesystem::path(outDir) / "gui";
  const std::filesystem::path program = qordemo::copyProgramWithItsFiles(folder);
  platform::writeFileAtomically((folder / "qoredit.ini").string(),
                                "[Window]\nMainTop=0\nMainLeft=0\nMainHeight=560\nMainWidth=760\nMainState=2\n"
                                "PreviewPosTop=16\nPreviewPosLeft=16\n"
                                "VerwTop=10\nVerwLeft=190\nVerwHeight=688\nVerwWidth=810\nTreeWidth=290\n");

  ets2sim::StandInOptions options;
  options.baseDir = (folder / "ets2").string();
  auto standIn = ets2sim::startDemoStandIn(options);
  const pid_t pid = ets2sim::startProgram({program.string(), "244_ID", standIn->socketPath()});
  if (!standIn->waitForProgram(kPatienceMs)) {
    std::fprintf(stderr, "qordemo: qoredit did not connect to the stand-in within %lld s\n",
                 static_cast<long long>(kPatienceMs / 1000));
    standIn->stopProgram();
    ets2sim::waitForProgram(pid);
    return false;
  }
  std::ostringstream answers;
  ets2sim::CommandDriver driver(*standIn, answers, kPatienceMs);
  if (!driver.run({"create", std::to_string(ets2sim::kDemoDeviceId)})) {
    std::fprintf(stderr, "qordemo: the device was not created: %s\n", answers.str().c_str());
    standIn->stopProgram();
    ets2sim::waitForProgram(pid);
    return false;
  }
  // The edit is answered only when the editor ends: it waits on a thread of its own.
  const auto mark = standIn->requestCodes().size();
  std::ostringstream editAnswer;
  std::thread edit([&] {
    ets2sim::CommandDriver editDriver(*standIn, editAnswer, kPatienceMs);
    editDriver.run({"params", std::to_string(ets2sim::kDemoDeviceId)});
  });
  // The editor is open once it has given ETS2 the device's id; the grabber then waits for its windows to show.
  const bool opened = standIn->waitForRequest(FKT_CoSetDeviceParameterValueLong, mark, kPatienceMs);
  const std::string shot = (std::filesystem::path(outDir) / "MainWindow.png").string();
  const int grabbed = opened ? runAndWait({grabber.string(), shot, std::to_string(kPatienceMs / 1000)}) : -1;
  // ETS2 stops the program; the editor's answer is then no longer awaited.
  standIn->stopProgram();
  edit.join();
  const auto status = ets2sim::waitForProgram(pid);
  if (!opened) {
    std::fprintf(stderr, "qordemo: qoredit did not open the device for editing within %lld s\n",
                 static_cast<long long>(kPatienceMs / 1000));
    return false;
  }
  if (grabbed != 0) {
    std::fprintf(stderr, "qordemo: no screenshot of the main window\n");
    return false;
  }
  std::printf(
      "Main window: qoredit edits device %d on display %s with its menus, status bar, device picture and "
      "configuration window; "
      "screenshot %s; qoredit ended with %d\n",
      ets2sim::kDemoDeviceId, display, shot.c_str(), status.value_or(-1));
  return true;
}

}  // namespace demo
