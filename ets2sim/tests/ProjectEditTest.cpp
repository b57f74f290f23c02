// The project edits and the database setters of the link change the stand-in's project.
#include <functional>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

// Edits the demo project through the link's Co and Sql calls and checks the outcome in the
// server's ProjectDatabase or in records read back with Dal calls. The helpers look up ids by
// object number or display order, since the setters take ids. What they return from withProject
// are copies, so a test must call them again after an edit to see its effect. The answer to a
// refused edit differs by call: 0, -1, -2 or false.
class ProjectEditTest : public StandInLinkTest {
 protected:
  // The device object of the demo device with this object number and function text.
  std::int32_t object(std::int16_t number) {
    return server().withProject([&](ProjectDatabase& db) {
      for (const auto& o : db.devices[0].objects)
        if (o.number == number) return o.id;
      return 0;
    });
  }
  std::vector<GroupLink> links() {
    return server().withProject([](ProjectDatabase& db) { return db.links; });
  }
  std::int32_t deviceParam(std::int32_t displayOrder) {
    return server().withProject([&](ProjectDatabase& db) {
      for (const auto& q : db.devices[0].parameters)
        if (db.parameter(q.parameterId)->displayOrder == displayOrder) return q.id;
      return 0;
    });
  }
};

TEST_F(ProjectEditTest, ParameterValueSwitchesItsObjectsIntoUse) {
  auto inUse = [&](std::int16_t number) {
    auto o = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
    EXPECT_EQ(link->DalGetDeviceObjectData(DAL_BYID, object(number), kDemoDeviceId, &o), DAL_OK);
    return o.snInUse;
  };
  EXPECT_EQ(inUse(80), 0);
  EXPECT_EQ(link->CoSetDeviceParameterValueLong(deviceParam(5000), 1, false, false), 1);
  EXPECT_EQ(inUse(80), 1);
  EXPECT_EQ(inUse(32), 0);  // a key LED object has its own parameter
  EXPECT_EQ(link->CoSetDeviceParameterValueLong(4711, 1, false, false), 0);
}

TEST_F(ProjectEditTest, TextValueIsKeptAndANumberSetsTheValue) {
  const std::int32_t id = deviceParam(64);
  EXPECT_EQ(link->CoSetDeviceParameterValueString(id, "17", false, false), 1);
  // Text that is no number replaces the text alone: the value keeps the 17 of the call before.
  EXPECT_EQ(link->CoSetDeviceParameterValueString(id, "abc", false, false), 1);
  server().withProject([&](ProjectDatabase& db) {
    EXPECT_EQ(db.deviceParameter(id)->value, 17);
    EXPECT_EQ(db.deviceParameter(id)->text, "abc");
  });
}

TEST_F(ProjectEditTest, FirstLinkIsSendingAndSendingMovesWithSendArgument) {
  const std::int32_t key1 = object(0);
  EXPECT_EQ(link->CoLinkObjectToSubGroup(key1, 1003, -1, false, true, true), 1);
  // Send -1 leaves the choice to ETS2: 1003 finds no other link and gets the flag, 1004 comes
  // second and does not.
  EXPECT_EQ(link->CoLinkObjectToSubGroup(key1, 1004, -1, false, true, true), 1);
  auto all = links();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].sendFlag, 1);
  EXPECT_EQ(all[1].sendFlag, 0);

  // Making 1004 sending: unlink, link again with send 1.
  EXPECT_TRUE(link->CoUnlinkObjectFromSubGroup(key1, 1004, true));
  EXPECT_EQ(link->CoLinkObjectToSubGroup(key1, 1004, 1, false, true, true), 1);
  all = links();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].sendFlag, 0);
  EXPECT_EQ(all[1].sendFlag, 1);

  // The sending one goes: the other becomes sending.
  EXPECT_TRUE(link->CoUnlinkObjectFromSubGroup(key1, 1004, true));
  all = links();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].sendFlag, 1);
  EXPECT_FALSE(link->CoUnlinkObjectFromSubGroup(key1, 1004, true));

  // The object's group addresses appear in its record, sending first.
  EXPECT_EQ(link->CoLinkObjectToSubGroup(key1, 1004, -1, false, true, true), 1);
  auto o = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
  ASSERT_EQ(link->DalGetDeviceObjectData(DAL_BYID, key1, -1, &o), DAL_OK);
  // szText1 writes the addresses in three levels and szText2 in two: 0/0/2 becomes 0/2, as the
  // lower part is middle * 256 + sub.
  EXPECT_EQ(etsbridge::dalText(o.szText1), "0/0/1 0/0/2");
  EXPECT_EQ(etsbridge::dalText(o.szText2), "0/1 0/2");
}

