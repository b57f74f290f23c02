// The demo: the Qor tool's road on the ETS2 stand-in. It starts the stand-in
// with its built-in demo project in this process, connects to it as the
// program does and reads what ETS2 knows of the demo device; opens the device
// through the device instance, configures it, saves its BLOB to ETS2 and opens
// it again from there; stores its records as record text in
// <out>/records.txt and reads the file back; links communication objects to
// group addresses in ETS2, compiles the device into its x19 image
// <out>/Qor.x19, downloads it to the simulated device and prints the bus
// cost; reads the device back over the bus and reconstructs it, also through
// the program's menu. One line per step; whole files stay in <out>.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Clock.h"
#include "ConfigWindowStep.h"
#include "Cp1252.h"
#include "DemoDownload.h"
#include "DemoLinks.h"
#include "DemoProject.h"
#include "DeviceSteps.h"
#include "E_DatenManager.h"
#include "Ets2StandIn.h"
#include "HeadlessMainWindow.h"
#include "HelpStep.h"
#include "MainWindowStep.h"
#include "MenuReconstructStep.h"
#include "MessageQueue.h"
#include "PrintStep.h"
#include "ProgramStep.h"
#include "PumpUntil.h"
#include "QorCompiler.h"
#include "QtNotes.h"
#include "ReadBackStep.h"
#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TEts2Cdi_Extended1.h"
#include "TEtsDeviceParam.h"
#include "TQorSystem.h"
#include "WindowsStep.h"

