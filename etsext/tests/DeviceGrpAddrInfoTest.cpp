// The group-address and association words of a device, as its tables take them.
#include <list>

#include "DemoProject.h"
#include "StandInFixture.h"
#include "TEtsDeviceGrpAddrInfo.h"
#include "TEtsDeviceParam.h"

namespace etsext {
namespace {

using ets2sim::kDemoDeviceId;

class DeviceGrpAddrInfoTest : public ets2sim::test::StandInLinkTest {
 protected:
  void SetUp() override {
    StandInLinkTest::SetUp();
    params = std::make_unique<TEtsDeviceParam>(link.get(), kDemoDeviceId);
    // Keys 1 and 2 switch (objects 0 and 1), the controller shows its base set-point (object 70).
    for (const short order : {100, 200, 4040}) {
      std::list<tagDAL_OBJECT_INFO> objects;
      ASSERT_EQ(params->SetDeviceParamData(order, 1, objects), 0);
    }
  }
  std::int32_t object(std::int16_t number) {
    return server().withProject([&](ets2sim::ProjectDatabase& db) {
      for (const auto& o : db.devices[0].objects)
        if (o.number == number && db.inUse(db.devices[0], o)) return o.id;
      return 0;
    });
  }
  void linkTo(std::int16_t number, std::int32_t subGroup, std::int16_t send = -1) {
    ASSERT_EQ(link->CoLinkObjectToSubGroup(object(number), subGroup, send, false, true, true), 1);
  }

  std::unique_ptr<TEtsDeviceParam> params;
  std::map<long, unsigned short> associations;
};

TEST_F(DeviceGrpAddrInfoTest, AddressesAscendAndEachObjectsSendingAddressComesFirst) {
  linkTo(1, 1004);     // key 2 to 0/0/2
  linkTo(0, 1004);     // key 1 to 0/0/2 (sending: its first)
  linkTo(0, 1003);     // key 1 to 0/0/1
  linkTo(70, 1012);    // set point to 1/0/1
  linkTo(0, 1003, 1);  // 0/0/1 becomes key 1's sending address (linked again)
  TEtsDeviceGrpAddrInfo info(params.get(), &associations);
  ASSERT_FALSE(info.Read());
  std::list<unsigned short> addresses, entries;
  ASSERT_FALSE(info.GetDataForGrpAddrTabelle(addresses));
  ASSERT_FALSE(info.GetDataForVerbindungsTabelle(entries));
  EXPECT_EQ(addresses, (std::list<unsigned short>{0x0001, 0x0002, 0x0801}));
  // (address position << 8) | object number
  EXPECT_EQ(entries, (std::list<unsigned short>{0x0100, 0x0200, 0x0201, 0x0346}));
}

TEST_F(DeviceGrpAddrInfoTest, AddressesComeFromTheAssociationMapFirst) {
  linkTo(0, 1003);
  associations[1003] = 0x0123;  // what the device instance read before
  TEtsDeviceGrpAddrInfo info(params.get(), &associations);
  ASSERT_FALSE(info.Read());
  std::list<unsigned short> addresses;
  ASSERT_FALSE(info.GetDataForGrpAddrTabelle(addresses));
  EXPECT_EQ(addresses, (std::list<unsigned short>{0x0123}));
}

TEST_F(DeviceGrpAddrInfoTest, ObjectsOutOfUseAndUnreadDataGiveNothing) {
  linkTo(0, 1003);
  std::list<tagDAL_OBJECT_INFO> objects;
  ASSERT_EQ(params->SetDeviceParamData(100, 0, objects), 0);  // key 1's object is no longer in use
  TEtsDeviceGrpAddrInfo info(params.get(), &associations);
  std::list<unsigned short> words;
  EXPECT_TRUE(info.GetDataForGrpAddrTabelle(words));  // not read yet
  ASSERT_FALSE(info.Read());
  EXPECT_FALSE(info.GetDataForGrpAddrTabelle(words));
  EXPECT_FALSE(info.GetDataForVerbindungsTabelle(words));
  EXPECT_TRUE(words.empty());

  // A link to a sub group that ETS2 no longer has cannot be read.
  ASSERT_EQ(params->SetDeviceParamData(100, 1, objects), 0);
  server().withProject([](ets2sim::ProjectDatabase& db) { db.subGroups.erase(db.subGroups.begin()); });
  EXPECT_TRUE(info.Read());
  EXPECT_TRUE(info.GetDataForGrpAddrTabelle(words));
}

}  // namespace
}  // namespace etsext
