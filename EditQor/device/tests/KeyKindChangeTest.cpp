// A key's kind changed in its grid on a device against ETS2: the key
// function's objects follow the new kind in the model and in ETS2; linked
// objects go only after the user said Yes.
#include <gtest/gtest.h>

#include "GridEdit.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "TEtsDeviceParam.h"
#include "TQorTaste.h"
#include "T_DB_EnumFunktionsContainer.h"

namespace qoredit::test {
namespace {

using platform::Answer;
// The tag of the grid row in which the key's kind is chosen.
constexpr int kTastenfunktionTag = 1;
// Written in CP1252 bytes, as the box text is compared byte for byte.
const AnsiString kAskLinks = "Dieser Vorgang wird Assoziationen l\xF6schen.\nFortfahren?";

class KeyKindChangeTest : public DeviceInstanceTest {
 protected:
  // Each test starts from a new default model whose key at position 1 is set to fkSchalten, so a
  // later choice is a real change of kind.
  void SetUp() override {
    DeviceInstanceTest::SetUp();
    device = makeInstance();
    ASSERT_TRUE(device->CreateNewDevice());
    for (const auto& [handle, o] : device->Objects()) {
      if (o->GetTyp() == ncQorTaste && o->GetPosId() == 1) key = dynamic_cast<TQorTaste*>(o.get());
    }
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(chooseInGrid(*key, kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkSchalten));
  }
  // Uses a parameter object of its own, so the value comes from ETS2 and not from the device under
  // test.
  long etsValue(int displayOrder) {
    TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
    long value = -1;
    EXPECT_EQ(params.GetDeviceParamData(static_cast<short>(displayOrder), value), 0);
    return value;
  }
  // Finds the function by its type among the key's direct children. The type range also includes
  // two kinds that are not the key's function, so these are left out. 0 means the key has none.
  int functionType() {
    for (const auto& [handle, o] : device->Objects()) {
      if (o->GetParentHandle() == key->GetHandle() && o->GetTyp() >= ncQorFunktionKeineFkt &&
          o->GetTyp() <= ncQorFunktionLuefterstufen && o->GetTyp() != ncQorSperrverhalten &&
          o->GetTyp() != ncQorTastenLed) {
        return o->GetTyp();
      }
    }
    return 0;
  }
  // Collects object numbers in the same form as etsObjectsInUse, so the two sets can be compared
  // directly.
  std::set<int> modelObjects() {
    std::set<int> out;
    for (const auto& [handle, o] : device->Objects()) {
      if (auto* ets = dynamic_cast<TEtsObjekt*>(o.get())) out.insert(ets->GetObjektNummer());
    }
    return out;
  }

  std::unique_ptr<TDeviceInstanzQor> device;
  // Points into the device's own objects and is valid only as long as the device keeps that key.
  TQorTaste* key = nullptr;
};

TEST_F(KeyKindChangeTest, UnlinkedObjectsFollowTheKindWithoutAQuestion) {
  // Parameter 100 carries the key's kind in ETS2: 1 for fkSchalten, 2 for fkDimmen and 3 for
  // fkJalousie.
  EXPECT_EQ(etsValue(100), 1);
  EXPECT_TRUE(modelObjects().count(0));
  ASSERT_TRUE(chooseInGrid(*key, kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkDimmen));
  EXPECT_EQ(functionType(), ncQorFunktionDimmen);
  EXPECT_EQ(etsValue(100), 2);
  EXPECT_TRUE(modelObjects().count(16));
  // Comparing whole sets also catches objects of the old kind left over on either side.
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(KeyKindChangeTest, LinkedObjectsGoOnlyAfterYes) {
  TEtsObjekt* schalten = device->GetObjectFromObjectNr(0);
  ASSERT_NE(schalten, nullptr);
  ASSERT_TRUE(device->LinkToSubGroup(1003, schalten->GetHandle(), true));
  // Noted now, because the object is gone from the model after the Yes and its links are still to
  // be counted.
  const std::int32_t dobj = schalten->GetDeviceObjectId();

  // The answer has to be queued before the choice, which opens the question while it runs.
  prompt.push(Answer::No);
  chooseInGrid(*key, kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkJalousie);
  EXPECT_EQ(functionType(), ncQorFunktionSchalten);
  // The same pointer shows that No leaves the object in place, rather than removing it and
  // building it again.
  EXPECT_EQ(device->GetObjectFromObjectNr(0), schalten);
  EXPECT_EQ(etsValue(100), 1);
  EXPECT_EQ(etsLinkCount(dobj), 1);
  EXPECT_EQ(boxTexts(), std::vector<AnsiString>{kAskLinks});

  prompt.push(Answer::Yes);
  ASSERT_TRUE(chooseInGrid(*key, kTastenfunktionTag, T_DB_EnumFunktionsContainer::fkJalousie));
  EXPECT_EQ(functionType(), ncQorFunktionJalousie);
  EXPECT_EQ(etsValue(100), 3);
  // After Yes the link has gone from the project too, not just from the model.
  EXPECT_EQ(etsLinkCount(dobj), 0);
  EXPECT_EQ(modelObjects(), etsObjectsInUse());
  // Each attempt asks once, so a No is not remembered for the next one.
  EXPECT_EQ(boxTexts(), (std::vector<AnsiString>{kAskLinks, kAskLinks}));
}

}  // namespace
}  // namespace qoredit::test