TEST_F(ProjectEditTest, LinkOfAnotherDataTypeIsRefused) {
  // -2 refuses a size that does not fit; the -1 at the end refuses an object that does not exist.
  EXPECT_EQ(link->CoLinkObjectToSubGroup(object(0), 1012, -1, false, true, true), -2);  // 1 bit to 2 byte
  EXPECT_EQ(link->CoLinkObjectToSubGroup(object(70), 1012, -1, false, true, true), 1);
  // A free group address takes the type of its first object.
  EXPECT_EQ(link->CoLinkObjectToSubGroup(object(0), 1003, -1, false, true, true), 1);
  // 1003 was free until the link before this one, which made it a 1-bit address.
  EXPECT_EQ(link->CoLinkObjectToSubGroup(object(80), 1003, -1, false, true, true), -2);  // 1 byte to 1 bit
  EXPECT_EQ(link->CoLinkObjectToSubGroup(4711, 1003, -1, false, true, true), -1);
}

TEST_F(ProjectEditTest, GroupAddressIsCreatedOnceWithItsGroups) {
  const int id = link->CoCreateGroupAddress(1, 5, 3, 200, "Neu", false, false);
  ASSERT_GT(id, 0);
  // The address packs main, middle and sub group into 16 bits: 10240 + 768 + 200 = 11208.
  EXPECT_EQ(server().withProject([&](ProjectDatabase& db) { return db.groupAddress(id); }), 5 * 2048 + 3 * 256 + 200);
  EXPECT_EQ(link->CoCreateGroupAddress(1, 5, 3, 200, "Neu", false, false), -1);
  // Main groups run from 0 to 15 and middle groups from 0 to 7, so 16 here and 8 below are the
  // first numbers beyond; both get the same -1 as an address already taken.
  EXPECT_EQ(link->CoCreateGroupAddress(1, 16, 0, 0, "Neu", false, false), -1);
  EXPECT_EQ(link->CoCreateGroupAddress(1, 0, 8, 0, "Neu", false, false), -1);
}

