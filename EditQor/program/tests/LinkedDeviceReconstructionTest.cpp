// A linked device carried through download, read-out and reconstruction, on
// ETS2's road (`reconstruct 1 0`, then `reconstruct 1 2`) and on the menu's
// ("Rekonstruktion" > "Gerät rekonstruieren..."): the download's tables hold
// ETS2's links, and after the reconstruction ETS2 holds the same links with
// the same sending ones and the BLOB's records hold them too. The demo's
// links (several objects, one with two group addresses), and a device at the
// tables' limits in both variants: 112 group addresses, 200 associations,
// several addresses on one object, and two internal group addresses of the
// device beside the project's 110.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "BlobLinks.h"
#include "DemoProject.h"
#include "DemoProject7704.h"
#include "DeviceLinks.h"
#include "ErrorBox.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "LinkedDevice.h"
#include "ProgramFixture.h"
#include "SimBus.h"
#include "TDeviceInstanzQor.h"

namespace {

using ets2sim::kDemoDeviceId;
using ets2sim::test::ObjectLink;

enum class Road { Ets2, Menu };

void PrintTo(Road road, std::ostream* out) { *out << (road == Road::Ets2 ? "ETS2's road" : "the menu's road"); }

struct LinkedDevice {
  const char* name;
  bool v7704;
  bool atLimits;  // else the demo's links
};

void PrintTo(const LinkedDevice& d, std::ostream* out) { *out << d.name; }

const LinkedDevice kDevices[] = {
    {"DemoLinks", false, false},
    {"AtTheLimits7700", false, true},
    {"AtTheLimits7704", true, true},
};

// The project's group addresses the device at the limits takes: 2/0/1 to 2/0/110.
constexpr int kProjectAddresses = 110;
constexpr int kProjectConnections = 198;
constexpr std::uint16_t kIntern1 = 0x8001, kIntern2 = 0x8002;

class LinkedDeviceReconstructionTest : public ProgramFixture,
                                       public ::testing::WithParamInterface<std::tuple<LinkedDevice, Road>> {
 protected:
  void SetUp() override {
    ets2sim::ProjectDatabase project = v7704() ? ets2sim::test::demoProject7704() : ets2sim::demoProject();
    if (linked().atLimits) addresses = qoredit::test::addGroupAddresses(project, kProjectAddresses);
    start(std::move(project));
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
    ASSERT_TRUE(devices->CreateDevice(record));
    ASSERT_TRUE(qoredit::test::configureAsTheDemo(device()));
    ASSERT_EQ(dynamic_cast<TDeviceInstanzQor&>(device()).Is7704(), v7704());
  }
  const LinkedDevice& linked() const { return std::get<0>(GetParam()); }
  bool v7704() const { return linked().v7704; }
  Road road() const { return std::get<1>(GetParam()); }
  TDeviceInstanzQor& device() { return dynamic_cast<TDeviceInstanzQor&>(*devices->AktDevInst); }
  std::vector<ObjectLink> etsLinks() {
    return standIn->server().withProject(
        [](ets2sim::ProjectDatabase& db) { return ets2sim::test::etsLinks(db, kDemoDeviceId); });
  }
  std::vector<ObjectLink> memoryLinks() {
    return standIn->server().withBus([&](ets2sim::SimBus& bus) {
      return ets2sim::test::memoryLinks(*bus.device(ets2sim::kDemoPhysicalAddress), v7704());
    });
  }
  // The device's objects of one bit that ETS2 has in use.
  std::vector<int> oneBitObjectsInUse() {
    return standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
      std::vector<int> numbers;
      const auto& d = *db.device(kDemoDeviceId);
      for (const auto& o : d.objects)
        if (db.inUse(d, o) && o.typeCode == 0) numbers.push_back(o.number);
      std::sort(numbers.begin(), numbers.end());
      return numbers;
    });
  }
  std::int32_t subGroupOf(std::uint16_t address) {
    return standIn->server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (const auto& g : db.subGroups)
        if (db.groupAddress(g.id) == address) return g.id;
      return 0;
    });
  }

  std::vector<std::uint16_t> addresses;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
};

