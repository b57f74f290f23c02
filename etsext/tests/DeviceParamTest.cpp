// A device's ETS2 parameters over the link: by number, by display order with
// the objects they enable, and by name.
#include <list>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "StandInFixture.h"
#include "TEtsDeviceParam.h"

namespace etsext {
namespace {

using ets2sim::kDemoDeviceId;

class DeviceParamTest : public ets2sim::test::StandInLinkTest {
 protected:
  TEtsDeviceParam params() { return TEtsDeviceParam(link.get(), kDemoDeviceId); }
};

TEST_F(DeviceParamTest, NumbersReadTheDevicesValues) {
  auto p = params();
  long value = 0;
  EXPECT_EQ(p.GetDeviceParamData(60, value), 0);
  EXPECT_EQ(value, 5153);
  EXPECT_EQ(p.GetDeviceParamData(61, value), 0);
  EXPECT_EQ(value, 4);
  value = -7;
  EXPECT_EQ(p.GetDeviceParamData(999, value), 1);
  EXPECT_EQ(value, -7);
}

TEST_F(DeviceParamTest, DisplayOrderValueListsTheObjectsItEnables) {
  auto p = params();
  std::list<tagDAL_OBJECT_INFO> objects;
  long value = -1;
  EXPECT_EQ(p.GetDeviceParamData(1710, value, objects), 0);
  EXPECT_EQ(value, 0);
  EXPECT_TRUE(objects.empty());  // nothing exists at value 0

  EXPECT_EQ(p.SetDeviceParamData(1710, 1, objects), 0);
  ASSERT_EQ(objects.size(), 1u);
  const tagDAL_OBJECT_INFO& o = objects.front();
  EXPECT_EQ(+o.snObjectNumber, 33);
  EXPECT_EQ(etsbridge::dalText(o.szName), "LED Taste 2");
  EXPECT_EQ(etsbridge::dalText(o.szFunction), "Status");
  EXPECT_EQ(+o.lParameterValue, 1);
  EXPECT_EQ(o.ucObjectType, 0);
  // The ids lead back to the project: device parameter, program object, device object.
  server().withProject([&](ets2sim::ProjectDatabase& db) {
    const ets2sim::DeviceObject* d = db.deviceObject(o.lDeviceObjectId);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->commObjectId, +o.lCommObjectId);
    EXPECT_EQ(db.deviceParameter(o.lDeviceParamId)->value, 1);
    EXPECT_EQ(db.deviceParameter(o.lDeviceParamId)->parameterId, +o.lParameterId);
  });

  // Reading it again appends the same object.
  EXPECT_EQ(p.GetDeviceParamData(1710, value, objects), 0);
  EXPECT_EQ(value, 1);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(+objects.back().lDeviceObjectId, +o.lDeviceObjectId);
}

TEST_F(DeviceParamTest, GeneralObjectsComeInObjectNumberOrder) {
  auto p = params();
  std::list<tagDAL_OBJECT_INFO> objects;
  ASSERT_EQ(p.SetDeviceParamData(5000, 1, objects), 0);
  std::vector<int> numbers;
  for (const auto& o : objects) numbers.push_back(o.snObjectNumber);
  EXPECT_EQ(numbers, (std::vector<int>{80, 81}));
  EXPECT_EQ(objects.front().ucObjectType, 7);
  // A value that switches two objects of a key on: its first and its second.
  objects.clear();
  ASSERT_EQ(p.SetDeviceParamData(300, 2, objects), 0);
  numbers.clear();
  for (const auto& o : objects) numbers.push_back(o.snObjectNumber);
  EXPECT_EQ(numbers, (std::vector<int>{2, 18}));
  EXPECT_EQ(p.GetMaxObjectNumber(), 84);
}

TEST_F(DeviceParamTest, ParameterIsWrittenByName) {
  auto p = params();
  EXPECT_EQ(p.SetDeviceParamData(AnsiString("DeviceId"), 1), 0);
  EXPECT_EQ(p.SetDeviceParamData(AnsiString("DeviceId"), kDemoDeviceId), 0);
  long value = 0;
  EXPECT_EQ(p.GetDeviceParamData(64, value), 0);
  EXPECT_EQ(value, kDemoDeviceId);
  EXPECT_EQ(p.SetDeviceParamData(AnsiString("Unbekannt"), 1), 1);
}

TEST_F(DeviceParamTest, EtsThatCannotBeReadGivesItsOwnCode) {
  auto p = params();
  inject({ets2sim::FaultKind::Result, DAL_ERR, FKT_DalGetDeviceParamData});
  long value = 0;
  EXPECT_EQ(p.GetDeviceParamData(60, value), 3);
  inject({ets2sim::FaultKind::Result, 0, FKT_CoSetDeviceParameterValueLong});
  std::list<tagDAL_OBJECT_INFO> objects;
  EXPECT_EQ(p.SetDeviceParamData(4400, 1, objects), 3);
  EXPECT_TRUE(objects.empty());
  TEtsDeviceParam unlinked(nullptr, kDemoDeviceId);
  EXPECT_EQ(unlinked.GetDeviceParamData(60, value), 3);
  EXPECT_EQ(unlinked.GetMaxObjectNumber(), 0);
}

TEST_F(DeviceParamTest, HoldReadsOnceAndASetReadsAnew) {
  auto p = params();
  auto requests = [&] { return standIn->requestCodes().size(); };
  long value = 0;
  std::list<tagDAL_OBJECT_INFO> objects;
  {
    TEtsDeviceParam::Hold hold(&p);
    ASSERT_EQ(p.GetDeviceParamData(60, value), 0);
    EXPECT_EQ(p.GetMaxObjectNumber(), 84);
    const auto afterFirstReads = requests();
    EXPECT_EQ(p.GetDeviceParamData(61, value), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(p.GetMaxObjectNumber(), 84);
    EXPECT_EQ(requests(), afterFirstReads);  // answered from memory

    // A value set through the object is read back from ETS2.
    ASSERT_EQ(p.SetDeviceParamData(4400, 1, objects), 0);
    ASSERT_EQ(p.GetDeviceParamData(4400, value), 0);
    EXPECT_EQ(value, 1);
  }
  // Outside a hold every call reads ETS2 again, and sees what others changed.
  server().withProject([](ets2sim::ProjectDatabase& db) {
    for (auto& parameter : db.devices[0].parameters) {
      if (parameter.value == 4) parameter.value = 6;
    }
  });
  const auto before = requests();
  ASSERT_EQ(p.GetDeviceParamData(61, value), 0);
  EXPECT_EQ(value, 6);
  EXPECT_GT(requests(), before);
}

}  // namespace
}  // namespace etsext
