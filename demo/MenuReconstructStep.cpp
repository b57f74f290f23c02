#include "MenuReconstructStep.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "Cp1252.h"
#include "DemoLinks.h"
#include "DemoProject.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "EtsRecordConventions.h"
#include "MainActions.h"
#include "MessageQueue.h"
#include "OpenDevices.h"
#include "Prompt.h"
#include "PumpUntil.h"
#include "TDM.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TFormMain.h"
#include "TTimer.h"

namespace qordemo {
namespace {

using qordemo::kPatienceMs;
using qordemo::pumpUntil;

// Line breaks inside a box's text become spaces, so that each box prints as one line.
std::string utf8(const AnsiString& text) {
  std::string line = platform::cp1252ToUtf8(text);
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

// The menu's action as the user chooses it; every box it shows is answered
// with its first button and printed. True when it ended in the success box.
bool chooseReconstruct(TDM& dm, const char* when) {
  // The scopes put the scripted prompt and the recording error box in place until this function
  // returns. Both collect what the action shows, which is printed and judged afterwards.
  platform::ScriptedPrompt prompt;
  platform::PromptScope promptScope(prompt);
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope(errors);
  {
    // The read-out's waits take no real time here.
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    dm.FindAction("AReconstructDevice")->Execute();
  }
  std::printf("\"Rekonstruktion\" > \"Gerät rekonstruieren...\" %s:\n", when);
  for (const auto& r : prompt.requests())
    std::printf("  box \"%s\": %s\n", utf8(r.caption).c_str(), utf8(r.text).c_str());
  for (const auto& e : errors.shown())
    std::printf("  error box \"%s\": %s | %s\n", utf8(e.programId).c_str(), utf8(e.caption).c_str(),
                utf8(e.text).c_str());
  const auto asked = prompt.requests();
  // Success needs no error box at all and this exact text in the last box. The text is compared in
  // its Windows-1252 form, where \xE4 is the a umlaut; the UTF-8 conversion serves the printing
  // alone.
  return errors.count() == 0 && !asked.empty() && asked.back().text == "Das Ger\xE4t wurde erfolgreich rekonstruiert.";
}

}  // namespace

bool menuReconstructStep(const std::string& outDir) {
  std::printf("\n== Read-back and reconstruction through the program's menu ==\n");
  const std::string folder = outDir + "/menu";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  platform::SteadyClock clock;
  TTimerList timers{clock};
  TDM dm{timers, folder + "/qoredit"};
  ets2sim::StandInOptions options;
  options.baseDir = folder;
  auto standIn = ets2sim::startDemoStandIn(options);
  auto main = std::make_unique<TFormMain>(dm, timers, "244_ID", standIn->linkOptions());
  auto devices = std::make_unique<OpenDevices>(*main, dm);
  main->SetRoads(devices.get());
  auto actions = std::make_unique<qoredit::MainActions>(*main, dm, *devices);
  // Declared after the objects it refers to, this runs first on every return. The actions go
  // before the devices they were built on, and the main form lets go of the devices before they
  // are destroyed. Plain reverse destruction would free the devices while the form still pointed
  // to them. The reset pointers are then null, so their own destructors do nothing.
  struct Teardown {
    std::unique_ptr<qoredit::MainActions>& actions;
    std::unique_ptr<OpenDevices>& devices;
    TFormMain& main;
    ~Teardown() {
      actions.reset();
      main.SetRoads(nullptr);
      devices.reset();
    }
  } teardown{actions, devices, *main};
  if (!pumpUntil([&] { return main->Cdi()->GethWndServer() != 0; }) || !standIn->waitForProgram(kPatienceMs)) {
    std::fprintf(stderr, "qordemo: the program's core did not find the stand-in\n");
    return false;
  }
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (main->Cdi()->DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &record) != DAL_OK ||
      !devices->CreateDevice(record) || !devices->OpenMivoVisible(ets2sim::kDemoDeviceId)) {
    std::fprintf(stderr, "qordemo: the program did not open the demo device for editing\n");
    return false;
  }
  std::printf("qoredit's core edits device %d of a fresh stand-in (not downloaded)\n", ets2sim::kDemoDeviceId);
  // The objects the fresh device has in use, linked as an installer links them:
  // "Betriebsbereit" (81) sends on 0/0/1, "Szene" (80) on 0/0/2.
  if (!linkInEts2(*main->Cdi(), ets2sim::kDemoDeviceId, {{81, 1003, true}, {80, 1004, true}}) ||
      !devices->AktDevInst->UpdateObjectAssociations()) {
    std::fprintf(stderr, "qordemo: the device's objects were not linked in ETS2\n");
    return false;
  }
  // Taken after the model has updated its associations, so both views include the new links. Those
  // two links read "80: 0/0/2 (sending); 81: 0/0/1 (sending)", by number and not in the order they
  // were made.
  const std::vector<std::string> etsBefore = etsLinkLines(*standIn, ets2sim::kDemoDeviceId);
  const std::vector<std::string> deviceBefore = deviceLinkLines(*devices->AktDevInst);
  std::printf("linked in ETS2, by object: %s\n", joined(etsBefore).c_str());
  // Here a true result is the failure: without a downloaded application the action must not end in
  // the success box.
  if (chooseReconstruct(dm, "before the download")) {
    std::fprintf(stderr, "qordemo: a device without application was reconstructed\n");
    return false;
  }
  DownloadCommand download;
  download.deviceId = ets2sim::kDemoDeviceId;
  download.physicalAddress = ets2sim::kDemoPhysicalAddress;
  {
    // The manual clock covers the download alone; the next menu run sets up its own.
    platform::ManualClock waits;
    platform::ClockScope scope(waits);
    if (devices->Download(download) != 1) {
      std::fprintf(stderr, "qordemo: ETS2's download command failed\n");
      return false;
    }
  }
  std::printf("ETS2's download command: the device took its application\n");
  if (!chooseReconstruct(dm, "after the download")) {
    std::fprintf(stderr, "qordemo: the downloaded device was not reconstructed through the menu\n");
    return false;
  }
  const std::vector<std::string> etsAfter = etsLinkLines(*standIn, ets2sim::kDemoDeviceId);
  const std::vector<std::string> deviceAfter = deviceLinkLines(*devices->AktDevInst);
  // Each view is compared with its own earlier state. A difference is printed as NO but does not
  // make the step fail.
  std::printf("links after the reconstruction, in ETS2: %s; in the device: %s; the same as before: %s\n",
              joined(etsAfter).c_str(), joined(deviceAfter).c_str(),
              etsAfter == etsBefore && deviceAfter == deviceBefore ? "yes" : "NO");
  return true;
}

}  // namespace qordemo