TEST_P(LinkedDeviceReconstructionTest, Ets2AndTheBlobHoldTheSameLinksAfter) {
  // The links made in ETS2, and read into the device as its open reads them.
  std::vector<ObjectLink> links = qoredit::test::demoLinks();
  if (linked().atLimits) {
    const std::vector<int> objects = oneBitObjectsInUse();
    ASSERT_GE(objects.size(), 2u);
    links = qoredit::test::linksAtLimits(objects, addresses, kProjectConnections);
    ASSERT_EQ(links.size(), static_cast<std::size_t>(kProjectConnections));
  }
  ASSERT_TRUE(standIn->server().withProject(
      [&](ets2sim::ProjectDatabase& db) { return ets2sim::test::linkInProject(db, kDemoDeviceId, links); }));
  ASSERT_TRUE(device().UpdateObjectAssociations());
  ASSERT_TRUE(device().WriteBlob());
  const std::vector<ObjectLink> etsBefore = etsLinks();
  ASSERT_EQ(etsBefore, links);
  const std::vector<ObjectLink> blobBefore = qoredit::test::blobObjectLinks(blob());
  ASSERT_EQ(blobBefore, links);

  ASSERT_EQ(download(), 1);
  // The download's tables hold ETS2's links.
  EXPECT_EQ(memoryLinks(), etsBefore);
  std::vector<ObjectLink> held = blobBefore;
  if (linked().atLimits) {
    // Beside them the device keeps two internal group addresses of its own: 112 addresses, 200 associations.
    std::vector<ObjectLink> memory = memoryLinks();
    const int first = memory.front().object, last = memory.back().object;
    memory.push_back({first, kIntern1, false});
    memory.push_back({last, kIntern2, false});
    standIn->server().withBus([&](ets2sim::SimBus& bus) {
      ets2sim::test::writeLinks(*bus.device(ets2sim::kDemoPhysicalAddress), v7704(), memory);
      return 0;
    });
    held = memory;
    std::stable_sort(held.begin(), held.end(), [](const ObjectLink& a, const ObjectLink& b) {
      return std::make_tuple(a.object, (a.address & 0x8000) != 0) <
             std::make_tuple(b.object, (b.address & 0x8000) != 0);
    });
  }

  const std::size_t boxes = prompt.count();
  if (road() == Road::Ets2) {
    const std::string folder = dir.path() + "/reco";
    ASSERT_EQ(readOut(folder + "/Geraet.x19", v7704() ? ets2sim::test::kDemoTypeNumber7704 : 5153), 1);
    EXPECT_EQ(command({"reconstruct", "1", "2", folder + "/1103_1_Demo-Projekt.x19"}).result, 1);
  } else {
    ASSERT_NO_FATAL_FAILURE(reconstructThroughTheMenu());
    ASSERT_TRUE(device().WriteBlob());
    ASSERT_GT(prompt.count(), boxes);
    EXPECT_EQ(prompt.requests().back().text, "Das Ger\xE4t wurde erfolgreich rekonstruiert.");
  }
  EXPECT_EQ(errors.count(), 0u);
  for (std::size_t i = boxes; i < prompt.count(); ++i)
    EXPECT_EQ(prompt.requests()[i].text.find("Verbindung"), std::string::npos) << prompt.requests()[i].text;

  EXPECT_EQ(etsLinks(), etsBefore);
  std::vector<ObjectLink> inBlob;
  for (const qoredit::test::BlobLink& l : qoredit::test::blobLinks(blob())) {
    inBlob.push_back(l.link);
    if (!(l.link.address & 0x8000)) {
      EXPECT_EQ(l.subGroupId, subGroupOf(l.link.address)) << "the record's sub group of " << l.link;
    }
  }
  EXPECT_EQ(inBlob, held);
}

INSTANTIATE_TEST_SUITE_P(Devices, LinkedDeviceReconstructionTest,
                         ::testing::Combine(::testing::ValuesIn(kDevices), ::testing::Values(Road::Ets2, Road::Menu)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == Road::Ets2 ? "_Ets2" : "_Menu");
                         });

}  // namespace
