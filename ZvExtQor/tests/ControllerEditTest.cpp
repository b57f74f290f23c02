// Edits in the controller's grid: what is stored, the presets of the heating
// and cooling types, and the views the host is asked to refresh.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "ControllerDevice.h"
#include "TDrawGridSEEdit.h"

using qortest::ControllerDevice;
using qortest::GridView;
using qortest::noticeOps;
using ::testing::ElementsAreArray;

namespace {

using Ops = std::vector<std::string>;
using R = TQorRegler;

// The controller's values are spread over a chain of records, and Next of the first holds the
// handle of the second. The result refers to the stored record, not a copy, and the chain must
// already exist, since the pointer found is dereferenced unchecked.
const TDatenStruktur& secondRecord(ControllerDevice& device) {
  return *device.host.store().find(qortest::kSystem, 2, device.record(*device.regler)->Next);
}

}  // namespace

// P-bands are stored in tenths of a kelvin, reset times in whole minutes: underfloor heating with
// 5 K and 240 min gives 50 in Param5 and 240 in Param9.
TEST(ControllerEdit, HeatingAndCoolingTypesSetTheirPresets) {
  struct Case {
    int modus;
    int tag;
    int art;
    int pBandColumn;  // second record: P-band, then reset time four columns on
    int pBand;
    int nachstellzeit;
  } cases[] = {
      {1, R::kTagHeizungsArt, 1, 5, 50, 240},  // "Fußbodenheizung(5 K / 240 min)"
      {1, R::kTagHeizungsArt, 3, 5, 40, 90},   // "Gebläsekonvektor(4 K / 100 min)" sets 90 min
      {1, R::kTagHeizungsArt, 2, 5, 40, 100},  // electric heating
      {1, R::kTagHeizungsArt, 5, 5, 40, 120},  // "über Regelparameter"
      {2, R::kTagKuehlungsArt, 1, 7, 40, 90},  // "Gebläsekonvektor(4 K / 90 min)"
      {2, R::kTagKuehlungsArt, 2, 7, 40, 90},
      {4, R::kTagZusatzHeizungsArt, 4, 6, 40, 90},    // additional heating stage "SplitUnit(4 K)"
      {5, R::kTagZusatzKuehlungsArt, 3, 8, 40, 120},  // additional cooling stage
  };
  for (const auto& c : cases) {
    ControllerDevice device;
    GridView view(*device.regler);
    // The mode comes first because it decides which type rows the grid offers: the cooling types
    // are tried in mode 2, the additional stages in modes 4 and 5.
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, c.modus));
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(c.tag, c.art)) << c.tag << "=" << c.art;
    const TDatenStruktur& second = secondRecord(device);
    const AnsiString pBand = "Param" + std::to_string(c.pBandColumn);
    const AnsiString zeit = "Param" + std::to_string(c.pBandColumn + 4);
    EXPECT_EQ(second.intColumn(pBand), c.pBand) << c.tag << "=" << c.art;
    EXPECT_EQ(second.intColumn(zeit), c.nachstellzeit) << c.tag << "=" << c.art;
    // One DataChanged stands for both presets together, and no object is rebuilt: a type changes
    // values, not the device's objects.
    EXPECT_THAT(noticeOps(device.host), ElementsAreArray(Ops{"DataChanged", "RefreshViews"}));
    EXPECT_TRUE(qortest::switchSequence(device.host).empty());
  }
}

TEST(ControllerEdit, ModeChangeAppliesThePresetsAgainOverValuesSetByHand) {
  ControllerDevice device;
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  ASSERT_TRUE(view.choose(R::kTagHeizungsArt, 5));
  ASSERT_TRUE(view.leave(R::kTagPBandHeizen, 7.5));
  EXPECT_EQ(secondRecord(device).Param5, 75);
  // The heating type is still 5 and is not chosen again. The mode change alone puts its preset
  // back, so the 7.5 K entered by hand is lost and Param5 falls from 75 to 40.
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 3));
  EXPECT_EQ(secondRecord(device).Param5, 40);  // the preset of "über Regelparameter"
  EXPECT_EQ(secondRecord(device).Param7, 50);  // cooling ceiling
}

