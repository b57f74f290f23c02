// A new device's default model from ETS2's device parameters, and the model's
// communication objects rebuilt when a display-order parameter is set.
#include <gtest/gtest.h>

#include <utility>

#include "Ets2Codes.h"
#include "InstanceFixture.h"
#include "RecordTypes.h"
#include "TEtsDeviceParam.h"
#include "TFunktionBasis.h"
#include "TQorSystem.h"
#include "TQorTaste.h"

namespace qoredit::test {
namespace {

using ets2sim::FaultKind;
using platform::Answer;

// Box texts are compared whole, byte for byte: \xF6 is the one Windows-1252 byte for ö, and the
// escape ends there because the s after it is no hex digit.
const AnsiString kAskLinks = "Dieser Vorgang wird Assoziationen l\xF6schen.\nFortfahren?";

// The tests hold three states against each other: the parameter values and links in ETS2, the
// object tree of the model, and the record store that a save writes. The helpers below read one
// state each, so a test can tell a change that reached one of them but not the others.
class DeviceModelBuildTest : public DeviceInstanceTest {
 protected:
  // The value ETS2 holds for the device's parameter of that display order.
  long etsValue(int displayOrder) {
    // Asks ETS2 over the link with a parameter object of its own, so the value seen is what ETS2
    // holds and not what the device under test believes.
    TEtsDeviceParam params(link.get(), ets2sim::kDemoDeviceId);
    // No test expects -1, so a read that fails and leaves the value untouched cannot pass for a
    // cleared parameter, which is 0.
    long value = -1;
    EXPECT_EQ(params.GetDeviceParamData(static_cast<short>(displayOrder), value), 0);
    return value;
  }
  // The model's communication objects by object number: (position id, parent handle).
  std::map<int, std::pair<int, int>> modelObjects(TDeviceInstanzQor& device) {
    std::map<int, std::pair<int, int>> out;
    // Keys, LEDs and the controller fail the cast and are left out. A number that occurs twice
    // makes emplace report false and fails the test; without that check the second object would
    // vanish from the map unnoticed.
    for (const auto& [handle, object] : device.Objects()) {
      if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get())) {
        EXPECT_TRUE(out.emplace(ets->GetObjektNummer(), std::pair{ets->GetPosId(), ets->GetParentHandle()}).second);
      }
    }
    return out;
  }
  std::vector<TDataBasis*> children(TDeviceInstanzQor& device, TDataBasis* parent) {
    std::vector<TDataBasis*> out;
    for (const auto& [handle, object] : device.Objects()) {
      // Compares handles, and leaves out the parent itself in case its parent handle is its own.
      if (object->GetParentHandle() == parent->GetHandle() && object.get() != parent) out.push_back(object.get());
    }
    return out;
  }
  bool hasRecord(TDeviceInstanzQor& device, TDataBasis* o) {
    // A record is looked up by system, parent and handle together, so one filed under the wrong
    // parent counts as missing.
    return device.FindDatenSatz(o->GetSystemHandle(), o->GetParentHandle(), o->GetHandle()) != nullptr;
  }
};

