// Edits in the device root's grid: what is stored, the ETS2 parameters that
// are switched through the device instance, refusals, and the views the host
// is asked to refresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceRootDevice.h"
#include "ErrorBox.h"

using qortest::DeviceRootDevice;
using qortest::GridView;
using qortest::noticeOps;
using qortest::switchSequence;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

using Q = TQorSystem;

using Ops = std::vector<std::string>;

// A column of the stored chain: 0 the main record, 1 the second, 2 the third.
int stored(DeviceRootDevice& device, int record, const char* column) {
  // chain() lists only the records after the main one, so record 1 is at index 0. at() throws if
  // the chain is shorter than asked for.
  if (record == 0) return device.record(*device.root)->intColumn(column);
  return device.chain(*device.root).at(static_cast<std::size_t>(record - 1))->intColumn(column);
}

// Drops the calls and notices gathered so far, so the expectations that follow see only what the
// next edits cause.
void start(DeviceRootDevice& device) {
  device.host.clearCalls();
  device.host.takeNotices();
}

}  // namespace

// Most rows ask only for the other views to be refreshed; tags 13 and 10 ask for RefreshViews
// instead. None of these rows may switch an ETS2 parameter.
TEST(DeviceRootEdit, PlainRowsStoreAndAskForTheirViews) {
  const Ops other{"DataChanged", "RefreshOtherViews"};
  const Ops refresh{"DataChanged", "RefreshViews"};
  struct Case {
    int tag;
    int value;
    Ops posts;
    int record;
    const char* column;
  } cases[] = {
      {9, 0, other, 1, "Param9"},     {27, 0, other, 0, "Param16"}, {1, 3, other, 0, "Param10"},
      {2, 0, other, 0, "Param11"},    {4, 10, other, 0, "Param13"}, {11, 4, other, 0, "Param15"},
      {12, 0, other, 1, "Param11"},   {14, 0, other, 1, "Param13"}, {13, 0, refresh, 1, "Param12"},
      {10, 0, refresh, 1, "Param10"},
  };
  for (const auto& c : cases) {
    // A fresh device for each row, so no case depends on values stored by an earlier one.
    DeviceRootDevice device(0);
    GridView view(*device.root);
    start(device);
    ASSERT_TRUE(view.choose(c.tag, c.value)) << c.tag;
    EXPECT_EQ(stored(device, c.record, c.column), c.value) << c.tag;
    EXPECT_THAT(noticeOps(device.host), ElementsAreArray(c.posts)) << c.tag;
    EXPECT_THAT(switchSequence(device.host), IsEmpty()) << c.tag;
  }
}

TEST(DeviceRootEdit, SameValueOrNoEntryChangesNothing) {
  DeviceRootDevice device(1);
  GridView view(*device.root);
  start(device);
  // Both choices repeat the value already stored, so they must end without a notice.
  ASSERT_TRUE(view.choose(Q::kTagFunktionBetriebsLed, 1));
  ASSERT_TRUE(view.choose(Q::kTagAnzeige1, 0));
  for (int tag : {Q::kTagFunktionBetriebsLed, Q::kTagAnzeige1, Q::kTagLcdBeleuchtung}) {
    int row = 0;
    TCell* cell = view.editor(tag, &row);
    TDrawGridSEComboBox combo(*cell);
    // -1 is the index of a combo box without a selected entry. The handler is called directly with
    // it and must leave the stored value alone.
    combo.ItemIndex = -1;
    view.grid.OnGridComboBoxChange(&combo, *cell, 1, row);
  }
  EXPECT_THAT(noticeOps(device.host), IsEmpty());
  EXPECT_THAT(switchSequence(device.host), IsEmpty());
  EXPECT_EQ(stored(device, 1, "Param9"), 1);
}

// Entries 4, 5 and 6 were walked in an order that shows when the object changes: 4 switches it on,
// 5 keeps it, 1 switches it off, and 6 needs no switch either. Four edits therefore give two
// switches.
TEST(DeviceRootEdit, LcdIlluminationSwitchesItsObjectOnlyWhenNeeded) {
  DeviceRootDevice device(0);
  GridView view(*device.root);
  start(device);
  ASSERT_TRUE(view.choose(Q::kTagLcdBeleuchtung, 4));  // "bei Schaltobjekt" after "bei Tastendruck"
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "AbgleichFormVerw", "RefreshViews"));
  ASSERT_TRUE(view.choose(Q::kTagLcdBeleuchtung, 5));  // "bei Tastendruck oder Schaltobjekt"
  ASSERT_TRUE(view.choose(Q::kTagLcdBeleuchtung, 1));  // "immer ein"
  ASSERT_TRUE(view.choose(Q::kTagLcdBeleuchtung, 6));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("7000=1?", "7000=0?"));
  EXPECT_EQ(stored(device, 0, "Param12"), 6);

  // Refused: the combo box goes back to the old value at once, nothing is stored or posted.
  device.refuseSwitch(7000);
  // The grid is refreshed before the notices are cleared, so the editor starts from the stored 6.
  view.refresh();
  start(device);
  int row = 0;
  TCell* cell = view.editor(Q::kTagLcdBeleuchtung, &row);
  TDrawGridSEComboBox combo(*cell);
  // Going from 6 to 4 needs the object, and that switch is now refused.
  combo.ItemIndex = 4;
  view.grid.OnGridComboBoxChange(&combo, *cell, 1, row);
  EXPECT_EQ(combo.ItemIndex, 6);
  EXPECT_EQ(stored(device, 0, "Param12"), 6);
  EXPECT_THAT(noticeOps(device.host), IsEmpty());
}

