// The demo: the Qor tool's road on the ETS2 stand-in. It starts the stand-in
// with its built-in demo project in this process, connects to it as the
// program does and reads what ETS2 knows of the demo device; builds the
// device's configuration model, stores its records as record text in
// <out>/records.txt, reads the file back and prints the record lines; links
// communication objects to group addresses in ETS2, compiles the device into
// its x19 image <out>/Qor.x19 and prints it; reads the device back over the
// bus and reconstructs it (ReadBackStep.cpp).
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
#include "Cp1252.h"
#include "DemoProject.h"
#include "E_DatenManager.h"
#include "Ets2StandIn.h"
#include "MessageQueue.h"
#include "QorCompiler.h"
#include "QorDevice.h"
#include "ReadBackStep.h"
#include "RecordTypes.h"
#include "TDatenManager.h"
#include "TEts2Cdi_Extended1.h"
#include "TEtsDeviceParam.h"

namespace {

constexpr std::int64_t kPatienceMs = 10000;
// Grid tags of the rows the demo edits.
constexpr int kSchaltenLedTag = 8;         // a switching key's status LED
constexpr int kSperrenTag = 1;             // a lock behaviour's "Taste sperren"
constexpr int kAlleTastenSperrenTag = 19;  // the device root's "Alle Tasten sperren"

std::string utf8(const AnsiString& text) { return platform::cp1252ToUtf8(text); }

void heading(const char* title) { std::printf("\n== %s ==\n", title); }

// Runs this thread's messages until ready() holds or the patience runs out.
bool pumpUntil(const std::function<bool()>& ready) {
  auto& queue = platform::MessageQueue::current();
  platform::SteadyClock clock;
  platform::ClockScope scope(clock);
  const auto deadline = clock.nowMs() + kPatienceMs;
  for (;;) {
    queue.processMessages();
    if (ready()) return true;
    if (clock.nowMs() >= deadline) return false;
    queue.waitForWork(clock.nowMs() + 50);
  }
}

// ETS2 as the program sees it: its information and the demo device's parameters.
bool showEts2(TEts2Cdi& link) {
  heading("ETS2 stand-in");
  tagETSINFO info;
  if (!link.GetEtsInfo(info)) {
    std::fprintf(stderr, "qordemo: ETS2 gives no information\n");
    return false;
  }
  std::printf("ETS2 version %d, module %s, work folder %s\n", info.EtsVersion, utf8(info.ModulName).c_str(),
              utf8(info.EtsWorkDir).c_str());
  TEtsDeviceParam params(&link, ets2sim::kDemoDeviceId);
  const struct {
    short order;
    const char* what;
  } kShown[] = {{60, "device type number"}, {61, "number of keys"}, {62, "key arrangement"}};
  std::printf("device %d at %d.%d.%d:", ets2sim::kDemoDeviceId, ets2sim::kDemoPhysicalAddress >> 12,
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

// The demo device as an installer would set it up: four keys (switching with
// its status LED on an object of its own and lockable, dimming, blinds,
// presence), all keys lockable, and the controller heating and cooling, on a
// host that plays the device instance.
bool buildModel(qortest::QorDevice& device) {
  heading("Device model");
  const int kinds[] = {T_DB_EnumFunktionsContainer::fkSchalten, T_DB_EnumFunktionsContainer::fkDimmen,
                       T_DB_EnumFunktionsContainer::fkJalousie, T_DB_EnumFunktionsContainer::fkPraesenzTaste};
  for (int position = 1; position <= 4; ++position) device.addKey(position, kinds[position - 1]);
  qortest::QorKey& schalter = *device.keys[0];
  const bool ok =
      qortest::GridView(*schalter.taste).choose(kSchaltenLedTag, T_DB_EnumQorFunktionBasis::slLedStatusobjekt) &&
      qortest::GridView(*schalter.sperrverhalten).choose(kSperrenTag, 1) &&
      qortest::GridView(*device.root).choose(kAlleTastenSperrenTag, 1) &&
      qortest::GridView(*device.regler).choose(0, T_DB_EnumQorRegler::baHeizenKuehlen);
  if (!ok) return false;
  std::printf("%s: %zu keys", utf8(device.root->GetName(false)).c_str(), device.keys.size());
  for (const auto& key : device.keys) {
    std::printf(", %s %s%s", utf8(key->taste->GetName(false)).c_str(),
                utf8(key->taste->GetFunktion() ? key->taste->GetFunktion()->GetName(false) : AnsiString("-")).c_str(),
                key->led ? " with LED" : "");
  }
  std::printf("; %s\n", utf8(device.regler->GetName(false)).c_str());
  return true;
}

// Links objects of the demo device to group addresses, as an installer does
// in ETS2: key 1 switches the office light and its LED shows the light's
// state; the controller takes its base set-point and sends the room temperature.
bool linkGroupAddresses(TEts2Cdi& link, TEtsDeviceParam& params) {
  std::vector<DAL_DEVICE_OBJECT> objects;
  if (!params.ReadDeviceObjects(objects)) return false;
  const struct {
    std::int16_t object;
    std::int32_t subGroup;
  } kLinks[] = {{0, 1003}, {32, 1004}, {65, 1012}, {66, 1013}};
  for (const auto& l : kLinks) {
    const auto found = std::find_if(objects.begin(), objects.end(),
                                    [&](const DAL_DEVICE_OBJECT& o) { return o.snObjectNumber == l.object; });
    if (found == objects.end() ||
        link.CoLinkObjectToSubGroup(found->lDeviceObjectId, l.subGroup, 1, false, true, true) != 1) {
      std::fprintf(stderr, "qordemo: object %d could not be linked\n", l.object);
      return false;
    }
  }
  return true;
}

// Compiles the device as the download command does and keeps the image.
bool compile(TEts2Cdi& link, qortest::QorDevice& device, const std::string& outDir, TMemoryStream& image) {
  heading("Compiled image");
  TEtsDeviceParam params(&link, ets2sim::kDemoDeviceId);
  if (!linkGroupAddresses(link, params)) return false;
  TDatenManager<TDatenStruktur> records;
  device.copyRecords(records);
  std::map<long, unsigned short> associations;
  void* meter = link.CoMeterDlgOpen(nullptr, 2);
  const bool ok = _QorCompiler(&link, static_cast<int>(reinterpret_cast<std::intptr_t>(meter)), ets2sim::kDemoDeviceId,
                               ets2sim::kDemoPhysicalAddress, &records, &params, &image, &associations, 0) == 1;
  if (!ok) {
    std::fprintf(stderr, "qordemo: the device did not compile\n");
    return false;
  }
  const std::string path = outDir + "/Qor.x19";
  platform::writeFileAtomically(path, image.str());
  std::printf("%s: %zu bytes\n%s", path.c_str(), image.str().size(), image.str().c_str());
  return true;
}

bool storeAndReadBack(mivobase::TestHost& host, const std::string& outDir) {
  heading("Configuration records");
  TDatenManager<TDatenStruktur> records;
  host.store().copyTo(records);
  TMemoryStream text;
  records.SaveToStream(&text, nullptr, nullptr);
  const std::string path = outDir + "/records.txt";
  text.SaveToFile(path);

  TMemoryStream file;
  file.LoadFromFile(path);
  TDatenManager<TDatenStruktur> back(&file);
  std::printf("%s: %d records\n", path.c_str(), back.Count());
  for (const auto& [key, record] : back.Records()) {
    std::printf("%3d  %s\n", key, utf8(record.GetDatensatz("")).c_str());
  }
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

  qortest::QorDevice device;
  if (!buildModel(device)) {
    std::fprintf(stderr, "qordemo: the device model could not be set up\n");
    return 1;
  }
  if (!storeAndReadBack(device.host, outDir)) return 1;
  TMemoryStream image;
  if (!compile(link, device, outDir, image)) return 1;
  TEtsDeviceParam params(&link, ets2sim::kDemoDeviceId);
  return qordemo::readBackAndReconstruct(link, *standIn, params, image, device.root->GetAnzahlTasten(), outDir) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: qordemo <output folder>\n");
    return 2;
  }
  try {
    return run(argv[1]);
  } catch (const E_DatenManager& e) {
    std::fprintf(stderr, "qordemo: record text does not read: %s\n", utf8(e.Text).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qordemo: %s\n", utf8(e.what()).c_str());
  }
  return 1;
}