TEST_F(DeviceModelBuildTest, NewDeviceGetsKeysLockBehaviourControllerAndObjectsFromEtsParameters) {
  auto device = makeInstance();
  ASSERT_TRUE(device->CreateNewDevice());
  auto* root = dynamic_cast<TQorSystem*>(device->GetDevice());
  ASSERT_NE(root, nullptr);
  // The same 4 and 1 that MissingKeyParametersCreateNothing puts back into parameters 61 and 62.
  EXPECT_EQ(root->GetAnzahlTasten(), 4);
  EXPECT_EQ(root->GetTastenAnordnung(), 1);
  // Creating the device switches this parameter on: it reads 0 where creation is refused or runs
  // without defaults.
  EXPECT_EQ(etsValue(5000), 1);

  std::map<int, AnsiString> keys;  // position -> name
  TDataBasis* regler = nullptr;
  for (const auto& [handle, object] : device->Objects()) {
    EXPECT_TRUE(hasRecord(*device, object.get())) << object->GetName(false);
    if (object->GetTyp() == ncQorRegler) regler = object.get();
    if (object->GetTyp() != ncQorTaste) continue;
    EXPECT_EQ(object->GetParentHandle(), root->GetHandle());
    const TDatenStruktur* record = device->FindDatenSatz(object->GetSystemHandle(), root->GetHandle(), handle);
    ASSERT_NE(record, nullptr);
    // The name is taken from the stored record, not from the object, so the map also shows that
    // the default names reached the store.
    keys[object->GetPosId()] = record->Name;
    std::map<int, int> kinds;  // type -> position id
    for (TDataBasis* child : children(*device, object.get())) kinds[child->GetTyp()] = child->GetPosId();
    EXPECT_EQ(kinds.count(ncQorFunktionKeineFkt), 1u);
    ASSERT_EQ(kinds.count(ncQorSperrverhalten), 1u);
    EXPECT_EQ(kinds[ncQorSperrverhalten], 1);
    // A new key has no LED child; ModifyTastenLed adds one once the key's function asks for it.
    EXPECT_EQ(kinds.count(ncQorTastenLed), 0u);
  }
  EXPECT_EQ(keys, (std::map<int, AnsiString>{{1, "Taste 1"}, {2, "Taste 2"}, {3, "Taste 3"}, {4, "Taste 4"}}));
  ASSERT_NE(regler, nullptr);
  EXPECT_EQ(regler->GetName(false), "Stetigregler");
  // The controller takes the position after the keys, which hold 1 to 4.
  EXPECT_EQ(regler->GetPosId(), 5);

  // Every object parameter 5000 enables, under the root at its number - 100; none of the key LEDs.
  const auto objects = modelObjects(*device);
  std::vector<int> numbers;
  for (const auto& [number, where] : objects) {
    numbers.push_back(number);
    // Object 80 lies at position -20 and object 81 at -19. The later tests pass the same -100 as
    // offset when they set parameter 5000 themselves.
    EXPECT_EQ(where, (std::pair{number - 100, root->GetHandle()}));
  }
  // The map iterates by object number, so the list is sorted whatever order the objects were
  // created in.
  EXPECT_EQ(numbers, (std::vector<int>{80, 81}));
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(DeviceModelBuildTest, MissingKeyParametersCreateNothing) {
  // One parameter is cleared per pass and restored at its end; otherwise the second pass would
  // fail on account of the first one's parameter.
  for (const int order : {61, 62}) {
    SCOPED_TRACE(order);
    setEtsParameter(order, 0);
    auto device = makeInstance();
    EXPECT_FALSE(device->CreateNewDevice());
    EXPECT_TRUE(device->Objects().empty());
    EXPECT_TRUE(device->Store().empty());
    // The refusal comes before anything is switched on in ETS2, so no parameter is left set for a
    // device that was not built.
    EXPECT_EQ(etsValue(5000), 0);
    setEtsParameter(order, order == 61 ? 4 : 1);
  }
}

TEST_F(DeviceModelBuildTest, InitModeWithoutDefaultsLeavesTheRootAlone) {
  auto device = makeInstance();
  // In this mode creation still succeeds, but stops at the root: no keys, no controller, and
  // parameter 5000 stays off.
  device->SetInitModus(3);
  ASSERT_TRUE(device->CreateNewDevice());
  ASSERT_EQ(device->Objects().size(), 1u);
  EXPECT_EQ(device->Objects().begin()->second.get(), device->GetDevice());
  EXPECT_EQ(etsValue(5000), 0);
}

TEST_F(DeviceModelBuildTest, ReopenSkipsLockBehaviourOfANonLockingDeviceAndReportsUnknownTypes) {
  {
    // The first instance lives in its own block, so the second one below can know the changes only
    // from the BLOB saved in ETS2.
    auto device = makeInstance();
    ASSERT_TRUE(device->GetDataFromServer(false));
    auto* root = dynamic_cast<TQorSystem*>(device->GetDevice());
    ASSERT_NE(root, nullptr);
    root->SetAnzahlTasten(0);
    // The key count was changed on the object; this brings it into the root's record, which is
    // what the BLOB is written from.
    device->WriteObject(*root);
    TDatenStruktur unknown;
    unknown.Typ = 4711;
    unknown.Name = "Fremd";
    // A save refuses a record out of its place, so this one gets a fresh handle and the root as
    // parent and system. Its type alone is what the reader does not know.
    unknown.Handle = device->GetHandleRegistry()->GetNew();
    unknown.Parent = root->GetHandle();
    unknown.System = root->GetSystemHandle();
    device->Store().add(unknown);
    ASSERT_TRUE(device->WriteBlob());
  }
  auto device = makeInstance();
  ASSERT_TRUE(device->GetDataFromServer(false));
  int locks = 0, reglers = 0;
  for (const auto& [handle, object] : device->Objects()) {
    locks += object->GetTyp() == ncQorSperrverhalten ? 1 : 0;
    reglers += object->GetTyp() == ncQorRegler ? 1 : 0;
  }
  EXPECT_EQ(locks, 0);
  EXPECT_EQ(reglers, 1);
  // The one box names the unknown record; the lock behaviours are skipped without a word.
  EXPECT_EQ(boxTexts(), std::vector<AnsiString>{"Unbekannter Typ: 4711\nName: Fremd"});
  // The skipped records stay: the next save keeps them.
  int lockRecords = 0;
  // Counts the record lines that contain the name: one for each of the four keys of the default
  // device, although no object was built from them.
  for (const AnsiString& line : device->RecordLines()) lockRecords += line.find("Sperrverhalten") != AnsiString::npos;
  EXPECT_EQ(lockRecords, 4);
}

// --- display-order parameters ------------------------------------------------------

class DisplayOrderTest : public DeviceModelBuildTest {
 protected:
  void SetUp() override {
    DeviceModelBuildTest::SetUp();
    device = makeInstance();
    // A fatal failure here keeps the test body from running on a half-built device. Each test thus
    // starts with parameter 5000 at 1 and the unlinked objects 80 and 81.
    ASSERT_TRUE(device->CreateNewDevice());
    root = device->GetDevice();
  }
  // Looks the object up anew on each call, since setting a parameter may delete it; null when the
  // model has none of that number.
  TEtsObjekt* object(int number) { return device->GetObjectFromObjectNr(number); }
  // Key 1 and its function (none yet); null where the new device lacks them.
  std::pair<TDataBasis*, TFunktionBasis*> firstKey() {
    for (const auto& [handle, o] : device->Objects()) {
      // The function is found by the type for "no function", which a new key has. A missing child
      // gives a null pointer through the cast as well.
      if (o->GetTyp() == ncQorTaste && o->GetPosId() == 1)
        return {o.get(), dynamic_cast<TFunktionBasis*>(device->FindChild(o->GetHandle(), ncQorFunktionKeineFkt))};
    }
    return {nullptr, nullptr};
  }
  // Owns the model that root points into. As a member of the derived fixture it is destroyed
  // before the base fixture's members, such as the link.
  std::unique_ptr<TDeviceInstanzQor> device;
  TDataBasis* root = nullptr;
};

TEST_F(DisplayOrderTest, SettingAndClearingAParameterCreatesAndDeletesItsObjects) {
  // Arguments are the parent, the display order, the value, the offset from object number to
  // position, and whether to ask before linked objects go. Object 33 with offset 1 gets position
  // 34.
  ASSERT_TRUE(device->AddEtsObjectByDisplayOrder(root, 1710, 1, 1, true));
  EXPECT_EQ(etsValue(1710), 1);
  TEtsObjekt* led = object(33);
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->GetPosId(), 34);
  EXPECT_EQ(led->GetName(false), "LED Taste 2 [Status]");
  EXPECT_TRUE(hasRecord(*device, led));

  const std::size_t records = device->Store().size();
  ASSERT_TRUE(device->AddEtsObjectByDisplayOrder(root, 1710, 0, 1, true));
  EXPECT_EQ(object(33), nullptr);
  EXPECT_EQ(etsValue(1710), 0);
  EXPECT_LT(device->Store().size(), records);
  // Asking was allowed, but the object had no link, so there was nothing to ask about.
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(DisplayOrderTest, LinkedObjectsAreDeletedOnlyAfterOneYes) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, object(80)->GetHandle(), true));
  ASSERT_TRUE(device->LinkToSubGroup(1004, object(81)->GetHandle(), true));
  const auto before = modelObjects(*device);
  // Fetched while the object exists: after the deletion its links can still be counted in ETS2,
  // but only by this id.
  const std::int32_t dobj = object(80)->GetDeviceObjectId();

  prompt.push(Answer::No);
  // After a No the model, the parameter and the link must all be unchanged; a parameter already
  // cleared in ETS2 would no longer match the objects kept.
  EXPECT_FALSE(device->AddEtsObjectByDisplayOrder(root, 5000, 0, -100, true));
  EXPECT_EQ(modelObjects(*device), before);
  EXPECT_EQ(etsValue(5000), 1);
  EXPECT_EQ(etsLinkCount(dobj), 1);
  EXPECT_EQ(boxTexts(), std::vector<AnsiString>{kAskLinks});

  prompt.push(Answer::Yes);
  EXPECT_TRUE(device->AddEtsObjectByDisplayOrder(root, 5000, 0, -100, true));
  EXPECT_TRUE(modelObjects(*device).empty());
  EXPECT_EQ(etsValue(5000), 0);
  EXPECT_EQ(etsLinkCount(dobj), 0);
  EXPECT_EQ(boxTexts().size(), 2u);  // one question for two linked objects
  EXPECT_TRUE(device->GetConfirmDelete());
}