TEST(ControllerEdit, EachRowAsksForItsViews) {
  struct Case {
    int tag;
    int value;
    Ops posts;
  } cases[] = {
      {R::kTagAusfuehrung, 1, {"PostTreeUpdate", "DataChanged", "AbgleichFormVerw", "RefreshViews"}},
      {R::kTagNachtStandbyAufNull, 1, {"DataChanged", "RefreshOtherViews"}},
      {R::kTagAenderungStandbyHeizen, 0, {"DataChanged", "RefreshOtherViews"}},
      {R::kTagKomfortVerlDauer, 1, {"DataChanged", "RefreshViews"}},
      {R::kTagFktStatusObjekt, 4, {"DataChanged", "AbgleichFormVerw", "RefreshViews"}},
      // Command 9 rewrites the output part's record first.
      {R::kTagRegelArtHeizen, 1, {"DataChanged", "DataChanged", "AbgleichFormVerw", "RefreshViews"}},
  };
  for (const auto& c : cases) {
    ControllerDevice device;
    GridView view(*device.regler);
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
    // The other rows are tried with the design set to 1 beforehand. For the design row itself this
    // is left out, as choosing 1 a second time would change nothing and post nothing.
    if (c.tag != R::kTagAusfuehrung) {
      ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
    }
    device.host.clearCalls();
    ASSERT_TRUE(view.choose(c.tag, c.value)) << c.tag;
    // The order counts as well as the set: in these cases DataChanged comes before the refreshes,
    // so views are asked to redraw after the record was written.
    EXPECT_THAT(noticeOps(device.host), ElementsAreArray(c.posts)) << c.tag;
  }

  // The mode: the trees are held while the parts change.
  ControllerDevice device;
  GridView view(*device.regler);
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 2));
  const auto calls = device.host.callTexts();
  const auto begin = std::find(calls.begin(), calls.end(), "TreeUpdate(1)");
  const auto parts = std::find(calls.begin(), calls.end(), "ChangeReglerBetriebsart(#2,2)");
  // The hold has to begin before the parts are exchanged, and its release with 0 has to be the
  // very last call, after the refresh notices. Otherwise the trees would be updated halfway
  // through the change.
  EXPECT_LT(begin, parts);
  EXPECT_EQ(calls.back(), "post PostTreeUpdate(0)");
  const Ops posts = noticeOps(device.host);
  EXPECT_THAT(Ops(posts.end() - 3, posts.end()),
              ElementsAreArray(Ops{"AbgleichFormVerw", "RefreshViews", "PostTreeUpdate"}));
}

TEST(ControllerEdit, ChoosingTheSameEntryChangesNothing) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 3));
  // The fan mode is switched on so that the fan rows asked for below exist in the grid.
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
  device.host.clearCalls();
  for (int tag :
       {R::kTagBetriebsart, R::kTagRegelArtHeizen, R::kTagHeizungsArt, R::kTagAenderungStandbyHeizen,
        R::kTagAusfuehrung, R::kTagLuefterBetriebsart, R::kTagAnzahlLuefterstufen, R::kTagReglerBetriebsmodus}) {
    view.refresh();
    const TCell* cell = view.editor(tag);
    ASSERT_NE(cell, nullptr) << tag;
    // An entry may carry its own value, which can differ from its position in the list. choose()
    // expects that value where there is one, and the position otherwise.
    const int value = cell->Items[static_cast<std::size_t>(cell->ItemIndex)].HasObject
                          ? cell->Items[static_cast<std::size_t>(cell->ItemIndex)].Object.Value
                          : cell->ItemIndex;
    ASSERT_TRUE(view.choose(tag, value)) << tag;
  }
  EXPECT_TRUE(device.host.notices().empty());
  // An unchanged choice must stop before the record is even fetched, not just before it is
  // written.
  EXPECT_EQ(device.host.count("GetDatenSatz"), 0u);
  // The automatic-operation value refreshes even when unchanged.
  ASSERT_TRUE(view.choose(R::kTagObjektwertAutomatik, 1));
  EXPECT_THAT(noticeOps(device.host), ElementsAreArray(Ops{"RefreshViews"}));
}