TEST_F(ProjectEditTest, SettersChangeTheirFieldAndRefuseUnknownIds) {
  const std::int32_t o = object(1);
  // Fetches a copy by id on each call, so that changed() sees the state after set() and still
  // finds the object once its number is 99.
  auto deviceObject = [&] { return server().withProject([&](ProjectDatabase& db) { return *db.deviceObject(o); }); };
  const std::int32_t comm = deviceObject().commObjectId;
  struct Case {
    const char* what;
    std::function<int()> set;
    std::function<bool()> changed;
  };
  // The rows share one project and run in order, each pairing a setter with a look at the field it
  // changes. The object type 65537 is 0x10001 and is kept as 1, its low 16 bits.
  const Case cases[] = {
      {"comm flag", [&] { return link->SqlSetDeviceObjectCommFlag(o, false); },
       [&] { return !deviceObject().commFlag; }},
      {"read flag", [&] { return link->SqlSetDeviceObjectReadFlag(o, true); }, [&] { return deviceObject().readFlag; }},
      {"write flag", [&] { return link->SqlSetDeviceObjectWriteFlag(o, false); },
       [&] { return !deviceObject().writeFlag; }},
      {"transmit flag", [&] { return link->SqlSetDeviceObjectTransFlag(o, false); },
       [&] { return !deviceObject().transmitFlag; }},
      {"update flag", [&] { return link->SqlSetDeviceObjectUpdateFlag(o, true); },
       [&] { return deviceObject().updateFlag; }},
      {"visible", [&] { return link->SqlSetDeviceObjectVisible(o, false); }, [&] { return !deviceObject().visible; }},
      {"object number", [&] { return link->SqlSetDeviceObjectNumber(o, 99); },
       [&] { return deviceObject().number == 99; }},
      {"object type", [&] { return link->SqlSetDeviceObjectType(o, 65537); },
       [&] { return deviceObject().typeCode == 1; }},
      {"comm name", [&] { return link->SqlSetCommObjectName(comm, "Neu"); },
       [&] { return server().withProject([&](ProjectDatabase& db) { return db.commObject(comm)->name == "Neu"; }); }},
      {"comm function", [&] { return link->SqlSetCommObjectFunction(comm, nullptr); },
       [&] {
         // A null text is stored as an empty one.
         return server().withProject([&](ProjectDatabase& db) { return db.commObject(comm)->function.empty(); });
       }},
      {"comm number", [&] { return link->SqlSetCommObjectNumber(comm, 77); },
       [&] { return server().withProject([&](ProjectDatabase& db) { return db.commObject(comm)->number == 77; }); }},
      {"main group name", [&] { return link->SqlSetMainGroupName(1001, "Licht"); },
       [&] { return server().withProject([&](ProjectDatabase& db) { return db.mainGroup(1001)->name == "Licht"; }); }},
      {"middle group name", [&] { return link->SqlSetMiddleGroupName(1002, "EG"); },
       [&] { return server().withProject([&](ProjectDatabase& db) { return db.middleGroup(1002)->name == "EG"; }); }},
      {"sub group name", [&] { return link->SqlSetSubGroupName(1003, ""); },
       [&] { return server().withProject([&](ProjectDatabase& db) { return db.subGroup(1003)->name.empty(); }); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.set(), 1) << c.what;
    EXPECT_TRUE(c.changed()) << c.what;
  }
  EXPECT_EQ(link->SqlSetDeviceObjectReadFlag(4711, true), 0);
  EXPECT_EQ(link->SqlSetSubGroupName(4711, "x"), 0);
  EXPECT_EQ(link->SqlSetSubGroupToObjectSendFlag(4711, false), 0);
}

TEST_F(ProjectEditTest, SendFlagOfALinkIsCleared) {
  ASSERT_EQ(link->CoLinkObjectToSubGroup(object(0), 1003, -1, false, true, true), 1);
  auto r = etsext::emptyRecord<DAL_SUB_TO_OBJECT>();
  // Found by group address and object, since the link's own id is not known yet; the record
  // supplies it for the calls below.
  ASSERT_EQ(link->DalGetSubgroupToObjectData(DAL_FIRST, -1, 1003, object(0), &r), DAL_OK);
  // The plus makes a temporary of the field, so that EXPECT_EQ does not bind a reference to a
  // member of the record.
  EXPECT_EQ(+r.snSendFlag, 1);
  EXPECT_EQ(link->SqlSetSubGroupToObjectSendFlag(r.lSubToObjectId, false), 1);
  ASSERT_EQ(link->DalGetSubgroupToObjectData(DAL_BYID, r.lSubToObjectId, -1, -1, &r), DAL_OK);
  EXPECT_EQ(+r.snSendFlag, 0);
}

TEST_F(ProjectEditTest, MeterShowsWhatTheProgramSetsAndCanBeCancelled) {
  void* meter = link->CoMeterDlgOpen(reinterpret_cast<void*>(std::uintptr_t{0x10F2C}), 2);
  ASSERT_NE(meter, nullptr);
  link->CoMeterSetCaption(meter, "Ets-Projekt-Import");
  link->CoMeterSetText1(meter, "Lade Ets Daten...");
  link->CoMeterSetPosition(meter, 10);
  link->CoMeterSetPosition(meter, 20);
  // The fault waits for the next CoMeterSetPosition, so the user's abort falls on 30: the position
  // is still recorded and the meter is marked as cancelled.
  inject({FaultKind::UserAbort, 0, FKT_CoMeterSetPosition});
  link->CoMeterSetPosition(meter, 30);
  link->CoMeterDlgClose(meter);
  link->CoMeterSetText2(reinterpret_cast<void*>(std::uintptr_t{999}), "nobody");  // acknowledged, dropped
  // A closed meter is gone from ETS2: what comes for it later is dropped as well.
  link->CoMeterSetText1(meter, "danach");
  link->CoMeterSetPosition(meter, 40);
  auto state = etsext::emptyRecord<DAL_PROGRAM_DESCRIPTION>();
  // The meter's handle serves as the id in this query; DAL_END is the answer for one that is
  // closed.
  EXPECT_EQ(
      link->DalGetProgramDescriptionData(DAL_BYID, etsext::kMeterStateSelector,
                                         static_cast<std::int32_t>(reinterpret_cast<std::uintptr_t>(meter)), &state),
      DAL_END);
  const auto meters = server().meters();
  ASSERT_EQ(meters.size(), 1u);
  // Only the low 16 bits of the owner's handle are kept: 0x10F2C becomes 0x0F2C.
  EXPECT_EQ(meters[0].owner, 0x0F2C);
  EXPECT_EQ(meters[0].kind, 2);
  EXPECT_EQ(meters[0].caption, "Ets-Projekt-Import");
  EXPECT_EQ(meters[0].text1, "Lade Ets Daten...");
  // 40 came after the close and is missing here, as "danach" is from the text above.
  EXPECT_EQ(meters[0].positions, (std::vector<std::uint16_t>{10, 20, 30}));
  EXPECT_TRUE(meters[0].cancelled);
  EXPECT_FALSE(meters[0].open);
  EXPECT_EQ(prompt.count(), 0u);
}

}  // namespace
}  // namespace ets2sim::test