TEST_F(DisplayOrderTest, NoQuestionWithoutAskOrUnderNoConfirm) {
  // Each pass tests one reason for silence: first the call does not ask, then it does ask but the
  // device is set to no confirmation.
  for (const bool noConfirm : {false, true}) {
    SCOPED_TRACE(noConfirm);
    // The second pass needs this to get back the objects that the first one deleted.
    ASSERT_TRUE(device->AddEtsObjectByDisplayOrder(root, 5000, 1, -100, false));
    ASSERT_TRUE(device->LinkToSubGroup(1003, object(80)->GetHandle(), true));
    device->SetNoConfirm(noConfirm);
    EXPECT_TRUE(device->AddEtsObjectByDisplayOrder(root, 5000, 0, -100, noConfirm));
    EXPECT_EQ(object(80), nullptr);
    device->SetNoConfirm(false);
  }
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(DisplayOrderTest, ValueEtsRefusesLeavesTheObjectsAsTheyWere) {
  ASSERT_TRUE(device->LinkToSubGroup(1003, object(80)->GetHandle(), true));
  const auto before = modelObjects(*device);
  const std::size_t records = device->Store().size();
  // Makes ETS2 refuse the new value after the user has agreed. Objects, records and links must
  // then stand as before, because the parameter still reads 1.
  inject({FaultKind::Result, 0, FKT_CoSetDeviceParameterValueLong});
  prompt.push(Answer::Yes);
  EXPECT_FALSE(device->AddEtsObjectByDisplayOrder(root, 5000, 0, -100, true));
  EXPECT_EQ(modelObjects(*device), before);
  EXPECT_EQ(device->Store().size(), records);
  EXPECT_EQ(etsLinkCount(object(80)->GetDeviceObjectId()), 1);
  EXPECT_EQ(etsValue(5000), 1);
  const auto texts = boxTexts();
  // The first box is the question about the links, the second the refusal.
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1],
            "Objekt konnte nicht erzeugt werden.\n Unbekannter Fehler.\nDisplayOrder: 5000\nParameterValue: 0");
}

