// The controller's parts and communication objects as its operating mode,
// its display and its output's settings change: after each change the model
// holds exactly the objects ETS2 has in use.
#include <gtest/gtest.h>

#include <set>

#include "DemoProject7704.h"
#include "GridEdit.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "TEtsDeviceParam.h"
#include "TQorRegler.h"
#include "TQorReglerStellGroesseAusgabe.h"

namespace qoredit::test {
namespace {

using R = T_DB_EnumQorRegler;
// Grid rows that the tests edit: chooseInGrid takes the edited object, one of these tags and the
// value to choose.
constexpr int kBetriebsartTag = 0;
constexpr int kAusfuehrungTag = 27;
constexpr int kAussenTemperaturTag = 46;

// Each test calls build() itself instead of leaving it to SetUp, so that a test can first change
// the project the device is read from, as make7704() does.
class ControllerObjectsTest : public DeviceInstanceTest {
 protected:
  void build() {
    device = makeInstance();
    ASSERT_TRUE(device->CreateNewDevice());
    regler = device->GetRegler();
    ASSERT_NE(regler, nullptr);
  }
  // Collects the numbers of the communication objects held in the model, found by their class
  // among everything the device holds. It also checks the model on the way: each object needs a
  // data record under its system, parent and own handle.
  std::set<int> modelObjects() {
    std::set<int> out;
    for (const auto& [handle, o] : device->Objects()) {
      if (auto* ets = dynamic_cast<TEtsObjekt*>(o.get())) {
        // A set would silently swallow a second object with the same number, so the insertion
        // itself is checked.
        EXPECT_TRUE(out.insert(ets->GetObjektNummer()).second) << ets->GetObjektNummer();
        EXPECT_NE(device->FindDatenSatz(o->GetSystemHandle(), o->GetParentHandle(), handle), nullptr);
      }
    }
    return out;
  }
  // The controller's objects (65 to 79) in use.
  std::set<int> controllerObjects() {
    std::set<int> out;
    // Numbers outside 65 to 79 are dropped here; the outside temperature's object 95 has to be
    // looked up in etsObjectsInUse() directly.
    for (int n : etsObjectsInUse()) {
      if (n >= 65 && n <= 79) out.insert(n);
    }
    return out;
  }
  bool hasPart(int typ) { return device->FindChild(regler->GetHandle(), typ) != nullptr; }
  void make7704() {
    server().withProject([](ets2sim::ProjectDatabase& db) { ets2sim::test::makeVariant7704(db); });
  }

