// The device root's property grid: which rows each variant and setting
// shows, group titles, the key-number ranges, and stored values that no
// entry of a row's list has.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "DeviceRootDevice.h"
#include "TZvSpinEdit.h"

using qortest::DeviceRootDevice;
using qortest::GridView;
using ::testing::ElementsAreArray;

namespace {

using Q = TQorSystem;

using Tags = std::vector<int>;

// Concatenates the row lists in the given order. The order matters because ElementsAreArray
// compares position by position, so a row at the wrong place fails just as a missing one does.
Tags join(std::initializer_list<Tags> parts) {
  Tags all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Rows of the first group while it is open and second.Param7 is 0. With Param7 = 1 a further row,
// kTagDatumUhrzeitAnfordernMit, comes before the lighting time, so that case spells out its list.
const Tags kAllgemein = {Q::kTagGruppeAllgemein, Q::kTagFunktionBetriebsLed, Q::kTagDatumUhrzeitAnfordern,
                         Q::kTagLeuchtdauerBetaetigung};
// Matches the stored default main.Param12 = 2, which shows a duration but no switching object row.
const Tags kLcd = {Q::kTagGruppeLcd, Q::kTagLcdBeleuchtung, Q::kTagDauerLcdBeleuchtung};
// Complete only while second.Param12 and second.Param10 are 1. A 0 in Param12 leaves just the
// first of these rows, and a 0 in Param10 drops the return time and the saving after an automatic
// return.
const Tags kZweiteEbene = {Q::kTagWechselBedienebene2,      Q::kTagErsteAnzeigeBedienebene2,
                           Q::kTagAutoWechselBedienebene1,  Q::kTagZeitAutoWechsel,
                           Q::kTagSpeichernNachAutoWechsel, Q::kTagSpeichernNachManuellemWechsel};
const Tags kSperren = {Q::kTagGruppeSperrverhalten, Q::kTagAlleTastenSperren};

// The stored chain of the device root: main, second and (7704) third record.
struct Chain {
  // Both references point into the host's store, so edits change the stored records directly.
  // Writing the root replaces its chained records, so a Chain must not be used after a write.
  TDatenStruktur& main;
  TDatenStruktur& second;
  // Null when the chain holds just one record, as for a 7700 device. The cases that dereference it
  // therefore all set v7704 to 1.
  TDatenStruktur* third;
};

// Changes the stored records and reads the device root from them again.
void reload(DeviceRootDevice& device, const std::function<void(Chain&)>& edit) {
  // The root must already have been written, since at(0) throws when no chained record exists.
  auto chain = device.chain(*device.root);
  Chain c{*device.record(*device.root), *chain.at(0), chain.size() > 1 ? chain[1] : nullptr};
  // The edit has to come before InitFromDB, which copies the columns into the model; a later
  // change to the records would not reach the rows.
  edit(c);
  device.root->InitFromDB(c.main);
}

}  // namespace

// Each case changes a few stored columns, reads the root from them and compares the complete list
// of row tags, so both a surplus row and a missing row fail.
TEST(DeviceRootGrid, RowsOfEachVariantAndSetting) {
  struct Case {
    const char* name;
    int v7704;
    bool mitLcd;
    // Runs on the stored chain between building the device and reading it again; an empty lambda
    // leaves the defaults.
    std::function<void(Chain&)> edit;
    Tags rows;
  } cases[] = {
      {"defaults 7700", 0, true, [](Chain&) {},
       join({kAllgemein, kLcd, {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1}, kZweiteEbene, kSperren})},
      {"defaults 7704", 1, true, [](Chain&) {},
       join({kAllgemein,
             kLcd,
             {Q::kTagGruppeBedienebene, Q::kTagAnzahlAnzeigenBedienebene1, Q::kTagAnzeige1},
             kZweiteEbene,
             kSperren})},
      {"no LCD", 0, false, [](Chain&) {},
       join({kAllgemein, {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1}, kZweiteEbene, kSperren})},
      {"date with telegram, LCD by switching object", 0, true,
       [](Chain& c) {
         // Param7 = 1 adds the row kTagDatumUhrzeitAnfordernMit. Param12 = 4 swaps the LCD
         // duration row for kTagLcdBeleuchtungBei; mode 5 in the next case shows both, and mode 1
         // shows neither.
         c.second.Param7 = 1;
         c.main.Param12 = 4;
       },
       join({{Q::kTagGruppeAllgemein, Q::kTagFunktionBetriebsLed, Q::kTagDatumUhrzeitAnfordern,
              Q::kTagDatumUhrzeitAnfordernMit, Q::kTagLeuchtdauerBetaetigung, Q::kTagGruppeLcd, Q::kTagLcdBeleuchtung,
              Q::kTagLcdBeleuchtungBei, Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1},
             kZweiteEbene,
             kSperren})},
      {"LCD by key or switching object", 0, true, [](Chain& c) { c.main.Param12 = 5; },
       join({kAllgemein,
             {Q::kTagGruppeLcd, Q::kTagLcdBeleuchtung, Q::kTagDauerLcdBeleuchtung, Q::kTagLcdBeleuchtungBei,
              Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1},
             kZweiteEbene,
             kSperren})},
      {"LCD always on", 0, true, [](Chain& c) { c.main.Param12 = 1; },
       join({kAllgemein,
             {Q::kTagGruppeLcd, Q::kTagLcdBeleuchtung, Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1},
             kZweiteEbene,
             kSperren})},
      {"level 2 locked", 0, true, [](Chain& c) { c.second.Param12 = 0; },
       join({kAllgemein,
             kLcd,
             {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1, Q::kTagWechselBedienebene2},
             kSperren})},
      {"no automatic return", 0, true, [](Chain& c) { c.second.Param10 = 0; },
       join({kAllgemein,
             kLcd,
             {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1, Q::kTagWechselBedienebene2,
              Q::kTagErsteAnzeigeBedienebene2, Q::kTagAutoWechselBedienebene1, Q::kTagSpeichernNachManuellemWechsel},
             kSperren})},
      {"all keys lockable", 0, true,
       [](Chain& c) {
         // Param14 opens the rows of the lock, main.Param18 = 1 adds the key for locking, and
         // second.Param15 = 1 adds kTagTasteSperrfunktion. main.Param19 stays 0, which is why
         // kTagTasteBeimFreigeben is missing from the expected rows.
         c.second.Param14 = 1;
         c.main.Param18 = 1;
         c.second.Param15 = 1;
       },
       join({kAllgemein,
             kLcd,
             {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1},
             kZweiteEbene,
             {Q::kTagGruppeSperrverhalten, Q::kTagAlleTastenSperren, Q::kTagSperrenMit, Q::kTagTelegrammBeimSperren,
              Q::kTagTasteBeimSperren, Q::kTagTelegrammBeimFreigeben, Q::kTagVerhaltenWaehrendSperrung,
              Q::kTagTasteSperrfunktion}})},
      {"three displays, the second the external value", 1, true,
       [](Chain& c) {
         // Param1 is the number of displays, so 3 gives three display rows and the row for the
         // change time. The 4 in Param2 makes the second display the external value, which brings
         // its format, unit and sign rows. In the next case a 4 in Param3 brings these three rows
         // although one display is shown.
         c.third->Param1 = 3;
         c.third->Param2 = 4;
       },
       join({kAllgemein,
             kLcd,
             {Q::kTagGruppeBedienebene, Q::kTagAnzahlAnzeigenBedienebene1, Q::kTagAnzeige1, Q::kTagAnzeige2,
              Q::kTagAnzeige3, Q::kTagZeitWechselAnzeigen, Q::kTagFormatExternerWert, Q::kTagEinheitExternerWert,
              Q::kTagVorzeichenExternerWert},
             kZweiteEbene,
             kSperren})},
      {"hidden display with the external value", 1, true, [](Chain& c) { c.third->Param3 = 4; },
       join({kAllgemein,
             kLcd,
             {Q::kTagGruppeBedienebene, Q::kTagAnzahlAnzeigenBedienebene1, Q::kTagAnzeige1, Q::kTagFormatExternerWert,
              Q::kTagEinheitExternerWert, Q::kTagVorzeichenExternerWert},
             kZweiteEbene,
             kSperren})},
      {"groups closed",
       0,
       true,
       [](Chain& c) {
         // Bool6 to Bool9 hold the open state of the four groups. When all are false just the
         // titles remain, whatever the other settings say.
         c.main.Bool6 = false;
         c.main.Bool7 = false;
         c.main.Bool8 = false;
         c.main.Bool9 = false;
       },
       {Q::kTagGruppeAllgemein, Q::kTagGruppeLcd, Q::kTagGruppeBedienebene, Q::kTagGruppeSperrverhalten}},
  };
  // A new device for each case keeps one case's edits out of the next. The view is created after
  // the reload so that its rows come from the edited records.
  for (const auto& c : cases) {
    DeviceRootDevice device(c.v7704, c.mitLcd);
    reload(device, c.edit);
    GridView view(*device.root);
    EXPECT_THAT(view.rowTags(), ElementsAreArray(c.rows)) << c.name;
    EXPECT_EQ(view.grid.GetColCount(), 2) << c.name;
  }
}

TEST(DeviceRootGrid, RowCaptionsAndQuickHelp) {
  DeviceRootDevice device(1);
  GridView view(*device.root);
  int row = 0;
  // Stops the test if the row is missing, because the returned row number is used to read the
  // caption in column 0 of the same row.
  ASSERT_NE(view.editor(Q::kTagFunktionBetriebsLed, &row), nullptr);
  EXPECT_EQ(view.grid.GetCell(0, row)->Text, "Funktion der Betriebs-LED");
  EXPECT_EQ(view.grid.GetCell(0, row)->QuickHelpIndex, 149);
  EXPECT_EQ(view.editor(Q::kTagFunktionBetriebsLed)->Text, "LED immer EIN");
  // The texts from here on follow from stored defaults: main.Param12 = 2 selects "bei Tastendruck"
  // and main.Param16 = 2 selects "3s".
  EXPECT_EQ(view.editor(Q::kTagLcdBeleuchtung)->Text, "bei Tastendruck");
  EXPECT_EQ(view.editor(Q::kTagDauerLcdBeleuchtung)->Text, "1 min");
  EXPECT_EQ(view.editor(Q::kTagLeuchtdauerBetaetigung)->Text, "3s");
  EXPECT_EQ(view.editor(Q::kTagAnzeige1)->Text, "Uhrzeit");
  EXPECT_EQ(view.editor(Q::kTagAnzeige1)->ItemCount(), 5);
  // The stored default is 1 display, the lower end of the range 1 to 5.
  EXPECT_EQ(view.editor(Q::kTagAnzahlAnzeigenBedienebene1)->MaxValue, 5);
  EXPECT_EQ(view.editor(Q::kTagAnzahlAnzeigenBedienebene1)->MinValue, 1);
}

TEST(DeviceRootGrid, OneClickOnAGroupTitleTogglesItOnce) {
  DeviceRootDevice device(0);
  GridView view(*device.root);
  // Drops the notices collected while the device and the view were set up, so the list checked
  // below holds just those of the click.
  device.host.takeNotices();
  view.clickTitle(Q::kTagGruppeAllgemein);
  view.refresh();
  EXPECT_THAT(view.rowTags(), ElementsAreArray(join({{Q::kTagGruppeAllgemein},
                                                     kLcd,
                                                     {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1},
                                                     kZweiteEbene,
                                                     kSperren})));
  // Exactly one refresh is expected. A click handled twice would post a second one and also leave
  // the group open again.
  EXPECT_THAT(qortest::noticeOps(device.host), ElementsAreArray({"RefreshViews"}));
  // The state reaches the record with the next write only.
  EXPECT_TRUE(device.record(*device.root)->Bool6);
  // The write carries the closed state from the model into Bool6. The record is fetched anew on
  // each check instead of being kept across the write.
  device.write(*device.root);
  EXPECT_FALSE(device.record(*device.root)->Bool6);
  view.clickTitle(Q::kTagGruppeAllgemein);
  view.refresh();
  EXPECT_EQ(
      view.rowTags().size(),
      join({kAllgemein, kLcd, {Q::kTagGruppeBedienebene, Q::kTagAnzeigeBedienebene1}, kZweiteEbene, kSperren}).size());
}

// Runs with four and six keys to show that the upper limit of the three key-number rows follows
// the device and is not a constant.
TEST(DeviceRootGrid, KeyNumbersRangeOverTheDevicesKeys) {
  for (int anzahl : {4, 6}) {
    DeviceRootDevice device(0, true, anzahl);
    // Makes all three key-number rows visible: Param14 turns the lock on, Param18 = 1 and Param19
    // = 2 bring the keys for locking and releasing, and second.Param15 = 1 the key of
    // kTagTasteSperrfunktion.
    reload(device, [](Chain& c) {
      c.second.Param14 = 1;
      c.main.Param18 = 1;
      c.main.Param19 = 2;
      c.second.Param15 = 1;
    });
    // Set after the reload because InitFromDB takes the number of keys from Param16 of the second
    // record and would overwrite an earlier value.
    device.root->SetAnzahlTasten(anzahl);
    GridView view(*device.root);
    for (int tag : {Q::kTagTasteBeimSperren, Q::kTagTasteBeimFreigeben, Q::kTagTasteSperrfunktion}) {
      int row = 0;
      // Also returns the row, which the exit handler below needs to know which parameter was
      // edited.
      TCell* cell = view.editor(tag, &row);
      ASSERT_NE(cell, nullptr) << tag;
      EXPECT_EQ(cell->MinValue, 1);
      EXPECT_EQ(cell->MaxValue, anzahl);
      // The spin edit holds a key number beyond the keys at the last key.
      TZvSpinEdit spin(*cell);
      // With six keys the position asked for is 7 and the cell's MaxValue of 6 holds it at 6.
      spin.SetPosition(static_cast<short>(anzahl + 1));
      // Leaving the cell hands the spin edit's value to the root, as a user moving on in the grid
      // would.
      view.grid.OnGridExitCell(&view.grid, &spin, *cell, 1, row);
    }
    // No device.write is needed here, unlike for a group's open state: leaving the cell has
    // already stored the value. The three columns start at 1, so 4 or 6 can come only from the
    // edits.
    const TDatenStruktur& main = *device.record(*device.root);
    EXPECT_EQ(main.Param7, anzahl);
    EXPECT_EQ(main.Param8, anzahl);
    EXPECT_EQ(main.Param9, anzahl);
  }
}

// An unknown stored number must neither hide its row nor be shown as a neighbouring entry: the
// cell stays, with empty text and ItemIndex -1.
TEST(DeviceRootGrid, StoredValuesOutsideTheListsShowNoEntry) {
  DeviceRootDevice device(1);
  reload(device, [](Chain& c) {
    c.main.Param12 = 9;     // LCD illumination
    c.main.Param16 = 7;     // lighting time
    c.second.Param9 = 200;  // operation LED
    // Two displays are needed for the row kTagAnzeige2 to exist at all; likewise Param14 = 1 below
    // is needed for kTagSperrenMit.
    c.third->Param1 = 2;
    c.third->Param2 = 9;  // second display
    c.second.Param14 = 1;
    c.main.Param17 = 5;  // lock polarity
  });
  GridView view(*device.root);
  for (int tag : {Q::kTagLcdBeleuchtung, Q::kTagLeuchtdauerBetaetigung, Q::kTagFunktionBetriebsLed, Q::kTagAnzeige2,
                  Q::kTagSperrenMit}) {
    const TCell* cell = view.editor(tag);
    ASSERT_NE(cell, nullptr) << tag;
    EXPECT_EQ(cell->Text, "") << tag;
    EXPECT_EQ(cell->ItemIndex, -1) << tag;
  }
  // Neither the duration nor the switching object belongs to an unknown mode.
  EXPECT_EQ(view.editor(Q::kTagDauerLcdBeleuchtung), nullptr);
  EXPECT_EQ(view.editor(Q::kTagLcdBeleuchtungBei), nullptr);
}

TEST(DeviceRootGrid, GlobalParameterModeHasThreeColumnsAndNineParameters) {
  DeviceRootDevice device(0);
  // The same nine ids are written one by one in DeviceRootImportTest.cpp, where each is matched to
  // its column.
  for (int id : {1, 2, 27, 11, 9, 10, 13, 12, 14}) EXPECT_NE(device.root->GetGlobalParameterData(id), nullptr) << id;
  EXPECT_EQ(device.root->GetGlobalParameterData(Q::kTagLcdBeleuchtung), nullptr);
  EXPECT_TRUE(device.root->GlobalParameterEnabled());
  // Must precede the view, because the number of columns is settled when the grid is built: three
  // in this mode instead of two.
  device.root->BeginGlobalParameter();
  GridView view(*device.root);
  EXPECT_EQ(view.grid.GetColCount(), 3);
  device.root->EndGlobalParameter();
}

// A cell is posted as soon as either coordinate is not -1; only -1/-1 means that no cell is given.
// The root, the LED and the lock must agree on this.
TEST(DeviceRootGrid, TheGivenCellIsPostedActiveByRootLedAndLock) {
  DeviceRootDevice device(0);
  auto& key = device.addKey(1);
  // Ends the test if the mode cannot be set, since key.led is used right after it.
  ASSERT_TRUE(device.setLedMode(key, DeviceRootDevice::kLedStatusObjekt));
  // Plain pointers to objects still owned by the device and the key, so they must not outlive
  // them.
  TDataBasis* objects[] = {device.root.get(), key.led.get(), key.sperrverhalten.get()};
  for (TDataBasis* object : objects) {
    // col, row, whether the cell is posted
    const std::tuple<int, int, bool> cases[] = {{1, 3, true}, {-1, 0, true}, {0, -1, true}, {-1, -1, false}};
    for (const auto& [col, row, posted] : cases) {
      // A new grid and an emptied notice list for each case keep an earlier case's active cell
      // from being counted.
      TDrawGridSE grid;
      device.host.takeNotices();
      object->BuildInfoWindow(&grid, nullptr, true, col, row);
      std::vector<std::vector<long long>> cells;
      // Building the grid may post other notices too, so the check picks out SetActiveCell and
      // compares its arguments as column, then row.
      for (const auto& n : device.host.takeNotices()) {
        if (n.operation == "SetActiveCell") cells.push_back(n.args);
      }
      const std::vector<std::vector<long long>> expected =
          posted ? std::vector<std::vector<long long>>{{col, row}} : std::vector<std::vector<long long>>{};
      EXPECT_EQ(cells, expected) << object->GetTyp() << " " << col << "/" << row;
    }
  }
}
