// The device instance's records and objects as the model reaches them: found or created, chains deleted, objects
// registered and removed.
#include <gtest/gtest.h>

#include "E_InstVerw.h"
#include "InstanceFixture.h"
#include "RecordChainError.h"
#include "RecordTypes.h"

namespace qoredit::test {
namespace {

// Checks how the device instance finds, creates, chains and deletes records, and how it registers
// objects. SetUp gives every test a bare instance that has not been opened, and the tests on
// records fill it directly through FillDataMaps or GetDatenSatz. The test on objects opens the
// device first, because it needs a root object.
class RecordStoreServicesTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeBareInstance();
  }
  // The arguments run handle, type, parent, system, while the lookups take system, parent, handle.
  // The record found by FindDatenSatz(1, 1, 5) is built with record(5, type, 1, 1). A next of 0
  // ends a chain.
  static TDatenStruktur record(int handle, int typ, int parent, int system, int next = 0) {
    TDatenStruktur r;
    r.Handle = handle;
    r.Typ = static_cast<short>(typ);
    r.Parent = parent;
    r.System = system;
    r.Next = next;
    return r;
  }
  std::unique_ptr<TDeviceInstanzQor> device;
};

TEST_F(RecordStoreServicesTest, RecordIsFoundByParentOrAnyParentAndCreatedWhenMissing) {
  // GetDatenSatz creates on a miss, so the same pointer from a second call shows that the record
  // was found. FindDatenSatz merely searches and gives null.
  TDatenStruktur* created = device->GetDatenSatz(7, 3, 40);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->System, 7);
  EXPECT_EQ(created->Parent, 3);
  EXPECT_EQ(device->GetDatenSatz(7, 3, 40), created);
  EXPECT_EQ(device->GetDatenSatzByHandle(7, 40), created);  // any parent
  EXPECT_EQ(device->FindDatenSatz(7, 4, 40), nullptr);      // only under that parent
  // No record has handle 41, so one is created. With no parent asked for, it gets -1.
  TDatenStruktur* anyParent = device->GetDatenSatzByHandle(7, 41);
  EXPECT_EQ(anyParent->Parent, -1);
}

TEST_F(RecordStoreServicesTest, FirstOfTwoLoadedRecordsWithOneHandleWins) {
  TDatenStruktur first = record(5, ncQorTaste, 1, 1);
  first.Name = "first";
  TDatenStruktur second = record(5, ncQorTaste, 1, 1);
  second.Name = "second";
  device->FillDataMaps(first);
  device->FillDataMaps(second);
  ASSERT_EQ(device->Store().size(), 1u);
  EXPECT_EQ(device->FindDatenSatz(1, 1, 5)->Name, "first");
}

TEST_F(RecordStoreServicesTest, ChainIsDeletedWholeAndALoopDeletesNothing) {
  // The chain runs 10, 11, 12, 13 and ends at 0. The followers name the head's handle 10 as their
  // parent, not the record before them. Deleting from 10 takes four of the six records and leaves
  // 20 and 21.
  device->FillDataMaps(record(10, ncQorRegler, 1, 1, 11));
  device->FillDataMaps(record(11, recordtype::kNextRecord, 10, 1, 12));
  device->FillDataMaps(record(12, recordtype::kNextRecord, 10, 1, 13));
  device->FillDataMaps(record(13, recordtype::kNextRecord, 10, 1, 0));
  device->FillDataMaps(record(20, ncQorRegler, 1, 1, 21));
  device->FillDataMaps(record(21, recordtype::kNextRecord, 20, 1, 21));  // comes back to itself
  device->DeleteDatenSatzAndNext(1, 1, 10);
  EXPECT_EQ(device->Store().size(), 2u);
  // The loop has to be noticed before the first record is removed: after the throw both records
  // are still there.
  EXPECT_THROW(device->DeleteDatenSatzAndNext(1, 1, 20), mivobase::RecordChainError);
  EXPECT_EQ(device->Store().size(), 2u);
}

TEST_F(RecordStoreServicesTest, ObjectsAreRegisteredOnceAndRemovedOnlyWhenTheyAreTheirs) {
  EXPECT_THROW(device->SetPointer2List(nullptr), E_InstVerw);
  EXPECT_THROW(device->GetChildRecords(nullptr), E_InstVerw);
  ASSERT_TRUE(device->GetDataFromServer(false));
  TDataBasis* root = device->GetDevice();
  TDataBasis* found = nullptr;
  EXPECT_TRUE(device->GetDataPointer(root->GetHandle(), found));
  EXPECT_EQ(found, root);
  // The stranger carries the root's handle but is another object. If the deletion compared handles
  // alone, it would take the root out of the list.
  TEtsObjekt stranger(device.get(), root->GetHandle(), root->GetHandle(), "x", 0, 0, 0, 0, 0, 0,
                      T_DB_EnumEtsObjekt::eoaGeraeteObjekt, eot1Bit, T_DB_EnumObjektBasis::eioNurLesen, 0, 0);
  EXPECT_FALSE(device->DeletePointerFromList(&stranger));
  TEtsObjekt* object = addObject(*device, 0);
  EXPECT_EQ(device->GetChildRecords(root).size(), 2u);  // the object's record and the root's extra record
  // The handle is read first, since the object must not be used after its deletion.
  const int handle = object->GetHandle();
  EXPECT_TRUE(device->DeletePointerFromList(object));
  EXPECT_EQ(device->FindHandle(handle), nullptr);
}

}  // namespace
}  // namespace qoredit::test