// Columns above 20 mean the third record: 23 is its Param3 and 27 its Param7. The P-band and the
// waiting time are stored in tenths, so 2.25 becomes 22.5 and then 23, and 3.4 becomes 34; the
// reset time and the threshold are stored as entered.
TEST(ControllerEdit, SpinCellsStoreOnlyChangedValues) {
  struct Case {
    int tag;
    double value;
    int column;  // in the second record (20 + n: third record Param n)
    int stored;
  } cases[] = {
      {R::kTagPBandHeizen, 2.25, 5, 23},  // rounded half away from zero
      {R::kTagNachstellzeitHeizen, 200, 9, 200},
      {R::kTagSchwelleAus1, 12, 23, 12},
      {R::kTagWartezeitStufen, 3.4, 27, 34},
  };
  for (const auto& c : cases) {
    ControllerDevice device(1);
    GridView view(*device.regler);
    ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
    ASSERT_TRUE(view.choose(R::kTagHeizungsArt, 5));
    ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
    device.host.clearCalls();
    ASSERT_TRUE(view.leave(c.tag, c.value)) << c.tag;
    EXPECT_THAT(noticeOps(device.host), ElementsAreArray(Ops{"DataChanged", "RefreshOtherViews"})) << c.tag;
    const TDatenStruktur& second = secondRecord(device);
    // The third record is reached through Next of the second, in the same way as the second from
    // the first.
    const TDatenStruktur& target = c.column > 20 ? *device.host.store().find(qortest::kSystem, 2, second.Next) : second;
    EXPECT_EQ(target.intColumn("Param" + std::to_string(c.column > 20 ? c.column - 20 : c.column)), c.stored);
    // Leaving the cell again with what it now holds writes nothing.
    device.host.clearCalls();
    // The refresh loads the stored value back into the cell, 2.3 instead of the 2.25 typed in.
    // Leaving the cell with it must compare equal after scaling, or each pass through the grid
    // would write the record again.
    view.refresh();
    TCell* cell = view.editor(c.tag);
    TZvSpinEdit spin(*cell);
    spin.FloatValue = cell->FloatValue;
    view.grid.OnGridExitCell(&view.grid, &spin, *cell, 1, 0);
    EXPECT_TRUE(device.host.notices().empty()) << c.tag;
  }
}

// The handlers take whatever control the grid hands over, so they have to check its type. A plain
// edit, a null sender and a combo box without a selection (index -1) must all be ignored without a
// single host call.
TEST(ControllerEdit, OnlySpinEditorsAndComboBoxesAreHeard) {
  ControllerDevice device;
  GridView view(*device.regler);
  int row = 0;
  TCell* cell = view.editor(R::kTagAusfuehrung, &row);
  ASSERT_NE(cell, nullptr);
  TDrawGridSEEdit edit;
  device.host.clearCalls();
  view.grid.OnGridComboBoxChange(&edit, *cell, 1, row);
  view.grid.OnGridComboBoxChange(nullptr, *cell, 1, row);
  view.grid.OnGridExitCell(&view.grid, &edit, *cell, 1, row);
  TDrawGridSEComboBox none(*cell);
  none.ItemIndex = -1;
  view.grid.OnGridComboBoxChange(&none, *cell, 1, row);
  EXPECT_TRUE(device.host.calls().empty());
}

TEST(ControllerEdit, NameComesFromTheHost) {
  ControllerDevice device;
  EXPECT_TRUE(device.regler->DatenAbgleich(true, false));
  EXPECT_EQ(device.regler->GetName(true), "Stetigregler");
  // Returning 0 means that the host has no name to give. DatenAbgleich then reports false and
  // leaves the name set by hand in place.
  device.host.onCall("GetDefaultName", [](mivobase::HostCall&) { return 0; });
  device.regler->SetName("Regler Flur");
  EXPECT_FALSE(device.regler->DatenAbgleich(true, false));
  EXPECT_EQ(device.regler->GetName(false), "Regler Flur");
}
