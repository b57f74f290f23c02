// The object check: the model's objects that ETS2 does not show are
// reported, the objects ETS2 shows but the model lacks are switched off in
// ETS2; the model is never changed; the closing box tells the outcome.
#include <gtest/gtest.h>

#include "DialogKit.h"
#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "TEtsDeviceParam.h"

namespace qoredit::test {
namespace {

using ets2sim::FaultKind;

const AnsiString kCaption =
    "Ets-Datenbank \xFC"
    "berpr\xFC"
    "fen.";
const AnsiString kNichtRepariert =
    "Die Datenbank konnte nicht repariert werden.\nBitte l\xF6schen Sie das Ger\xE4t und legen Sie es neu an.";
const AnsiString kFehlt = "Achtung: Objekt nicht in der Ets-Datenbank gefundne.\nObjekt Nr.:";
const AnsiString kUeberzaehlig =
    "Achtung: Ets-Datenbank enth\xE4lt \xFC"
    "berz\xE4hlige Daten.\nObjekt Nr.:";

class EtsObjectCheckTest : public DeviceInstanceTest {
 protected:
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeInstance();
    ASSERT_TRUE(device->CreateNewDevice());  // the model and ETS2 hold objects 80 and 81 (parameter 5000)
    records = device->RecordLines();
  }
  long etsValue(int displayOrder) {
    TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
    long value = -1;
    EXPECT_EQ(params.GetDeviceParamData(static_cast<short>(displayOrder), value), 0);
    return value;
  }
  std::vector<platform::PromptRequest> boxes() { return prompt.requests(); }

  platform::RecordingDialogKit kit;
  platform::DialogKitScope kitScope{kit};
  std::unique_ptr<TDeviceInstanzQor> device;
  std::vector<AnsiString> records;
};

TEST_F(EtsObjectCheckTest, MatchingDeviceEndsWithTheSuccessBoxAndShowsThreeSteps) {
  EXPECT_TRUE(device->EtsObjektCheck());
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text,
            "Datenbank \xDC"
            "berpr\xFC"
            "fung erfogreich beendet.");
  EXPECT_EQ(shown[0].caption, kCaption);
  EXPECT_EQ(shown[0].icon, platform::Icon::None);
  std::vector<int> steps;
  for (const auto& e : kit.events()) {
    if (e.call == platform::RecordingDialogKit::Call::Set) steps.push_back(e.step);
  }
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  // Three steps and one for each distinct object number (80 and 81).
  EXPECT_EQ(kit.events().back().call, platform::RecordingDialogKit::Call::Stop);
  EXPECT_EQ(kit.events()[2].record.Steps, 5);
  EXPECT_FALSE(kit.open(false));
}

TEST_F(EtsObjectCheckTest, MissingObjectsAreReportedAndSurplusOnesSwitchedOffInEts) {
  setEtsParameter(5000, 0);  // ETS2 no longer shows the model's objects 80 and 81
  setEtsParameter(300, 3);   // ETS2 shows key 3's blind objects 2 and 18, the model has none
  EXPECT_TRUE(device->EtsObjektCheck());
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(shown[0].text, kFehlt + "80\n\n" + kNichtRepariert);
  EXPECT_EQ(shown[0].icon, platform::Icon::Error);
  EXPECT_EQ(shown[1].text, kFehlt + "81\n\n" + kNichtRepariert);
  // One surplus finding per parameter: its first object's number.
  EXPECT_EQ(shown[2].text, kUeberzaehlig + "2\n\nDatenbank wurde korrigiert.");
  EXPECT_EQ(shown[2].caption, kCaption);
  EXPECT_EQ(shown[2].icon, platform::Icon::Warning);
  // The repaired finding came last.
  EXPECT_EQ(shown[3].text,
            "Datenbank \xDC"
            "berpr\xFC"
            "fung erfolgreich beendet.\nFehler wurden korrigiert.");
  EXPECT_EQ(etsValue(300), 0);
  EXPECT_EQ(etsValue(5000), 0);
  EXPECT_EQ(device->RecordLines(), records);
}

TEST_F(EtsObjectCheckTest, RefusedSwitchOffAfterARepairEndsAsNotRepaired) {
  setEtsParameter(100, 1);
  setEtsParameter(200, 1);
  inject({FaultKind::Result, 0, FKT_CoSetDeviceParameterValueLong, {}, 0xFFFFFFFF, false, 2});
  EXPECT_TRUE(device->EtsObjektCheck());
  const auto shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, kUeberzaehlig + "0\n\nDatenbank wurde korrigiert.");
  EXPECT_EQ(shown[1].text, kUeberzaehlig + "1\n\n" + kNichtRepariert);
  EXPECT_EQ(shown[1].icon, platform::Icon::Error);
  EXPECT_EQ(shown[2].text, kNichtRepariert);
  EXPECT_EQ(shown[2].icon, platform::Icon::Error);
  EXPECT_EQ(etsValue(100), 0);
  EXPECT_EQ(etsValue(200), 1);
  EXPECT_EQ(device->RecordLines(), records);
}

}  // namespace
}  // namespace qoredit::test
