// The communication objects' flags in ETS2 and the device's ETS2 facts.
#include <gtest/gtest.h>

#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "TEtsDeviceParam.h"

namespace qoredit::test {
namespace {

using ets2sim::FaultKind;

// Most tests here go through a real device instance and compare what it reports with what the
// project behind the server holds.
class FlagsAndFactsTest : public DeviceInstanceTest {
 protected:
  // Hands back a copy made inside withProject, so a value read before a change stays as it was and
  // can be compared with a fresh read afterwards. The id must belong to the project, since the
  // lookup result is dereferenced straight away.
  ets2sim::DeviceObject etsObject(std::int32_t id) {
    return server().withProject([&](ets2sim::ProjectDatabase& db) { return *db.deviceObject(id); });
  }
};

TEST_F(FlagsAndFactsTest, ChangedFlagIsWrittenIntoEts) {
  auto device = makeInstance();
  const std::int32_t id = deviceObject(0).lDeviceObjectId;
  // Pairs the flag numbers 0 to 4 that the device takes with the member each one must change in
  // the project.
  const struct {
    int flag;
    bool ets2sim::DeviceObject::*member;
  } cases[] = {{0, &ets2sim::DeviceObject::commFlag},
               {1, &ets2sim::DeviceObject::readFlag},
               {2, &ets2sim::DeviceObject::writeFlag},
               {3, &ets2sim::DeviceObject::transmitFlag},
               {4, &ets2sim::DeviceObject::updateFlag}};
  for (const auto& c : cases) {
    // The test asks for the opposite of the present state, so the write is a real change whatever
    // the demo project starts with.
    const bool before = etsObject(id).*c.member;
    EXPECT_TRUE(device->ChangeObjektFlag(id, c.flag, before ? 0 : 1)) << c.flag;
    EXPECT_EQ(etsObject(id).*c.member, !before) << c.flag;
    EXPECT_TRUE(device->CheckObjektFlag(id, c.flag, before ? 0 : 1)) << c.flag;
    EXPECT_FALSE(device->CheckObjektFlag(id, c.flag, before ? 1 : 0)) << c.flag;
    // 2 is neither on nor off, so the check says no in either state.
    EXPECT_FALSE(device->CheckObjektFlag(id, c.flag, 2)) << c.flag;
  }
  // Flag 5 has no setter request of its own: a change reports success while the number of requests
  // stays the same, and the check then agrees with 1.
  const auto asked = standIn->requestCodes().size();
  EXPECT_TRUE(device->ChangeObjektFlag(id, 5, 1));
  EXPECT_EQ(standIn->requestCodes().size(), asked);
  EXPECT_TRUE(device->CheckObjektFlag(id, 5, 1));
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(FlagsAndFactsTest, UnknownFlagOrRefusalIsShown) {
  auto device = makeInstance();
  const std::int32_t id = deviceObject(0).lDeviceObjectId;
  // Flag 7 is outside the known numbers, so the change returns false and names the number in its
  // box.
  EXPECT_FALSE(device->ChangeObjektFlag(id, 7, 1));
  EXPECT_EQ(boxTexts().back(), "Setting flag: 7");
  // A setter that answers 0 counts as a refusal and gets the same kind of box as an unknown flag.
  inject({FaultKind::Result, 0, FKT_SqlSetDeviceObjectReadFlag});
  EXPECT_FALSE(device->ChangeObjektFlag(id, 1, 1));
  EXPECT_EQ(boxTexts().back(), "Setting flag: 1");
  // The same device seen through its interface, whose flag methods take a leading pointer and
  // whose check gives a CheckResult instead of a bool.
  mivobase::IDeviceServices& services = *device;
  // A request that fails (-1): the flag stays, and the database box says why, once.
  const struct {
    int flag;
    std::uint16_t code;
    const char* setter;
  } refused[] = {{0, FKT_SqlSetDeviceObjectCommFlag, "SqlSetDeviceObjectCommFlag"},
                 {3, FKT_SqlSetDeviceObjectTransFlag, "SqlSetDeviceObjectTransFlag"}};
  for (const auto& c : refused) {
    // The table holds flags 0 and 3 only, so these two members cover it.
    const bool before = c.flag == 0 ? etsObject(id).commFlag : etsObject(id).transmitFlag;
    inject({FaultKind::Result, -1, c.code});
    const auto shown = boxTexts().size();
    EXPECT_FALSE(services.ChangeObjektFlag(nullptr, id, c.flag, before ? 0 : 1)) << c.setter;
    EXPECT_EQ(c.flag == 0 ? etsObject(id).commFlag : etsObject(id).transmitFlag, before) << c.setter;
    // An ASSERT, because the next lines read the last box and would otherwise judge an older one.
    ASSERT_EQ(boxTexts().size(), shown + 1) << c.setter;
    EXPECT_EQ(boxTexts().back(), AnsiString("Fehler beim Zugriff auf die Ets Datenbank.\n\nError at ") + c.setter);
    EXPECT_EQ(prompt.requests().back().caption, "Fehler");
  }
  // The model's question: a check that could not be answered is unknown, never no; its own box only.
  auto shown = boxTexts().size();
  EXPECT_EQ(services.CheckObjektFlag(nullptr, id, 7, 1), mivobase::CheckResult::Unknown);
  EXPECT_EQ(boxTexts().size(), shown + 1);
  EXPECT_EQ(boxTexts().back(), "unknown flag: 7");
  // A read error in ETS2 also ends as Unknown here, with a single box that carries the DAL code
  // and the call.
  inject({FaultKind::Result, DAL_ERR, FKT_DalGetDeviceObjectData});
  shown = boxTexts().size();
  EXPECT_EQ(services.CheckObjektFlag(nullptr, id, 0, 1), mivobase::CheckResult::Unknown);
  EXPECT_EQ(boxTexts().size(), shown + 1);
  EXPECT_EQ(boxTexts().back(), "DAL_ERR: DalGetDeviceObjectData");
  // The device's own check throws where the interface answers Unknown. No device object has the id
  // 4711, so the read ends with DAL_END.
  EXPECT_THROW(device->CheckObjektFlag(4711, 0, 1), Exception);
  EXPECT_EQ(boxTexts().back(), "DAL_END: DalGetDeviceObjectData");
}

TEST_F(FlagsAndFactsTest, PhysicalAddressOfAnyDevice) {
  const struct {
    int area, line, device;
    // Area and line are padded to two digits and the device to three. A longer number is written
    // out in full, so 1000 gives 01.01.1000.
    const char* text;
  } cases[] = {{1, 1, 1, "01.01.001"}, {15, 12, 255, "15.12.255"}, {1, 1, 1000, "01.01.1000"}};
  auto device = makeInstance();
  for (const auto& c : cases) {
    // The numbers change after the instance was made, so the address must come from ETS2 on each
    // call and not from the record the instance was built with.
    server().withProject([&](ets2sim::ProjectDatabase& db) {
      db.areas[0].number = c.area;
      db.lines[0].number = c.line;
      db.devices[0].number = c.device;
    });
    AnsiString text = "x";
    EXPECT_EQ(device->GetPhysAdr(ets2sim::kDemoDeviceId, text), 0);
    EXPECT_EQ(text, c.text);
  }
  // The text starts filled to show that an unknown device empties it instead of leaving the old
  // value.
  AnsiString text = "x";
  device->GetPhysAdr(4711, text);
  EXPECT_EQ(text, "");
}

TEST_F(FlagsAndFactsTest, DeviceFactsComeFromEts) {
  auto device = makeInstance();
  const tagRecDeviceEtsInfo info = device->GetDeviceEtsInfo();
  EXPECT_EQ(info.Name, "Qor Raum-Controller");
  EXPECT_EQ(info.Beschreibung, "B\xFCro 1\r\nErdgeschoss");
  EXPECT_EQ(info.Projekt, "Demo-Projekt");
  EXPECT_EQ(info.PhysAdr, "01.01.003");
  EXPECT_EQ(info.TypenNummer, 5153);
  EXPECT_EQ(info.TypenNummerText, "5153");
  EXPECT_EQ(info.DeviceId, 1);
  EXPECT_EQ(device->GetEtsDeviceParam(), device->GetEtsDeviceParam());
  // When the parameter read fails, the facts are not returned half filled: the call throws, after
  // a box whose caption names the method.
  inject({FaultKind::Result, DAL_ERR, FKT_DalGetDeviceParamData});
  EXPECT_THROW(device->GetDeviceEtsInfo(), Exception);
  EXPECT_EQ(prompt.requests().back().caption, "TDeviceInstanz::GetDeviceEtsInfo-Error");
}

}  // namespace
}  // namespace qoredit::test