namespace {

using qordemo::kPatienceMs;
using qordemo::pumpUntil;

std::string utf8(const AnsiString& text) { return platform::cp1252ToUtf8(text); }

// ETS2 as the program sees it: its information and the demo device's parameters.
bool showEts2(TEts2Cdi& link) {
  tagETSINFO info;
  if (!link.GetEtsInfo(info)) {
    std::fprintf(stderr, "qordemo: ETS2 gives no information\n");
    return false;
  }
  std::printf("ETS2 stand-in: version %d, module %s;", info.EtsVersion, utf8(info.ModulName).c_str());
  TEtsDeviceParam params(&link, ets2sim::kDemoDeviceId);
  const struct {
    short order;
    const char* what;
  } kShown[] = {{60, "device type number"}, {61, "number of keys"}, {62, "key arrangement"}};
  std::printf(" device %d at %d.%d.%d:", ets2sim::kDemoDeviceId, ets2sim::kDemoPhysicalAddress >> 12,
              (ets2sim::kDemoPhysicalAddress >> 8) & 0xF, ets2sim::kDemoPhysicalAddress & 0xFF);
  for (const auto& shown : kShown) {
    long value = 0;
    if (params.GetDeviceParamData(shown.order, value) != 0) {
      std::fprintf(stderr, "\nqordemo: ETS2 has no parameter %d (%s)\n", shown.order, shown.what);
      return false;
    }
    std::printf(" %s %ld,", shown.what, value);
  }
  std::printf(" %ld communication objects\n", params.GetMaxObjectNumber());
  return true;
}

// The demo device's links, as an installer makes them in ETS2: key 1
// switches the office light (sending on 0/0/1) and follows its status
// (0/0/2), which key 1's LED shows; the controller sends its base set-point
// and the room temperature.
const std::vector<qordemo::EtsLink> kDemoLinks = {
    {0, 1003, true}, {0, 1004, false}, {32, 1004, true}, {70, 1012, true}, {71, 1013, true}};

// Links the device's objects in ETS2, which the device reads back as its
// next open does and keeps in its BLOB; then compiles the device as the
// download command does and keeps the image.
bool compile(TEts2Cdi& link, ets2sim::Ets2StandIn& standIn, TDeviceInstanzQor& device, const std::string& outDir,
             TMemoryStream& image) {
  if (!qordemo::linkInEts2(link, ets2sim::kDemoDeviceId, kDemoLinks) || !device.UpdateObjectAssociations() ||
      !device.WriteBlob()) {
    std::fprintf(stderr, "qordemo: the links did not reach the device\n");
    return false;
  }
  std::printf("Group addresses linked in ETS2, by object: %s; the device's BLOB: %s\n",
              qordemo::joined(qordemo::etsLinkLines(standIn, ets2sim::kDemoDeviceId)).c_str(),
              qordemo::joined(qordemo::deviceLinkLines(device)).c_str());
  const bool ok = demo::compileDevice(link, device, image);
  if (!ok) {
    std::fprintf(stderr, "qordemo: the device did not compile\n");
    return false;
  }
  const std::string path = outDir + "/Qor.x19";
  platform::writeFileAtomically(path, image.str());
  std::printf("Compiled image: %s, %zu bytes\n", path.c_str(), image.str().size());
  return true;
}

bool storeAndReadBack(TDeviceInstanzQor& device, const std::string& outDir) {
  TDatenManager<TDatenStruktur> records;
  device.CopyStrukturDatenToDB(&records, nullptr);
  TMemoryStream text;
  records.SaveToStream(&text, nullptr, nullptr);
  const std::string path = outDir + "/records.txt";
  text.SaveToFile(path);

  TMemoryStream file;
  file.LoadFromFile(path);
  TDatenManager<TDatenStruktur> back(&file);
  std::printf("Configuration records: %s, %d records written, %d read back\n", path.c_str(), records.Count(),
              back.Count());
  if (back.Count() != records.Count()) {
    std::fprintf(stderr, "qordemo: %d records written but %d read back\n", records.Count(), back.Count());
    return false;
  }
  return true;
}

int run(const std::string& outDir) {
  ets2sim::StandInOptions options;
  options.baseDir = outDir + "/ets2";
  auto standIn = ets2sim::startDemoStandIn(options);
  TEts2Cdi_Extended1 link("244_ID", false, standIn->linkOptions());
  if (!pumpUntil([&] { return link.GethWndServer() != 0; }) || !standIn->waitForProgram(kPatienceMs)) {
    std::fprintf(stderr, "qordemo: the ETS2 stand-in did not answer\n");
    return 1;
  }
  if (!showEts2(link)) return 1;

  qoredit::HeadlessMainWindow main(outDir + "/");
  auto device = demo::openDevice(link, main, ets2sim::kDemoDeviceId);
  if (!device) {
    std::fprintf(stderr, "qordemo: the demo device did not open\n");
    return 1;
  }
  if (!demo::configureDevice(*device)) {
    std::fprintf(stderr, "qordemo: the device could not be configured\n");
    return 1;
  }
  auto reopened = demo::saveAndReopen(link, main, *device, outDir);
  if (!reopened) {
    std::fprintf(stderr, "qordemo: the device did not save and open again unchanged\n");
    return 1;
  }
  if (!storeAndReadBack(*reopened, outDir)) return 1;
  TMemoryStream image;
  if (!compile(link, *standIn, *reopened, outDir, image)) return 1;
  if (!qordemo::configWindowStep(link, outDir)) return 1;
  if (!qordemo::helpStep(outDir)) return 1;
  if (!qordemo::windowsStep(outDir)) return 1;
  if (!demo::downloadStep(link, *standIn, main, outDir, image)) return 1;
  bool sameUserBytes = false, sameLinks = false;
  if (!qordemo::readBackAndReconstruct(link, *standIn, *reopened, image, reopened->GetQorSystem()->GetAnzahlTasten(),
                                       outDir, sameUserBytes, sameLinks))
    return 1;
  if (!qordemo::menuReconstructStep(outDir)) return 1;
  if (!qordemo::printStep(link, main, outDir)) return 1;
  if (!demo::mainWindowStep(outDir)) return 1;
  if (!qordemo::programStep(outDir)) return 1;
  std::printf("qordemo: 19 steps done; the reconstruction %s and %s; files in %s\n",
              sameUserBytes ? "compiles to the same user bytes" : "differs in user bytes (listed above)",
              sameLinks ? "keeps the links" : "does NOT keep the links (listed above)", outDir.c_str());
  return 0;
}

const char* const kUsage = "usage: qordemo OUTPUT-FOLDER\n";
const char* const kHelp =
    "The demo of the Qor tool on the ETS2 stand-in: it configures, compiles, downloads, reads back,\n"
    "reconstructs and prints the demo device, one line per step, and writes what it makes (records,\n"
    "images, report, screenshots) into OUTPUT-FOLDER, made when missing. demo/run runs it with demo/out;\n"
    "scripts/demo builds it first.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  // An option is said wherever it stands, before the folder or after it.
  const char* option = nullptr;
  for (int i = 1; i < argc && !option; ++i)
    if (argv[i][0] == '-') option = argv[i];
  if (argc != 2 || first.empty() || option) {
    if (option)
      std::fprintf(stderr, "qordemo: unknown option %s\n", option);
    else if (argc > 2)
      std::fprintf(stderr, "qordemo: one output folder only, not also %s\n", argv[2]);
    std::fprintf(stderr, "%s(qordemo --help tells more)\n", kUsage);
    return 2;
  }
  // Its window steps make Qt applications of their own, each with Qt's notes.
  qorforms::quietQtEmptyNotes();
  try {
    return run(argv[1]);
  } catch (const E_DatenManager& e) {
    std::fprintf(stderr, "qordemo: record text does not read: %s\n", utf8(e.Text).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qordemo: %s\n", utf8(e.what()).c_str());
  }
  return 1;
}