TEST_F(DisplayOrderTest, UnknownParameterIsReportedAndChangesNothing) {
  const auto before = modelObjects(*device);
  EXPECT_FALSE(device->AddEtsObjectByDisplayOrder(root, 4711, 1, 0, true));
  EXPECT_EQ(modelObjects(*device), before);
  EXPECT_EQ(boxTexts(), std::vector<AnsiString>{"Objekt nicht gefunden.\nDisplayOrder: 4711\nParameterValue: 0"});
}

TEST_F(DisplayOrderTest, DeleteCheckAsksOnlyForLinkedObjects) {
  EXPECT_TRUE(device->CheckIfDeleteObjectsAllowed(nullptr, {5000, 1700}));
  EXPECT_TRUE(boxTexts().empty());
  ASSERT_TRUE(device->LinkToSubGroup(1003, object(81)->GetHandle(), true));
  prompt.push(Answer::No);
  // The linked object belongs to the second parameter of the list, so the check has to go past
  // 1700, which has no objects yet.
  EXPECT_FALSE(device->CheckIfDeleteObjectsAllowed(nullptr, {1700, 5000}));
  prompt.push(Answer::Yes);
  // The earlier No is not remembered: the same check asks again.
  EXPECT_TRUE(device->CheckIfDeleteObjectsAllowed(nullptr, {1700, 5000}));
  EXPECT_EQ(boxTexts(), (std::vector<AnsiString>{kAskLinks, kAskLinks}));
  device->SetNoConfirm(true);
  EXPECT_TRUE(device->CheckIfDeleteObjectsAllowed(nullptr, {5000}));
  EXPECT_EQ(boxTexts().size(), 2u);
}

