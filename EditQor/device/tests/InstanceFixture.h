#pragma once
// A device instance of the stand-in's demo device (device id 1), on a link of
// this process; the program folder is the test's own temporary folder. Boxes
// go to the scripted prompt, detail boxes to a recording error box.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DemoProject.h"
#include "ErrorBox.h"
#include "HeadlessMainWindow.h"
#include "StandInFixture.h"
#include "TDeviceInstanzQor.h"
#include "TEtsObjekt.h"

namespace qoredit::test {

class DeviceInstanceTest : public ets2sim::test::StandInLinkTest {
 protected:
  void SetUp() override;
  // A new instance of the device (the demo device unless told).
  std::unique_ptr<TDeviceInstanzQor> makeInstance(std::int32_t deviceId = ets2sim::kDemoDeviceId);
  // An instance whose new device gets its root alone (no default keys, controller and objects).
  std::unique_ptr<TDeviceInstanzQor> makeBareInstance();
  // The BLOB ETS2 holds for the device.
  std::string blob(std::int32_t deviceId = ets2sim::kDemoDeviceId);
  void setBlob(const std::string& text, std::int32_t deviceId = ets2sim::kDemoDeviceId);
  // The ETS2 device object of that object number of the demo device.
  DAL_DEVICE_OBJECT deviceObject(int number);
  // A communication object of the model for that object number, under the device root, registered and written.
  TEtsObjekt* addObject(TDeviceInstanzQor& device, int number);
  // Sets the demo device's value of the parameter with that display order in ETS2's project, as ETS2's user would.
  void setEtsParameter(int displayOrder, std::int32_t value);
  // The numbers of the demo device's objects that ETS2 has in use.
  std::set<int> etsObjectsInUse();
  // The texts of the boxes shown so far.
  std::vector<AnsiString> boxTexts() const;
  // The number of ETS2 links of the device object, and the sending one's sub group (0 when none).
  int etsLinkCount(std::int32_t deviceObjectId);
  std::int32_t etsSendingSubGroup(std::int32_t deviceObjectId);

  std::string folder;
  HeadlessMainWindow main;
  platform::RecordingErrorBox errors;
  platform::ErrorBoxScope errorScope{errors};
};

}  // namespace qoredit::test