TEST(DeviceRootEdit, DateAndTimeRequestSwitchesParameter8000) {
  DeviceRootDevice device(0);
  GridView view(*device.root);
  start(device);
  ASSERT_TRUE(view.choose(Q::kTagDatumUhrzeitAnfordern, 1));
  EXPECT_EQ(stored(device, 1, "Param7"), 1);
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "AbgleichFormVerw", "RefreshViews"));
  device.refuseSwitch(8000);
  ASSERT_TRUE(view.choose(Q::kTagDatumUhrzeitAnfordern, 0));
  EXPECT_EQ(stored(device, 1, "Param7"), 1);
  // Unlike a refused LCD switch, this refusal still asks for RefreshViews. DataChanged from the
  // first edit does not show up again, because noticeOps takes the notices out as it reads them.
  EXPECT_THAT(noticeOps(device.host), ElementsAre("RefreshViews"));
  // The calls, in contrast, are kept until cleared, and a refused attempt is listed like a
  // successful one.
  EXPECT_THAT(switchSequence(device.host), ElementsAre("8000=1?", "8000=0?"));
}

// The lock rows exist in the grid only while the lock is on, so it has to be switched on before
// any of them can be edited.
TEST(DeviceRootEdit, LockOfAllKeysSwitchesParameter3900AndShowsItsRows) {
  DeviceRootDevice device(0);
  GridView view(*device.root);
  start(device);
  ASSERT_TRUE(view.choose(Q::kTagAlleTastenSperren, 1));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("3900=1?"));
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "AbgleichFormVerw", "RefreshViews"));
  EXPECT_EQ(stored(device, 1, "Param14"), 1);

  // The lock settings of all keys.
  ASSERT_TRUE(view.choose(Q::kTagSperrenMit, 0));
  // Entries of a list go through choose, key numbers through leave, as when the user leaves a spin
  // edit.
  ASSERT_TRUE(view.choose(Q::kTagTelegrammBeimSperren, 2));
  ASSERT_TRUE(view.leave(Q::kTagTasteBeimSperren, 3));
  ASSERT_TRUE(view.choose(Q::kTagTelegrammBeimFreigeben, 1));
  ASSERT_TRUE(view.leave(Q::kTagTasteBeimFreigeben, 2));
  ASSERT_TRUE(view.choose(Q::kTagVerhaltenWaehrendSperrung, 1));
  ASSERT_TRUE(view.leave(Q::kTagTasteSperrfunktion, 4));
  // The settings are spread over the chain: six of them are in the main record, and the behaviour
  // during the lock is in Param15 of the second.
  const TDatenStruktur& main = *device.record(*device.root);
  EXPECT_EQ(main.Param17, 0);
  EXPECT_EQ(main.Param18, 2);
  EXPECT_EQ(main.Param7, 3);
  EXPECT_EQ(main.Param19, 1);
  EXPECT_EQ(main.Param8, 2);
  EXPECT_EQ(stored(device, 1, "Param15"), 1);
  EXPECT_EQ(main.Param9, 4);

  // Off again; a refused switch keeps the lock and posts nothing.
  start(device);
  ASSERT_TRUE(view.choose(Q::kTagAlleTastenSperren, 0));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("3900=0?"));
  // The rows disappear with the refresh; editor then returns null for a lock row.
  view.refresh();
  EXPECT_EQ(view.editor(Q::kTagSperrenMit), nullptr);
  device.refuseSwitch(3900);
  start(device);
  ASSERT_TRUE(view.choose(Q::kTagAlleTastenSperren, 1));
  // The lock was off before the refused attempt, so 0 is the old value.
  EXPECT_EQ(stored(device, 1, "Param14"), 0);
  EXPECT_THAT(noticeOps(device.host), IsEmpty());
}