TEST_F(DisplayOrderTest, KeyLedComesWithItsStatusObjectAndGoesOnlyAfterYes) {
  const auto [key, function] = firstKey();
  ASSERT_NE(key, nullptr);
  ASSERT_NE(function, nullptr);
  // ModifyTastenLed goes by this setting of the function: with slLedStatusobjekt the key gets an
  // LED, with slImmerAus it loses it.
  function->SetFktStatusLed(T_DB_EnumQorFunktionBasis::slLedStatusobjekt);

  ASSERT_TRUE(device->ModifyTastenLed(function, key->GetHandle(), true));
  TDataBasis* led = device->FindChild(key->GetHandle(), ncQorTastenLed);
  ASSERT_NE(led, nullptr);
  // Position 1 among the key's children is taken by its lock behaviour.
  EXPECT_EQ(led->GetPosId(), 2);
  TEtsObjekt* status = object(32);
  ASSERT_NE(status, nullptr);
  // The status object hangs under the LED, not under the key or the root as the objects of the
  // other tests do; its position is 32 + 1.
  EXPECT_EQ(status->GetParentHandle(), led->GetHandle());
  EXPECT_EQ(status->GetPosId(), 33);
  EXPECT_EQ(etsValue(1700), 1);
  // A key that has its LED gets no second one.
  const std::size_t objects = device->Objects().size();
  // False also means that there was nothing to change, not just that the user said No.
  EXPECT_FALSE(device->ModifyTastenLed(function, key->GetHandle(), true));
  EXPECT_EQ(device->Objects().size(), objects);

  ASSERT_TRUE(device->LinkToSubGroup(1004, status->GetHandle(), true));
  const std::int32_t dobj = status->GetDeviceObjectId();
  function->SetFktStatusLed(T_DB_EnumQorFunktionBasis::slImmerAus);
  prompt.push(Answer::No);
  EXPECT_FALSE(device->ModifyTastenLed(function, key->GetHandle(), true));
  // The No covers the LED too: the pointers are the same as before, so nothing was deleted and
  // built again.
  EXPECT_EQ(device->FindChild(key->GetHandle(), ncQorTastenLed), led);
  EXPECT_EQ(object(32), status);
  EXPECT_EQ(etsValue(1700), 1);
  EXPECT_EQ(etsLinkCount(dobj), 1);

  prompt.push(Answer::Yes);
  // The function still holds slImmerAus from the refused attempt, so repeating the call is enough
  // to remove the LED, its status object and the link.
  EXPECT_TRUE(device->ModifyTastenLed(function, key->GetHandle(), true));
  EXPECT_EQ(device->FindChild(key->GetHandle(), ncQorTastenLed), nullptr);
  EXPECT_EQ(object(32), nullptr);
  EXPECT_EQ(etsValue(1700), 0);
  EXPECT_EQ(etsLinkCount(dobj), 0);
  EXPECT_EQ(boxTexts(), (std::vector<AnsiString>{kAskLinks, kAskLinks}));
}

TEST_F(DisplayOrderTest, KeyLedStaysWhenEtsRefusesItsStatusObject) {
  const auto [key, function] = firstKey();
  ASSERT_NE(key, nullptr);
  ASSERT_NE(function, nullptr);
  function->SetFktStatusLed(T_DB_EnumQorFunktionBasis::slLedStatusobjekt);
  inject({FaultKind::Result, 0, FKT_CoSetDeviceParameterValueLong});
  // True because the LED itself was made; that its status object failed shows only in the box and
  // in the missing object 32.
  EXPECT_TRUE(device->ModifyTastenLed(function, key->GetHandle(), true));
  TDataBasis* led = device->FindChild(key->GetHandle(), ncQorTastenLed);
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(object(32), nullptr);
  EXPECT_EQ(etsValue(1700), 0);
  ASSERT_EQ(boxTexts().size(), 1u);
  // rfind with position 0 tests how the text begins; the details after the first sentence are left
  // open.
  EXPECT_EQ(boxTexts()[0].rfind("Objekt konnte nicht erzeugt werden.", 0), 0u) << boxTexts()[0];
  // The LED is the device's: its record is there for the next save.
  EXPECT_NE(device->FindDatenSatz(led->GetSystemHandle(), led->GetParentHandle(), led->GetHandle()), nullptr);
}

}  // namespace
}  // namespace qoredit::test
