// The key LED: its record, name and grid, following its key, paste, and its
// creation and deletion with the status object when the key function's
// status-LED mode changes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceRootDevice.h"
#include "E_DataBasis.h"
#include "TDrawGridSEEdit.h"

using qortest::DeviceRootDevice;
using qortest::GridView;
using qortest::noticeOps;
using qortest::switchSequence;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using E = TQorTastenLed;

// Leaves the LED's name cell with that text.
void typeName(GridView& view, const AnsiString& text) {
  // Brings the cell up to date first, so that the typed text is compared with the LED's present
  // name.
  view.refresh();
  int row = 0;
  TCell* cell = view.editor(E::kTagLedBezeichnung, &row);
  // A failed ASSERT returns from this helper only, and the calling test runs on.
  ASSERT_NE(cell, nullptr);
  TDrawGridSEEdit edit(*cell);
  edit.Text = text;
  view.grid.OnGridExitCell(&view.grid, &edit, *cell, 1, row);
}

}  // namespace

// Compares the whole stored line, so a field that moves or gets another default shows up. Handles
// follow the order of creation: the line begins with the LED's own 5 and carries the key's 3. An
// extra object made in addKey() would shift both.
TEST(KeyLed, NewLedOfKey4WritesItsRecord) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(4);
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  ASSERT_TRUE(key.led);
  const AnsiString line = device.record(*key.led)->GetDatensatz();
  // Handles: 1 device root, 2 its second record, 3 the key, 4 its lock behaviour, 5 the LED.
  EXPECT_EQ(line,
            "5,\"LED 4\",6172,3,1,0,2,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
            "false,false,false,false,false,false,false,false,false,false,,\"Taste 4\",,,,Ende");
  EXPECT_EQ(key.led->GetName(true), "LED 4 [Taste 4]");
  EXPECT_EQ(key.led->GetName(false), "LED 4 [Taste 4]");
  EXPECT_EQ(key.led->GetLedNummer(), 4);
  EXPECT_EQ(key.led->GetIcon(), 33);
  EXPECT_FALSE(key.led->GlobalParameterEnabled());
}

// The LED exists exactly as long as the status object mode is set. Its parameter number comes from
// the key's position: 1720 for key 3, although that key is the second one added here.
TEST(KeyLed, LedFollowsTheStatusLedModeOfItsKeyFunction) {
  DeviceRootDevice device(0);
  device.addKey(1);
  auto& key = device.addKey(3);
  device.host.clearCalls();
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  ASSERT_TRUE(key.led);
  EXPECT_THAT(switchSequence(device.host), ElementsAre("1720=1@1?"));
  // The switch is requested on behalf of the LED itself, so the LED has to exist before the call.
  EXPECT_EQ(device.host.calls().back().object, key.led.get());
  // Another status mode removes the LED with its status object.
  device.host.clearCalls();
  // Noted while the LED still exists; afterwards it serves to look for leftovers in the store and
  // in the host.
  const int handle = key.led->GetHandle();
  ASSERT_TRUE(device.setLedMode(key, 2, false));
  EXPECT_FALSE(key.led);
  EXPECT_THAT(switchSequence(device.host), ElementsAre("1720=0@1"));
  EXPECT_EQ(device.host.store().find(qortest::kSystem, key.GetHandle(), handle), nullptr);
  EXPECT_EQ(device.host.GetDataPointer(handle), nullptr);
  // A declined removal keeps the LED.
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  // When switching 1720 is refused, the mode change has to fail as a whole. Otherwise the status
  // object would stay without its LED.
  device.refuseSwitch(1720);
  EXPECT_FALSE(device.setLedMode(key, 0));
  EXPECT_TRUE(key.led);
}

// Moving the key does not touch the LED at once. The LED fetches the new position in
// DatenAbgleich(), which returns false if its key cannot be found.
TEST(KeyLed, LedNumberFollowsTheKeyPosition) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(2);
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  key.SetPosId(5);
  EXPECT_TRUE(key.led->DatenAbgleich(false, false));
  EXPECT_EQ(key.led->GetLedNummer(), 5);
  // The free name stays.
  EXPECT_EQ(key.led->GetLedBezeichnung(), "Taste 2");
  // A loaded LED whose key the host does not know keeps its number.
  TQorTastenLed waise(&device.host, qortest::kSystem, 999, "LED", -1, 0);
  EXPECT_FALSE(waise.DatenAbgleich(false, false));
  EXPECT_EQ(waise.GetLedNummer(), -1);
}