  std::unique_ptr<TDeviceInstanzQor> device;
  TQorRegler* regler = nullptr;
};

// The steps run on one device, so each mode starts from what the previous one left. Heating stands
// at both ends: its second turn, after baKeineFunktion has removed everything, shows that the
// parts and objects come back.
TEST_F(ControllerObjectsTest, EveryModeChangeReplacesThePartsAndSwitchesTheObjectsInStep) {
  build();
  // The full display is chosen first because the simple one drops objects of its own accord, which
  // would blur what the mode does.
  ASSERT_TRUE(chooseInGrid(*regler, kAusfuehrungTag, R::aaAlleObjekteUndParameter));
  // Mode -> the mode's own objects: heating 73 with the first actuating value 72, cooling 75 with the
  // second 74, the second stage 69 with both actuating values.
  const struct {
    R::TEnumBetriebsart mode;
    std::set<int> present;
    std::set<int> absent;
  } kSteps[] = {
      {R::baHeizen, {72, 73}, {69, 74, 75}},
      {R::baHeizenKuehlen, {72, 73, 75}, {}},
      {R::baZweistufigesHeizen, {69, 72, 73, 74}, {75}},
      {R::baKuehlen, {74, 75}, {69, 72, 73}},
      {R::baZweistufigesKuehlen, {69, 72, 74, 75}, {73}},
      {R::baKeineFunktion, {}, {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79}},
      {R::baHeizen, {72, 73}, {69, 74, 75}},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.mode);
    ASSERT_TRUE(chooseInGrid(*regler, kBetriebsartTag, step.mode));
    EXPECT_EQ(regler->GetBetriebsart(), step.mode);
    const std::set<int> in = controllerObjects();
    // The two lists need not cover the whole range. For baHeizenKuehlen neither names 69 or 74,
    // because these depend on the output's setting; only the comparison of model and ETS2 below
    // covers them in that step.
    for (int n : step.present) EXPECT_TRUE(in.count(n)) << n;
    for (int n : step.absent) EXPECT_FALSE(in.count(n)) << n;
    EXPECT_EQ(modelObjects(), etsObjectsInUse());
    const bool parts = step.mode != R::baKeineFunktion;
    EXPECT_EQ(hasPart(ncQorReglerSollWert), parts);
    EXPECT_EQ(hasPart(ncQorReglerRaumTempMessung), parts);
    // Looked up again in each step, since baKeineFunktion takes the part away and a pointer kept
    // from an earlier step would not show that.
    auto* ausgabe = dynamic_cast<TQorReglerStellGroesseAusgabe*>(
        device->FindChild(regler->GetHandle(), ncQorReglerStellGroesseAusgabe));
    EXPECT_EQ(ausgabe != nullptr, parts);
    if (ausgabe != nullptr) {
      EXPECT_EQ(ausgabe->GetBetriebsart(), step.mode);
    }
  }
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ControllerObjectsTest, HeatingAndCoolingOnTheHeatingObjectBringsTheSwitchOverObjectAndDropsTheSecond) {
  build();
  ASSERT_TRUE(chooseInGrid(*regler, kAusfuehrungTag, R::aaAlleObjekteUndParameter));
  ASSERT_TRUE(chooseInGrid(*regler, kBetriebsartTag, R::baHeizenKuehlen));
  auto* ausgabe = dynamic_cast<TQorReglerStellGroesseAusgabe*>(
      device->FindChild(regler->GetHandle(), ncQorReglerStellGroesseAusgabe));
  ASSERT_NE(ausgabe, nullptr);
  // The starting point: with separate sending, cooling has its own object 74 and no switch-over
  // object 69 is needed.
  ASSERT_EQ(ausgabe->GetHeizenKuehlenSenden(), T_DB_EnumQorReglerStellGroesseAusgabe::saGetrennt);
  EXPECT_TRUE(controllerObjects().count(74));
  EXPECT_FALSE(controllerObjects().count(69));

  // This choice is made in the output's own grid, yet it changes the controller's objects: 74 goes
  // and 69 comes.
  ASSERT_TRUE(chooseInGrid(*ausgabe, TQorReglerStellGroesseAusgabe::kTagHeizenKuehlenSenden,
                           T_DB_EnumQorReglerStellGroesseAusgabe::saGemeinsamAufObjektHeizen));
  EXPECT_EQ(ausgabe->GetHeizenKuehlenSenden(), T_DB_EnumQorReglerStellGroesseAusgabe::saGemeinsamAufObjektHeizen);
  EXPECT_FALSE(controllerObjects().count(74));
  EXPECT_TRUE(controllerObjects().count(69));
  EXPECT_EQ(modelObjects(), etsObjectsInUse());

  // Another mode takes the switch-over object away again.
  ASSERT_TRUE(chooseInGrid(*regler, kBetriebsartTag, R::baHeizen));
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
  EXPECT_FALSE(controllerObjects().count(69));
}

// The pointers to both parts are taken before the display changes and read after it, so the test
// relies on the parts being hidden and not removed.
TEST_F(ControllerObjectsTest, TheSimpleDisplayHidesTheSetPointsAndTheOutputAndDropsTheirObjects) {
  build();
  ASSERT_TRUE(chooseInGrid(*regler, kAusfuehrungTag, R::aaAlleObjekteUndParameter));
  ASSERT_TRUE(chooseInGrid(*regler, kBetriebsartTag, R::baHeizen));
  TDataBasis* sollwert = device->FindChild(regler->GetHandle(), ncQorReglerSollWert);
  TDataBasis* ausgabe = device->FindChild(regler->GetHandle(), ncQorReglerStellGroesseAusgabe);
  ASSERT_NE(sollwert, nullptr);
  ASSERT_NE(ausgabe, nullptr);
  // Visible parts and object 70 are checked beforehand, so that their absence later is an effect
  // of the simple display.
  EXPECT_TRUE(sollwert->IsVisible());
  EXPECT_TRUE(controllerObjects().count(70));

  ASSERT_TRUE(chooseInGrid(*regler, kAusfuehrungTag, R::aaEinfacherStetigregler));
  EXPECT_FALSE(sollwert->IsVisible());
  EXPECT_FALSE(ausgabe->IsVisible());
  for (int n : {70, 71, 76, 77, 78, 79}) EXPECT_FALSE(controllerObjects().count(n)) << n;
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
}

TEST_F(ControllerObjectsTest, TwoStageCoolingDropsTheOutsideTemperatureInTheModelAndInEts) {
  // The project must become the 7704 variant before build() creates the device from it.
  make7704();
  build();
  ASSERT_TRUE(device->Is7704());
  ASSERT_TRUE(chooseInGrid(*regler, kAusfuehrungTag, R::aaAlleObjekteUndParameter));
  ASSERT_TRUE(chooseInGrid(*regler, kBetriebsartTag, R::baHeizenKuehlen));
  ASSERT_TRUE(chooseInGrid(*regler, kAussenTemperaturTag, T_DB_EnumDataBasis::ebTrue));
  // Without this the later check for a missing 95 would pass even if the object had never been in
  // use.
  ASSERT_TRUE(etsObjectsInUse().count(95));

  ASSERT_TRUE(chooseInGrid(*regler, kBetriebsartTag, R::baZweistufigesKuehlen));
  EXPECT_FALSE(etsObjectsInUse().count(95));
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
  // Comparing with an empty list, rather than asking whether it is empty, prints the message texts
  // when the test fails.
  EXPECT_EQ(boxTexts(), std::vector<AnsiString>{});
}

}  // namespace
}  // namespace qoredit::test
