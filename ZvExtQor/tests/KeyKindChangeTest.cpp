// Changing a key's kind in its grid: the old key function and its objects go,
// the new one comes with its defaults and its parameter, the key's record
// follows; and what happens when the user, the device instance or the
// variant says no.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KeyDevice.h"
#include "Prompt.h"
#include "TDrawGridSEEdit.h"
#include "TFunktionsContainer.h"
#include "TQorFunktionLuefterstufen.h"
#include "TQorFunktionSchalten.h"

using qortest::GridView;
using qortest::KeyDevice;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using C = TFunktionsContainer;
using Schalten = TQorFunktionSchalten;
using Luefter = TQorFunktionLuefterstufen;

// The order of the calls is the point. The user is asked first, then the key's parameter is set to
// 0, the old function is removed, and only then do the new parameter value and the new
// registration follow. For key 1 the numbers are 100 and 1700, for key 2 they are 200 and 1710.
TEST(KeyKindChange, SwitchingToDimmingReplacesTheKeyFunctionAndItsObjects) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  // The handle is noted as a number because the old function no longer exists after the change.
  // Below it serves to show that neither the host nor its store still knows it.
  const int alt = key.GetFunktion()->GetHandle();
  GridView view(key);
  // Two logs are emptied: sequence() is compared after clearCalls(), viewPosts() after
  // takeNotices().
  device.host.clearCalls();
  device.host.takeNotices();

  ASSERT_TRUE(view.choose(C::kTagTastenfunktion, 2));

  // The old objects go without asking once the user allowed it, the new ones come at -1000.
  EXPECT_THAT(device.sequence(), ElementsAre("check(2)", "code10(100,1700)", "100=0@0",
                                             "remove(#" + std::to_string(alt) + ")", "100=2@-1000", "register(#4)"));
  EXPECT_THAT(device.viewPosts(), ElementsAre("AbgleichFormVerw", "RefreshViews", "UpdateViews"));
  EXPECT_EQ(key.GetFunctionType(), ncQorFunktionDimmen);
  EXPECT_EQ(key.GetName(false), "Taste 1 [Dimmen]");
  EXPECT_EQ(device.host.GetDataPointer(alt), nullptr);
  EXPECT_EQ(device.host.store().find(qortest::kSystem, key.GetHandle(), alt), nullptr);
  // Param3 of the key's record holds the handle of its function and Param4 the kind. The removed
  // function had handle 3, the new one gets 4, so the expected pair is 4 and 2.
  const TDatenStruktur& rec = *device.record(key);
  EXPECT_EQ(rec.Param3, 4);
  EXPECT_EQ(rec.Param4, 2);
  // The new dimming function starts with the odd key's defaults.
  EXPECT_EQ(device.record(*key.GetFunktion())->Param5, 1);
}

// The parameter is set to 0 when the old kind goes, and for kinds 0 and 9 no second value follows
// at -1000. The device is built with 1 because kind 9 is not offered otherwise.
TEST(KeyKindChange, KindsWithoutObjectsLeaveTheParameterAtZero) {
  for (int kind : {0, 9}) {
    KeyDevice device(1);
    TQorTaste& key = device.addKey(2, 3);
    GridView view(key);
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(C::kTagTastenfunktion, kind));
    EXPECT_THAT(device.sequence(), ElementsAre("check(" + std::to_string(kind) + ")", "code10(200,1710)", "200=0@0",
                                               "remove(#3)", "register(#4)"))
        << kind;
    EXPECT_EQ(key.GetFunktionIndex(), kind);
  }
}

// The comparison with the held kind comes before anything else, so not even the question about the
// objects is asked. Without it, choosing the same entry would throw away the function and its
// settings.
TEST(KeyKindChange, ChoosingTheHeldKindDoesNothing) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 2);
  GridView view(key);
  device.host.clearCalls();
  device.host.takeNotices();
  ASSERT_TRUE(view.choose(C::kTagTastenfunktion, 2));
  EXPECT_THAT(device.sequence(), IsEmpty());
  EXPECT_THAT(device.viewPosts(), IsEmpty());
}

