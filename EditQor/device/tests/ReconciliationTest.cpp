// Opening a device reconciles its communication objects with ETS2: flags and names from ETS2.
#include <gtest/gtest.h>

#include <algorithm>

#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"

namespace qoredit::test {
namespace {

// Saves a device with one instance, then changes the simulated ETS2 project or makes its answers
// fail, and opens a second instance on the stored data to see which side wins. The first instance
// lives in an inner block and is gone before the second reads, so only the BLOB and the simulated
// project link the two. The change has to come after WriteBlob, or the saved data could already
// agree with it. Boxes, notices and request codes pile up over a test, so the checks take a count
// beforehand or look at the end of the list.
class ReconciliationTest : public DeviceInstanceTest {};

TEST_F(ReconciliationTest, OpenTakesFlagsAndNamesFromEtsReadingEachObjectOnce) {
  {
    auto device = makeBareInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    for (int number : {0, 1, 2}) addObject(*device, number);
    ASSERT_TRUE(device->WriteBlob());
  }
  // The id is looked up by object number once the objects are stored; the project is searched by
  // this id, not by the number.
  const std::int32_t id = deviceObject(1).lDeviceObjectId;
  server().withProject([&](ets2sim::ProjectDatabase& db) { db.deviceObject(id)->readFlag = true; });
  // The request log also holds the codes of the saving instance. Counting from its old size leaves
  // the second open alone: three objects, three reads, although both flags and names are taken
  // from the answer.
  const auto before = standIn->requestCodes();
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<long>(before.size()), codes.end(), FKT_DalGetDeviceObjectData), 3);
  TEtsObjekt* object = device->GetObjectFromObjectNr(1);
  ASSERT_NE(object, nullptr);
  bool read = false, write = false, comm = false, transmit = false, update = false, status = false;
  object->GetFlags(read, write, comm, transmit, update, status);
  EXPECT_TRUE(read);
  // rfind with position 0 matches at the start alone, so text after "Taste 2" is allowed. Object
  // numbers count from 0 and the names from 1: number 1 is "Taste 2".
  EXPECT_EQ(object->GetName(false).rfind("Taste 2", 0), 0u) << object->GetName(false);
  EXPECT_EQ(main.noticeNames().back(), "SetStatusBar");
}

// ETS2 that cannot deliver an object's data gives no name: the object keeps its own, and so does the next save.
TEST_F(ReconciliationTest, ObjectKeepsItsNameWhenEtsCannotDeliverItsData) {
  AnsiString name;
  {
    auto device = makeBareInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    name = addObject(*device, 1)->GetName(false);
    ASSERT_TRUE(device->WriteBlob());
  }
  ASSERT_FALSE(name.empty());
  ets2sim::Fault fault{ets2sim::FaultKind::Result, DAL_ERR, FKT_DalGetCommunicationObjectData};
  // The fault has to outlast a single request: the open meets it, and so does the GetDefaultName
  // call further down.
  fault.times = 0;
  inject(fault);
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  TEtsObjekt* object = device->GetObjectFromObjectNr(1);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetName(false), name);
  // A preset text shows that a failed GetDefaultName leaves its output as it was, so a caller
  // cannot take an empty text for a name.
  AnsiString asked = "unchanged";
  EXPECT_FALSE(device->GetDefaultName(object, asked));
  EXPECT_EQ(asked, "unchanged");
  ASSERT_TRUE(device->WriteBlob());
  // The quotes make the search match the whole stored name and not a part of a longer one.
  EXPECT_NE(blob().find("\"" + name + "\""), std::string::npos);
}

// ETS2 dropped one object of the device: reopening removes it from the model, saved with the next write.
TEST_F(ReconciliationTest, ObjectThatEtsNoLongerHasGoesFromTheModel) {
  std::int32_t subGroup = 0;
  {
    auto device = makeBareInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    for (int number : {0, 1, 2}) addObject(*device, number);
    subGroup = server().withProject([](ets2sim::ProjectDatabase& db) { return db.subGroups.front().id; });
    // The object is linked before the save so that its removal has a connection to take along; the
    // count of connections further down depends on it.
    ASSERT_TRUE(device->LinkToSubGroup(subGroup, device->GetObjectFromObjectNr(1)->GetHandle(), true));
    ASSERT_TRUE(device->WriteBlob());
  }
  const std::int32_t gone = deviceObject(1).lDeviceObjectId;
  // The object and its group links go together, so the project holds no link to an object that is
  // gone.
  server().withProject([&](ets2sim::ProjectDatabase& db) {
    for (auto& d : db.devices) std::erase_if(d.objects, [&](const ets2sim::DeviceObject& o) { return o.id == gone; });
    std::erase_if(db.links, [&](const ets2sim::GroupLink& l) { return l.deviceObjectId == gone; });
  });
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  EXPECT_EQ(device->GetObjectFromObjectNr(1), nullptr);
  EXPECT_NE(device->GetObjectFromObjectNr(0), nullptr);
  EXPECT_NE(device->GetObjectFromObjectNr(2), nullptr);
  // Starting at -1 makes the 0 below a value that GetGroupAddressInfo has written, not one left
  // from here.
  int addresses = -1, connections = -1;
  device->GetGroupAddressInfo(addresses, connections);
  EXPECT_EQ(connections, 0);
  EXPECT_EQ(boxTexts().back().rfind("Beim Abgleich der Daten sind Fehler aufgetreten.\n", 0), 0u);
  // The next save stores the device without it; a reopen finds nothing to remove.
  ASSERT_TRUE(device->WriteBlob());
  EXPECT_EQ(blob().find("\"Taste 2\""), std::string::npos);
  EXPECT_NE(blob().find("\"Taste 3\""), std::string::npos);
  // The removal was reported by the open above. Once it is saved, the reopened device must have
  // the same record lines and show no further box.
  const std::size_t shown = prompt.count();
  auto reopened = makeInstance();
  ASSERT_TRUE(reopened->GetDataFromServer(false));
  EXPECT_EQ(reopened->RecordLines(), device->RecordLines());
  EXPECT_EQ(prompt.count(), shown);
}

// When ETS2 cannot answer, nothing is deleted: the object stays and the open fails with its boxes.
TEST_F(ReconciliationTest, ObjectStaysWhenEtsCannotAnswer) {
  {
    auto device = makeBareInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    addObject(*device, 0);
    ASSERT_TRUE(device->WriteBlob());
  }
  ets2sim::Fault fault{ets2sim::FaultKind::Result, DAL_ERR, FKT_DalGetDeviceObjectData};
  fault.times = 0;
  inject(fault);
  auto device = makeInstance();
  EXPECT_FALSE(device->GetDataFromServer(false));
  ASSERT_NE(device->GetObjectFromObjectNr(0), nullptr);
  const auto texts = boxTexts();
  // At least three boxes must exist before the indexes below are formed; size() is unsigned, and
  // subtracting 3 from a smaller count would wrap to a huge index.
  ASSERT_GE(texts.size(), 3u);
  const AnsiString name = device->GetObjectFromObjectNr(0)->GetName(true);
  EXPECT_EQ(texts[texts.size() - 3],
            "Beim Abgleich der Daten sind Fehler aufgetreten.\n" + name + "\nTDeviceInstanz::DatenAbgleich");
  EXPECT_EQ(texts[texts.size() - 2], "Beim Abgleich der Daten sind Fehler aufgetreten.\n" + name);
}

}  // namespace
}  // namespace qoredit::test