// Follows one external value through its life: taken by display 2, changed in format, refused for
// display 3, removed with its display, and then taken and given up by display 1. The parts build
// on each other and cannot be reordered.
TEST(DeviceRootEdit, ExternalValueOnOperatingLevel1) {
  platform::RecordingErrorBox box;
  platform::ErrorBoxScope scope(box);
  DeviceRootDevice device(1);
  GridView view(*device.root);
  start(device);
  // Three displays come first, since the second and third are set below.
  ASSERT_TRUE(view.leave(Q::kTagAnzahlAnzeigenBedienebene1, 3));
  EXPECT_EQ(stored(device, 2, "Param1"), 3);
  ASSERT_TRUE(view.choose(Q::kTagAnzeige2, 4));  // the second display shows the external value
  EXPECT_EQ(stored(device, 2, "Param2"), 4);
  EXPECT_EQ(stored(device, 2, "Param6"), 0);
  ASSERT_TRUE(view.choose(Q::kTagFormatExternerWert, 1));  // two bytes
  EXPECT_EQ(stored(device, 2, "Param6"), 1);
  // The switched value is the format index plus one: format 0 gives 1, format 1 gives 2. A change
  // of format alone therefore switches the parameter again.
  EXPECT_THAT(switchSequence(device.host), ElementsAre("9000=1?", "9000=2?"));

  // A second external value is refused with the detail box and keeps the old choice.
  start(device);
  ASSERT_TRUE(view.choose(Q::kTagAnzeige3, 4));
  // 3 is the choice display 3 had before; the check for a second external value comes before any
  // switching.
  EXPECT_EQ(stored(device, 2, "Param3"), 3);
  ASSERT_EQ(box.count(), 1u);
  EXPECT_EQ(box.shown()[0].function, "TQorSystem::ModifyAnzeigenBedienebene1");
  EXPECT_EQ(box.shown()[0].programId, "Anlegen externer Wert");
  EXPECT_EQ(box.shown()[0].text, "Externer Wert in den Anzeigen schon vorhanden.");
  EXPECT_THAT(switchSequence(device.host), IsEmpty());
  // The notices are posted although the choice was refused.
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshViews"));

  // Fewer displays than the one with the external value: its objects go, unless refused.
  device.refuseSwitch(9000);
  // With one display left, display 2 and its external value would go. As the host refuses to
  // remove the objects, neither the number of displays nor the choice changes.
  ASSERT_TRUE(view.leave(Q::kTagAnzahlAnzeigenBedienebene1, 1));
  EXPECT_EQ(stored(device, 2, "Param1"), 3);
  EXPECT_EQ(stored(device, 2, "Param2"), 4);
  // From here the host answers 1 to this call, which ends the refusal, and the same edit goes
  // through.
  device.host.onCall("AddEtsObjectByDisplayOrder", [](mivobase::HostCall&) { return 1; });
  start(device);
  ASSERT_TRUE(view.leave(Q::kTagAnzahlAnzeigenBedienebene1, 1));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("9000=0?"));
  EXPECT_EQ(stored(device, 2, "Param1"), 1);
  // The hidden display keeps no external value without its object.
  EXPECT_EQ(stored(device, 2, "Param2"), 1);

  // The first display takes it, and gives it up again.
  start(device);
  // The choice of the first display is in the main record, those of the second and third in the
  // third record. The switch gives 1 and not 2, so the two-byte format chosen earlier no longer
  // applies.
  ASSERT_TRUE(view.choose(Q::kTagAnzeige1, 4));
  ASSERT_TRUE(view.choose(Q::kTagAnzeige1, 2));
  EXPECT_THAT(switchSequence(device.host), ElementsAre("9000=1?", "9000=0?"));
  EXPECT_EQ(stored(device, 0, "Param10"), 2);
}

TEST(DeviceRootEdit, SpinEditsStoreChangedValuesOnly) {
  DeviceRootDevice device(1);
  GridView view(*device.root);
  // Set before start, so its own notices do not count below.
  ASSERT_TRUE(view.leave(Q::kTagAnzahlAnzeigenBedienebene1, 2));
  start(device);
  // 5 is the value already stored: leaving the editor without a change posts nothing.
  ASSERT_TRUE(view.leave(Q::kTagZeitWechselAnzeigen, 5));
  EXPECT_THAT(noticeOps(device.host), IsEmpty());
  ASSERT_TRUE(view.leave(Q::kTagZeitWechselAnzeigen, 20));
  EXPECT_EQ(stored(device, 2, "Param11"), 20);
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshOtherViews"));
}

TEST(DeviceRootEdit, SpinValueBeyondItsRangeBeepsOnlyInAnEditor) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  DeviceRootDevice device(1);
  GridView view(*device.root);
  TCell cell;
  TObject editor;
  // The handlers are called directly, once above and once below the range, and each gives one
  // beep.
  device.root->GridSpinEditOverflow(&view.grid, &editor, cell, 1, 0, 99);
  device.root->GridSpinEditUnderflow(&view.grid, &editor, cell, 1, 0, -1);
  EXPECT_EQ(prompt.beeps(), 2u);
  // Without an editor the handler stays silent, so the count remains 2.
  device.root->GridSpinEditOverflow(&view.grid, nullptr, cell, 1, 0, 99);
  EXPECT_EQ(prompt.beeps(), 2u);
  // A value out of range is only signalled by sound; no message is put to the user.
  EXPECT_EQ(prompt.count(), 0u);
}