// An answer of 0 has to stop the change before the first write. The sequence ends after the two
// checking calls, with no parameter set and nothing removed.
TEST(KeyKindChange, DecliningTheLossOfAssociationsChangesNothing) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  // Kept as a pointer to prove that the very same object stays, not an equal one created anew.
  TFunktionBasis* alt = key.GetFunktion();
  const std::string before = device.record(key)->GetDatensatz();
  GridView view(key);
  device.host.setAnswer("CheckIfDeleteObjectsAllowed", 0);
  device.host.clearCalls();
  device.host.takeNotices();

  // choose() succeeds although the change is declined, so its result says nothing about whether
  // the kind was changed.
  ASSERT_TRUE(view.choose(C::kTagTastenfunktion, 3));
  EXPECT_THAT(device.sequence(), ElementsAre("check(3)", "code10(100,1700)"));
  EXPECT_EQ(key.GetFunktion(), alt);
  EXPECT_EQ(key.GetFunktionIndex(), 1);
  EXPECT_EQ(device.record(key)->GetDatensatz(), before);
  EXPECT_THAT(device.viewPosts(), IsEmpty());
}

// The old function is already gone when the registration fails, so there is nothing to go back to.
// Code that uses GetFunktion() must therefore expect null even while GetFunktionIndex() names a
// valid kind.
TEST(KeyKindChange, RefusedRegistrationLeavesTheKeyWithoutKeyFunctionButWithTheKind) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  // Set after addKey(), so that the key has a function to lose first.
  device.host.onCall("RegisterKeyFunction", [](mivobase::HostCall&) { return 0; });
  EXPECT_FALSE(key.CreateFunction(2));
  EXPECT_EQ(key.GetFunktion(), nullptr);
  EXPECT_EQ(key.GetFunktionHandle(), 0);
  EXPECT_EQ(key.GetFunktionIndex(), 2);
  // The grid still shows the requested kind.
  GridView view(key);
  EXPECT_EQ(view.editor(C::kTagTastenfunktion)->Text, "Dimmen");
}

// The position in the list is the kind number, which is why the fan stages sit at index 9 and must
// come last: leaving them out then shifts no other kind.
TEST(KeyKindChange, TheKindListHasTheFanStagesOnlyInThe7704Variant) {
  KeyDevice v7700(0);
  TQorTaste& key7700 = v7700.addKey(1, 0);
  EXPECT_EQ(key7700.GetFunktionsListe().Count(), 9);
  KeyDevice v7704(1);
  TQorTaste& key7704 = v7704.addKey(1, 0);
  ASSERT_EQ(key7704.GetFunktionsListe().Count(), 10);
  // The literal is split because a hex escape takes in every hex digit that follows it. Written in
  // one piece, the "f" would become part of the escape.
  EXPECT_EQ(key7704.GetFunktionsListe()[9],
            "L\xFC"
            "fterstufen");
  EXPECT_EQ(key7704.GetFunktionsListe()[7], "Pr\xE4senz-Taste");

  // A kind the device does not offer is refused before the held one goes.
  platform::ScriptedPrompt prompt;
  // Catches the error messages so that they can be counted and read; one is expected for each of
  // the three refused kinds.
  platform::PromptScope scope(prompt);
  v7700.host.clearCalls();
  // With nine entries the valid kinds are 0 to 8, so 9 is the first one past the end, and -1 lies
  // below the start.
  EXPECT_FALSE(key7700.CreateFunction(9));
  EXPECT_FALSE(key7700.CreateFunction(10));
  EXPECT_FALSE(key7700.CreateFunction(-1));
  EXPECT_THAT(v7700.sequence(), IsEmpty());
  EXPECT_EQ(key7700.GetFunctionType(), ncQorFunktionKeineFkt);
  ASSERT_EQ(prompt.count(), 3u);
  EXPECT_EQ(prompt.requests()[0].text, "unbekannte Funktion");
  EXPECT_EQ(prompt.requests()[0].caption, "Fehler");
}

