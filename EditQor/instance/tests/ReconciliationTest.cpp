// Opening a device reconciles its communication objects with ETS2: flags and names from ETS2.
#include <gtest/gtest.h>

#include <algorithm>

#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"

namespace qoredit::test {
namespace {

class ReconciliationTest : public DeviceInstanceTest {};

TEST_F(ReconciliationTest, OpenTakesFlagsAndNamesFromEtsReadingEachObjectOnce) {
  {
    // WriteBlob stores objects 0, 1 and 2, and the end of the scope destroys this instance before
    // a second one opens the device.
    auto device = makeBareInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    for (int number : {0, 1, 2}) addObject(*device, number);
    ASSERT_TRUE(device->WriteBlob());
  }
  const std::int32_t id = deviceObject(1).lDeviceObjectId;
  // The flag changes on the ETS2 side only, after the blob was written, so the stored data cannot
  // account for it.
  server().withProject([&](ets2sim::ProjectDatabase& db) { db.deviceObject(id)->readFlag = true; });
  const auto before = standIn->requestCodes();
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  const auto codes = standIn->requestCodes();
  // Skipping the first before.size() codes leaves out the requests of the set-up; three objects
  // then allow exactly three reads.
  EXPECT_EQ(std::count(codes.begin() + static_cast<long>(before.size()), codes.end(), FKT_DalGetDeviceObjectData), 3);
  TEtsObjekt* object = device->GetObjectFromObjectNr(1);
  ASSERT_NE(object, nullptr);
  bool read = false, write = false, comm = false, transmit = false, update = false, status = false;
  object->GetFlags(read, write, comm, transmit, update, status);
  EXPECT_TRUE(read);
  // Finding the text at position 0 checks the beginning of the name only, whatever follows it.
  EXPECT_EQ(object->GetName(false).rfind("Taste 2", 0), 0u) << object->GetName(false);
  EXPECT_EQ(main.noticeNames().back(), "SetStatusBar");
}

}  // namespace
}  // namespace qoredit::test
