// ETS2's link and unlink commands on a configured device whose objects share
// their numbers with objects it does not use (key 2 dims: its object 1 is the
// dimming function's, not the switching one's): the user's link reaches the
// object ETS2 shows, the program's model and BLOB follow, and the next
// download writes it; the unlink takes it away again. A link ETS2 refuses is
// made nowhere and the program is not told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BlobLinks.h"
#include "DemoProject.h"
#include "DeviceLinks.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "LinkedDevice.h"
#include "ProgramFixture.h"
#include "SimBus.h"
#include "TDeviceInstanzQor.h"

namespace {

using ets2sim::kDemoDeviceId;
using ets2sim::test::ObjectLink;

constexpr std::uint16_t k001 = 0x0001;
constexpr std::int32_t kSubGroup001 = 1003, kSubGroup101 = 1012;

class LinkCommandOnAConfiguredDeviceTest : public ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    auto record = etsext::emptyRecord<DAL_DEVICE>();
    ASSERT_EQ(main->Cdi()->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &record), DAL_OK);
    ASSERT_TRUE(devices->CreateDevice(record));
    auto& device = dynamic_cast<TDeviceInstanzQor&>(*devices->AktDevInst);
    ASSERT_TRUE(qoredit::test::configureAsTheDemo(device));
    ASSERT_TRUE(device.WriteBlob());
    // ETS2 has several objects of number 1; the device uses one of them, and not the first.
    ASSERT_TRUE(standIn->server().withProject([](ets2sim::ProjectDatabase& db) {
      const ets2sim::Device& d = *db.device(kDemoDeviceId);
      std::vector<bool> used;
      for (const ets2sim::DeviceObject& o : d.objects)
        if (o.number == 1) used.push_back(db.inUse(d, o));
      return used.size() > 1 && !used.front() && std::count(used.begin(), used.end(), true) == 1;
    }));
    ASSERT_EQ(download(), 1);
  }
  // Object 1's links as ETS2, the BLOB and the device's memory hold them.
  static std::vector<ObjectLink> ofObject1(const std::vector<ObjectLink>& links) {
    std::vector<ObjectLink> out;
    std::copy_if(links.begin(), links.end(), std::back_inserter(out),
                 [](const ObjectLink& l) { return l.object == 1; });
    return out;
  }
  std::vector<ObjectLink> inEts() {
    return ofObject1(standIn->server().withProject(
        [](ets2sim::ProjectDatabase& db) { return ets2sim::test::etsLinks(db, kDemoDeviceId); }));
  }
  std::vector<ObjectLink> inBlob() { return ofObject1(qoredit::test::blobObjectLinks(blob())); }
  std::vector<ObjectLink> inMemory() {
    return ofObject1(standIn->server().withBus([](ets2sim::SimBus& bus) {
      return ets2sim::test::memoryLinks(*bus.device(ets2sim::kDemoPhysicalAddress), false);
    }));
  }
};

TEST_F(LinkCommandOnAConfiguredDeviceTest, LinkAndUnlinkReachTheObjectTheDeviceUsesAndTheNextDownload) {
  EXPECT_EQ(command({"link", "1", "1", std::to_string(kSubGroup001)}).result, 1);
  const std::vector<ObjectLink> linked = {{1, k001, true}};
  EXPECT_EQ(inEts(), linked);
  EXPECT_EQ(inBlob(), linked);
  ASSERT_EQ(download(), 1);
  EXPECT_EQ(inMemory(), linked);

  EXPECT_EQ(command({"unlink", "1", "1", std::to_string(kSubGroup001)}).result, 1);
  EXPECT_EQ(inEts(), std::vector<ObjectLink>{});
  EXPECT_EQ(inBlob(), std::vector<ObjectLink>{});
  ASSERT_EQ(download(), 1);
  EXPECT_EQ(inMemory(), std::vector<ObjectLink>{});
}

// 1/0/1 carries two bytes, object 1 one bit.
TEST_F(LinkCommandOnAConfiguredDeviceTest, ALinkEts2RefusesIsMadeNowhere) {
  const std::string before = blob();
  const auto requests = standIn->requestCodes().size();
  const ets2sim::CommandOutcome outcome = command({"link", "1", "1", std::to_string(kSubGroup101)});
  EXPECT_EQ(outcome.status, ets2sim::CommandOutcome::Status::Refused);
  EXPECT_EQ(outcome.refusal, "the group address 1/0/1 has another data type than object 1 of device 1");
  EXPECT_EQ(standIn->requestCodes().size(), requests) << "the program was not told";
  EXPECT_EQ(inEts(), std::vector<ObjectLink>{});
  EXPECT_EQ(blob(), before);
  ASSERT_EQ(download(), 1);
  EXPECT_EQ(inMemory(), std::vector<ObjectLink>{});
}

}  // namespace