// Name and polarity ask for different refreshes. The name also appears outside the grid and posts
// UpdateViews, while the polarity posts RefreshViews alone.
TEST(KeyLed, GridEditsNameAndPolarity) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  GridView view(*key.led);
  EXPECT_EQ(view.rowTags(), (std::vector<int>{E::kTagLedBezeichnung, E::kTagTypStatusObjekt}));
  EXPECT_EQ(view.editor(E::kTagTypStatusObjekt)->Text, "Nicht invertiert");
  EXPECT_EQ(view.grid.GetCell(0, 1)->QuickHelpIndex, 132);
  device.host.takeNotices();

  typeName(view, "Taste 1");  // unchanged: nothing written
  EXPECT_THAT(noticeOps(device.host), IsEmpty());
  typeName(view, "Flur");
  EXPECT_EQ(device.record(*key.led)->String2, "Flur");
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshOtherViews", "UpdateViews"));

  // A new LED is not inverted, so entry 0, inverted, is a real change.
  ASSERT_TRUE(view.choose(E::kTagTypStatusObjekt, 0));
  EXPECT_EQ(device.record(*key.led)->Param3, 0);
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshViews"));

  // No entry chosen changes nothing (the byte never takes -1).
  int row = 0;
  // The event is raised by hand with no entry chosen, a state that choose() is not meant to
  // produce.
  TCell* cell = view.editor(E::kTagTypStatusObjekt, &row);
  TDrawGridSEComboBox combo(*cell);
  combo.ItemIndex = -1;
  view.grid.OnGridComboBoxChange(&combo, *cell, 1, row);
  EXPECT_EQ(device.record(*key.led)->Param3, 0);
  EXPECT_THAT(noticeOps(device.host), IsEmpty());

  // The LED offers no global parameter: two columns in that mode too.
  key.led->BeginGlobalParameter();
  view.refresh();
  EXPECT_EQ(view.grid.GetColCount(), 2);
  key.led->EndGlobalParameter();
}

// Loading keeps the 7 as it is. The cell stays empty instead of showing one of the two polarities.
TEST(KeyLed, StoredPolarityOutsideTheListShowsNoEntry) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  TDatenStruktur rec = *device.record(*key.led);
  rec.Param3 = 7;
  key.led->InitFromDB(rec);
  GridView view(*key.led);
  EXPECT_EQ(view.editor(E::kTagTypStatusObjekt)->Text, "");
  EXPECT_EQ(view.editor(E::kTagTypStatusObjekt)->ItemIndex, -1);
}

// Paste() reports missing data by throwing, while Einfuegen() returns false for the same
// situation, so callers have to handle the two differently.
TEST(KeyLed, PasteTakesTheFirstLedRecord) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  TDatenManager<TDatenStruktur> clipboard;
  TDatenStruktur taste;
  taste.Typ = ncQorTaste;
  clipboard.Add(taste);
  AnsiString text;
  // Caught by hand because the message text is checked too. ADD_FAILURE() is reached only if
  // Paste() returns without throwing.
  try {
    key.led->Paste(&clipboard, text);
    ADD_FAILURE();
  } catch (const E_DataBasis& e) {
    EXPECT_THAT(e.Message, HasSubstr("Error No. : 3"));
    EXPECT_THAT(e.Message, HasSubstr("LED 1 [Taste 1]:\nEs wurden keine g\xFCltigen Daten gefunden."));
  }
  EXPECT_THROW(key.led->Paste(nullptr, text), E_DataBasis);
  EXPECT_EQ(key.led->GetLedBezeichnung(), "Taste 1");

  // Added behind the key's record, so the search has to pass over records of another type. Of the
  // two LED records the first wins: the name becomes "Bad", not "Flur".
  TDatenStruktur erste;
  erste.Typ = ncQorTastenLed;
  erste.Param3 = 0;
  erste.String2 = "Bad";
  clipboard.Add(erste);
  TDatenStruktur zweite = erste;
  zweite.String2 = "Flur";
  clipboard.Add(zweite);
  EXPECT_TRUE(key.led->Paste(&clipboard, text));
  EXPECT_EQ(key.led->GetLedBezeichnung(), "Bad");
  EXPECT_EQ(key.led->GetTypStatusObjekt(), T_DB_EnumQorTastenLed::tsInvertiert);

  // The map holds just a key record at first and is refused. With the LED record added as entry 2
  // it is accepted.
  std::map<int, TDatenStruktur> records{{1, taste}};
  EXPECT_FALSE(key.led->Einfuegen(records));
  records.emplace(2, erste);
  EXPECT_TRUE(key.led->Einfuegen(records));
}
