#include "InstanceFixture.h"

#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "TEtsDeviceParam.h"

namespace qoredit::test {

void DeviceInstanceTest::SetUp() {
  StandInLinkTest::SetUp();
  // The base SetUp has to run first. The trailing slash lets tests append a file name directly.
  folder = dir.path() + "/";
  main = HeadlessMainWindow(folder);
  // The program version of the golden BLOB texts.
  main.version = "1.0.0.0";
}

std::unique_ptr<TDeviceInstanzQor> DeviceInstanceTest::makeInstance(std::int32_t deviceId) {
  // The record starts empty and is filled by a search on the id alone, with -1 for the other
  // search values. The instance gets a plain pointer to the link, so it must not outlive the
  // fixture's link.
  auto d = etsext::emptyRecord<DAL_DEVICE>();
  EXPECT_EQ(link->DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &d), DAL_OK);
  return std::make_unique<TDeviceInstanzQor>(main, link.get(), d);
}

std::unique_ptr<TDeviceInstanzQor> DeviceInstanceTest::makeBareInstance() {
  auto device = makeInstance();
  // Mode 3 only takes effect when the device is created, so it is set before the test calls
  // CreateNewDevice.
  device->SetInitModus(3);
  return device;
}

std::string DeviceInstanceTest::blob(std::int32_t deviceId) {
  return server().withProject([&](ets2sim::ProjectDatabase& db) { return db.device(deviceId)->blob; });
}

void DeviceInstanceTest::setBlob(const std::string& text, std::int32_t deviceId) {
  server().withProject([&](ets2sim::ProjectDatabase& db) { db.device(deviceId)->blob = text; });
}

DAL_DEVICE_OBJECT DeviceInstanceTest::deviceObject(int number) {
  // Reads the objects over the link on each call, so the record shows the present state of ETS2.
  TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
  std::vector<DAL_DEVICE_OBJECT> objects;
  EXPECT_TRUE(params.ReadDeviceObjects(objects));
  for (const auto& o : objects) {
    if (o.snObjectNumber == number) return o;
  }
  // A missing number fails the test but does not stop it; the caller goes on with an empty record.
  ADD_FAILURE() << "no device object " << number;
  return etsext::emptyRecord<DAL_DEVICE_OBJECT>();
}

TEtsObjekt* DeviceInstanceTest::addObject(TDeviceInstanzQor& device, int number) {
  const DAL_DEVICE_OBJECT o = deviceObject(number);
  const int root = device.GetDevice()->GetHandle();
  auto* object =
      new TEtsObjekt(&device, root, root, "Objekt " + IntToStr(number), o.lCommObjectId, o.lDeviceObjectId, number, 0,
                     5000, 1, T_DB_EnumEtsObjekt::eoaGeraeteObjekt, static_cast<TEnumObjectType>(o.snObjectType + 1),
                     T_DB_EnumObjektBasis::eioNurLesen, 0, 0);
  // The object is registered with the device before it is written.
  device.SetPointer2List(object);
  device.WriteObject(*object);
  return object;
}

// A device value knows its parameter only by id, so the display order is first looked up in the
// device's program and the id then in the device's values. Without a match nothing changes and
// nothing is reported.
void DeviceInstanceTest::setEtsParameter(int displayOrder, std::int32_t value) {
  server().withProject([&](ets2sim::ProjectDatabase& db) {
    auto* d = db.device(ets2sim::kDemoDeviceId);
    for (const auto& p : db.program(d->programId)->parameters) {
      if (p.displayOrder != displayOrder) continue;
      for (auto& v : d->parameters) {
        if (v.parameterId == p.id) v.value = value;
      }
    }
  });
}

std::set<int> DeviceInstanceTest::etsObjectsInUse() {
  return server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::set<int> out;
    const auto& d = *db.device(ets2sim::kDemoDeviceId);
    for (const auto& o : d.objects) {
      if (db.inUse(d, o)) out.insert(o.number);
    }
    return out;
  });
}

std::vector<AnsiString> DeviceInstanceTest::boxTexts() const {
  std::vector<AnsiString> texts;
  for (const auto& r : prompt.requests()) texts.push_back(r.text);
  return texts;
}

int DeviceInstanceTest::etsLinkCount(std::int32_t deviceObjectId) {
  return server().withProject([&](ets2sim::ProjectDatabase& db) {
    int n = 0;
    for (const auto& l : db.links) n += l.deviceObjectId == deviceObjectId ? 1 : 0;
    return n;
  });
}

std::int32_t DeviceInstanceTest::etsSendingSubGroup(std::int32_t deviceObjectId) {
  return server().withProject([&](ets2sim::ProjectDatabase& db) {
    for (const auto& l : db.links) {
      if (l.deviceObjectId == deviceObjectId && l.sendFlag > 0) return l.subGroupId;
    }
    // Written as int32_t because both returns of the lambda must have the same type.
    return std::int32_t{0};
  });
}

}  // namespace qoredit::test
