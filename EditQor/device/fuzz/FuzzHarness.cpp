#include "FuzzHarness.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BlobSections.h"
#include "Clock.h"
#include "DemoProject.h"
#include "DeviceRecords.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "Ets2StandIn.h"
#include "EtsRecordConventions.h"
#include "HeadlessMainWindow.h"
#include "MessageQueue.h"
#include "Prompt.h"
#include "TDeviceInstanzQor.h"
#include "TEts2Cdi_Extended1.h"
#include "VersionText.h"

namespace qoredit::fuzz {
namespace {

void check(bool condition, const char* what) {
  if (!condition) throw std::logic_error(what);
}

// Answers every box at once.
class SilentPrompt : public platform::IUserPrompt {
 public:
  platform::Answer ask(const platform::PromptRequest&) override { return platform::Answer::Ok; }
};
class SilentErrorBox : public platform::IErrorBox {
 public:
  void show(const platform::ErrorDetail&) override {}
};

// The device of the run: its variant is asked of ETS2 once and kept, as its
// type number is. The model asks for the variant at every load, and for a
// 7700 the device asks ETS2 anew each time, a walk of all the device's
// parameters in ETS2 over the link: nineteen twentieths of an input's time
// went to that, for the same answer every time.
class FuzzDevice : public TDeviceInstanzQor {
 public:
  using TDeviceInstanzQor::TDeviceInstanzQor;
  mivobase::CheckResult IsQorVersion7704(TDataBasis* sender) override {
    if (!variant_) variant_ = TDeviceInstanzQor::IsQorVersion7704(sender);
    return *variant_;
  }

 private:
  std::optional<mivobase::CheckResult> variant_;
};

// One stand-in, one link and one device instance for the whole run: the
// device's variant and type number are read once, so a load asks ETS2 nothing.
struct World {
  World() {
    platform::setCurrentPrompt(&prompt);
    platform::setCurrentErrorBox(&errors);
    standIn = ets2sim::startDemoStandIn();
    link = std::make_unique<TEts2Cdi_Extended1>("244_ID", false, standIn->linkOptions());
    auto& queue = platform::MessageQueue::current();
    platform::SteadyClock clock;
    const auto deadline = clock.nowMs() + 10000;
    while (link->GethWndServer() == 0 && clock.nowMs() < deadline) {
      queue.processMessages();
      queue.waitForWork(clock.nowMs() + 10);
    }
    check(link->GethWndServer() != 0, "the stand-in did not answer");
    auto d = etsext::emptyRecord<DAL_DEVICE>();
    link->DalGetDeviceData(DAL_BYID, ets2sim::kDemoDeviceId, -1, -1, -1, -1, &d);
    device = std::make_unique<FuzzDevice>(main, link.get(), d);
    check(device->CreateNewDevice(), "the new device was not made");
    TMemoryStream made;
    device->CopyStrukturDatenToDB(nullptr, &made);
    known = made.str();
  }
  SilentPrompt prompt;
  SilentErrorBox errors;
  HeadlessMainWindow main;
  std::unique_ptr<ets2sim::Ets2StandIn> standIn;
  std::unique_ptr<TEts2Cdi_Extended1> link;
  std::unique_ptr<TDeviceInstanzQor> device;
  // The BLOB text of a new device.
  AnsiString known;
};

World& world() {
  static World w;
  return w;
}

void checkSections(std::string_view text) {
  for (const char* name : {"Version", "DB", "CompData", "GlobalParam"}) {
    const auto span = findSection(text, name);
    AnsiString content;
    check(parseSection(text, name, content) == span.has_value(), "parse and find disagree");
    if (!span) continue;
    check(span->start <= text.size() && span->end <= text.size(), "content outside the text");
    check(content == text.substr(span->start, span->length()), "content is not the text between the tags");
    AnsiString same(text);
    if (replaceSection(same, name, content)) check(same == text, "replacing content by itself changed the text");
  }
  AnsiString marked(text);
  addGlobalParamSection(marked);
  check(marked.compare(0, text.size(), text) == 0, "the marker changed the text before it");
  check(findSection(marked, "GlobalParam").has_value(), "the marker is not found");
}

}  // namespace

Outcome runBlob(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  checkSections(text);
  parseVersion(AnsiString(text.substr(0, 300)));

  World& w = world();
  TDeviceInstanzQor& device = *w.device;
  // A known model first, so that a refusal can be seen to keep it.
  device.GetDatenStream().assign(w.known);
  check(device.InitData(), "the new device did not load");
  const auto before = device.RecordLines();

  device.GetDatenStream().assign(text);
  if (!device.InitData()) {
    check(device.RecordLines() == before, "a refused load changed the model");
    return Outcome::Refused;
  }
  // A model without its root (an empty text gives one) is written nowhere: there is no saved text to load.
  if (device.GetDevice() == nullptr) return Outcome::Loaded;
  const auto lines = device.RecordLines();
  // What a load takes forms one tree under the device, as a save needs it.
  TDatenManager<TDatenStruktur> records;
  device.CopyStrukturDatenToDB(&records, nullptr);
  check(deviceRecordsFault(records).empty(), "a loaded model holds a record out of its place");
  TMemoryStream saved;
  device.CopyStrukturDatenToDB(nullptr, &saved);
  device.GetDatenStream().assign(saved.view());
  check(device.InitData(), "the saved text did not load again");
  check(device.RecordLines() == lines, "the saved text loaded other records");
  return Outcome::Loaded;
}

}  // namespace qoredit::fuzz
