// Presence keys: at most two per device, and the key's presence object
// following the press function.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KeyDevice.h"
#include "Prompt.h"
#include "TFunktionsContainer.h"
#include "TQorFunktionPraesenzTaste.h"

using qortest::GridView;
using qortest::KeyDevice;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using C = TFunktionsContainer;
using Praesenz = TQorFunktionPraesenzTaste;

// Keys 1 and 2 already have function 7 when key 3, still on function 1, tries to take it through
// the grid. The scripted prompt catches the box that a refusal opens, so the test can read its
// caption and text. The choice itself still returns true; the refusal shows in the box and in the
// values that stay.
TEST(PresenceKey, AThirdPresenceKeyIsRefusedAndTheKeyKeepsItsKind) {
  KeyDevice device;
  device.addKey(1, 7);
  device.addKey(2, 7);
  TQorTaste& third = device.addKey(3, 1);
  GridView view(third);
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  // Building the three keys has produced calls and notices of its own; they are dropped so that
  // the sequence below holds only what the choice causes.
  device.host.clearCalls();
  device.host.takeNotices();

  ASSERT_TRUE(view.choose(C::kTagTastenfunktion, 7));
  EXPECT_THAT(device.sequence(), ElementsAre("check(7)"));
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "Tastenfunktion erstellen");
  EXPECT_EQ(
      prompt.requests()[0].text,
      "Die Tastenfunktion 'Pr\xE4senz-Taste' darf nur zweimal eingef\xFCgt werden.\nBearbeitung wird abgebrochen.");
  EXPECT_EQ(third.GetFunctionType(), ncQorFunktionSchalten);
  EXPECT_EQ(device.record(third)->Param4, 1);
  EXPECT_THAT(device.viewPosts(), IsEmpty());
  // The grid is rebuilt so that the text checked comes from the key and not from the entry just
  // picked in the cell.
  view.refresh();
  EXPECT_EQ(view.editor(C::kTagTastenfunktion)->Text, "Schalten");
}

TEST(PresenceKey, ThePressFunctionSwitchesThePresenceObject) {
  struct Case {
    int from;
    int to;
    // The expected object calls, each as args[0]=args[1]. Going from 4 to 5 or 6 makes none, 4 to
    // 1 gives "800=0" and 2 to 6 gives "800=6". A step from 1 to 2 still makes the call, with 0
    // again.
    std::vector<std::string> calls;
  } cases[] = {
      {4, 5, {}},        {4, 6, {}},        {4, 1, {"800=0"}}, {4, 3, {"800=0"}},
      {1, 2, {"800=0"}}, {2, 6, {"800=6"}}, {3, 4, {"800=6"}},
  };
  for (const auto& c : cases) {
    KeyDevice device;
    TQorTaste& key = device.addKey(8, 7);
    GridView view(key);
    if (c.from != 5) {
      ASSERT_TRUE(view.choose(Praesenz::kTagFktDruckPraesenztaste, c.from));
    }
    // Choosing the starting function can itself set the object, so those calls are cleared before
    // the step under test.
    device.host.clearCalls();
    device.host.takeNotices();
    ASSERT_TRUE(view.choose(Praesenz::kTagFktDruckPraesenztaste, c.to));
    std::vector<std::string> calls;
    for (const auto& call : device.host.calls()) {
      if (call.operation != "AddEtsObjectByDisplayOrder") continue;
      // Set on the key, asking before linked objects go, objects placed at -100.
      EXPECT_EQ(call.object, &key);
      EXPECT_EQ(call.args[2], -100);
      EXPECT_EQ(call.args[3], 1);
      calls.push_back(std::to_string(call.args[0]) + "=" + std::to_string(call.args[1]));
    }
    EXPECT_EQ(calls, c.calls) << c.from << "->" << c.to;
    // This is the record of the function object, whose Param4 holds the press function; in the
    // key's own record Param4 holds the kind of key function.
    EXPECT_EQ(device.record(*key.GetFunktion())->Param4, c.to);
    EXPECT_THAT(device.viewPosts(), ElementsAre("AbgleichFormVerw", "RefreshViews"));
  }
}

// Going from 4 to 2 needs the object call, and the host answers it with 0. The function then stays
// at 4, in the object as in the record, and both view posts still go out.
TEST(PresenceKey, ARefusedSwitchKeepsThePressFunctionButRewritesAndRefreshes) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 7);
  GridView view(key);
  device.host.setAnswer("AddEtsObjectByDisplayOrder", 0);
  device.host.takeNotices();
  ASSERT_TRUE(view.choose(Praesenz::kTagFktDruckPraesenztaste, 2));
  EXPECT_EQ(key.GetFunktion()->GetWert(7), 4);
  EXPECT_EQ(device.record(*key.GetFunktion())->Param4, 4);
  EXPECT_THAT(device.viewPosts(), ElementsAre("AbgleichFormVerw", "RefreshViews"));
}

TEST(PresenceKey, InternalPressFunctionsOfferNoStatusDisplayAndDropAStoredOne) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 7);
  GridView view(key);
  // The status display is stored first, under a press function that still offers it, so that the
  // switch to 3 has a value to drop.
  ASSERT_TRUE(view.choose(Praesenz::kTagStatusLed, 3));              // "Invertierte Statusanzeige"
  ASSERT_TRUE(view.choose(Praesenz::kTagFktDruckPraesenztaste, 3));  // "Intern UM"
  view.refresh();
  const TCell* led = view.editor(Praesenz::kTagStatusLed);
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->Items.size(), 4u);
  EXPECT_EQ(led->Text, "Bet\xE4tigungsanzeige");
  // The replacement value 4 is in the record too, not just in the cell.
  EXPECT_EQ(device.record(*key.GetFunktion())->Param3, 4);

  ASSERT_TRUE(view.choose(Praesenz::kTagFktDruckPraesenztaste, 6));
  view.refresh();
  EXPECT_EQ(view.editor(Praesenz::kTagStatusLed)->Items.size(), 6u);
}

TEST(PresenceKey, WritesNoGlobalParameters) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 7);
  TDatenManager<TDatenStruktur> records;
  // The target is a copy, so the device's own record stays out of the call.
  TDatenStruktur target = *device.record(*key.GetFunktion());
  AnsiString text = "x";
  EXPECT_EQ(key.GetFunktion()->WriteGlobalParameter(&records, &target, text), 1);
  EXPECT_FALSE(key.GetFunktion()->GlobalParameterEnabled());
}