// An answer of -1 means that the variant could not be read, which is different from 0, the other
// variant. Treating both alike would take the fan stages away from a key that uses them.
TEST(KeyKindChange, AnUnreadableVariantKeepsTheVariantKnownBefore) {
  KeyDevice device(1);
  TQorTaste& key = device.addKey(1, 9);
  // ETS2 stops answering: the fan stages stay listed and usable.
  device.host.setAnswer("IsQorVersion7704", -1);
  key.FillFunctionList();
  EXPECT_EQ(key.GetFunktionsListe().Count(), 10);
  EXPECT_TRUE(key.CreateFunction(9));
  // Writes the key's record so that the copy below can be loaded from it.
  device.write(key);

  // A key rebuilt from a fan-stages record while ETS2 cannot be read keeps its kind listed.
  TQorTaste copy(&device.host, qortest::kSystem, qortest::kSystem, "Taste 1", key.GetHandle());
  // The new object has no earlier answer to rely on, so it starts with the short list. Loading a
  // record of kind 9 is what adds the tenth entry.
  EXPECT_EQ(copy.GetFunktionsListe().Count(), 9);
  copy.InitFromDB(*device.record(key));
  EXPECT_EQ(copy.GetFunktionsListe().Count(), 10);
  ASSERT_TRUE(copy.DatenAbgleich(false, false));
  GridView view(copy);
  EXPECT_EQ(view.editor(C::kTagTastenfunktion)->Text,
            "L\xFC"
            "fterstufen");

  // A device known as the other variant does not list them.
  device.host.setAnswer("IsQorVersion7704", 0);
  // A readable answer wins over the remembered one, even though this key itself holds kind 9.
  key.FillFunctionList();
  EXPECT_EQ(key.GetFunktionsListe().Count(), 9);
}

// The record says kind 9, but the answer 0 leaves a list that ends at 8. The display must cope
// without reading past the list and without changing the stored kind.
TEST(KeyKindChange, AStoredKindTheListLacksShowsNoEntry) {
  KeyDevice device(1);
  TQorTaste& key = device.addKey(1, 9);
  device.host.setAnswer("IsQorVersion7704", 0);
  TQorTaste copy(&device.host, qortest::kSystem, qortest::kSystem, "Taste 1", key.GetHandle());
  copy.InitFromDB(*device.record(key));
  copy.DatenAbgleich(false, false);
  platform::ScriptedPrompt prompt;
  // In place before the view is built, because filling the grid is what brings up the message.
  platform::PromptScope scope(prompt);
  GridView view(copy);
  ASSERT_GE(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text,
            "Funktionsnummer \xFC"
            "berschreitet die NamensListe");
  const TCell* kind = view.editor(C::kTagTastenfunktion);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->Text, "");
  EXPECT_EQ(kind->ItemIndex, -1);
  // The kind is kept: the key function's rows are still shown.
  EXPECT_EQ(copy.GetFunktionIndex(), 9);
  EXPECT_NE(view.editor(Luefter::kTagFktDruckLuefterstufen), nullptr);
}

// The key is built by hand, since addKey() would give it a kind. Merely opening its grid has to
// create the function for kind 0 and report this once.
TEST(KeyKindChange, AKeyWithoutKindGetsNoFunctionAndItsRecordNamesIt) {
  KeyDevice device;
  TQorTaste key(&device.host, qortest::kSystem, qortest::kSystem, "Taste 3", 0);
  key.SetPosId(3);
  // The key's record must exist before the view is built, because creating the function has to
  // update it with the new handle.
  device.write(key);
  device.host.registerObject(key);
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);

  GridView view(key);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].text,
            "Ausgew\xE4hlte Tastenfunktion kann nicht angezeigt werden.\nUnbekannte Tastenfunktion: -1\n"
            "Erzeuge TastenfunktionKeine Funktion");
  EXPECT_EQ(prompt.requests()[0].icon, platform::Icon::Warning);
  ASSERT_NE(key.GetFunktion(), nullptr);
  // No orphan: the key's record names the key function just created.
  const TDatenStruktur& rec = *device.record(key);
  EXPECT_EQ(rec.Param3, key.GetFunktion()->GetHandle());
  EXPECT_EQ(rec.Param4, 0);
  EXPECT_EQ(view.editor(C::kTagTastenfunktion)->Text, "Keine Funktion");
}

// Status LED mode 5 gives the key an LED with an object of its own. On the change of kind that LED
// and its parameter, 1710 for key 2, go before the function with handle 3 is removed.
TEST(KeyKindChange, DeletingAKeyFunctionWithItsLedRemovesTheLedFirstWithoutAsking) {
  KeyDevice device;
  TQorTaste& key = device.addKey(2, 1);
  GridView view(key);
  ASSERT_TRUE(view.choose(Schalten::kTagStatusLed, 5));
  ASSERT_EQ(device.leds.count(key.GetHandle()), 1u);
  device.host.clearCalls();

  ASSERT_TRUE(view.choose(C::kTagTastenfunktion, 0));
  EXPECT_THAT(device.sequence(), ElementsAre("check(0)", "code10(200,1710)", "200=0@0", "led(#2,0)", "1710=0@1",
                                             "remove(#3)", "register(#4)"));
  EXPECT_EQ(device.leds.count(key.GetHandle()), 0u);
}

TEST(KeyKindChange, AnLedThatCannotGoStillLetsTheNewKeyFunctionIn) {
  KeyDevice device;
  TQorTaste& key = device.addKey(2, 1);
  GridView view(key);
  ASSERT_TRUE(view.choose(Schalten::kTagStatusLed, 5));
  // Read before the change, as the object is gone afterwards.
  const int alt = key.GetFunktion()->GetHandle();
  // ETS2 fails to clear the LED's status parameter: the old key function goes all the same.
  device.host.onCall("AddEtsObjectByDisplayOrder", [](mivobase::HostCall& c) { return c.args[0] == 1710 ? 0 : 1; });
  device.host.clearCalls();
  device.host.takeNotices();

  ASSERT_TRUE(view.choose(C::kTagTastenfunktion, 2));
  // The failure for 1710 does not break off the sequence: removal, the new parameter value and the
  // registration follow as they would without it. Stopping halfway would leave the key's record
  // naming a function that is about to go.
  EXPECT_THAT(device.sequence(), ElementsAre("check(2)", "code10(200,1710)", "200=0@0", "led(#2,0)", "1710=0@1",
                                             "remove(#" + std::to_string(alt) + ")", "200=2@-1000", "register(#4)"));
  ASSERT_NE(key.GetFunktion(), nullptr);
  EXPECT_EQ(key.GetFunctionType(), ncQorFunktionDimmen);
  EXPECT_EQ(key.GetFunktionIndex(), 2);
  // The key's record names the new key function, never the removed one.
  EXPECT_EQ(device.record(key)->Param3, key.GetFunktion()->GetHandle());
  EXPECT_EQ(device.record(key)->Param4, 2);
  EXPECT_THAT(device.viewPosts(), ElementsAre("AbgleichFormVerw", "RefreshViews", "UpdateViews"));
}

// The name is stored when its cell is left. Leaving it again with the same text must post nothing.
TEST(KeyKindChange, RenamingTheKeyStoresItAndRefreshesTheOtherViews) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  GridView view(key);
  device.host.takeNotices();
  int row = 0;
  TCell* cell = view.editor(C::kTagTastenbezeichnung, &row);
  ASSERT_NE(cell, nullptr);
  // The exit event expects the editor along with the cell, so an editor is made for the cell and
  // given the new text.
  TDrawGridSEEdit edit(*cell);
  edit.Text = "Licht Flur";
  view.grid.OnGridExitCell(&view.grid, &edit, *cell, 1, row);
  EXPECT_EQ(device.record(key)->Name, "Licht Flur");
  EXPECT_THAT(device.viewPosts(), ElementsAre("RefreshOtherViews", "UpdateViews"));
  view.grid.OnGridExitCell(&view.grid, &edit, *cell, 1, row);
  EXPECT_THAT(device.viewPosts(), IsEmpty());
}
