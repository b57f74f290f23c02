// The controller's property grid: which rows each mode and variant shows,
// group titles, and stored values that no entry of a row's list has.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerDevice.h"

using qortest::ControllerDevice;
using qortest::GridView;
using ::testing::ElementsAreArray;

namespace {

using R = TQorRegler;

using Tags = std::vector<int>;

// The group title and its five rows. StageRowsFollowControlAndHeatingType cuts six tags off the
// end of the row list, so a row added here changes that cut as well.
const Tags kZweiteBedienebene = {R::kTagGruppeZweiteBedienebene, R::kTagAenderungStandbyHeizen,
                                 R::kTagAenderungStandbyKuehlen, R::kTagAenderungNachtHeizen,
                                 R::kTagAenderungNachtKuehlen,   R::kTagAenderungKomfort};
// Also six tags, title first. The group appears when Ausfuehrung is 1 and an operating mode is
// set. In the 7704 variant the row for the mode after reset comes between the title and the status
// object, so that test lists the tags itself.
const Tags kFunktionalitaet = {R::kTagGruppeFunktionalitaet, R::kTagFktStatusObjekt,  R::kTagNachtStandbyAufNull,
                               R::kTagKomfortAufNull,        R::kTagKomfortVerlDauer, R::kTagKomfortVerlMinuten};

// Joins the lists in the order given, which matters because the tests compare the rows position by
// position.
Tags join(std::initializer_list<Tags> parts) {
  Tags all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Columns of the controller's main record (ParamN) that the tests set.
enum Column {
  // Each enumerator has the number of its ParamN, so kHeizungsArt = 14 is Param14. A new one also
  // needs its own case in loadMain, or the test fails there.
  kBetriebsart = 5,
  kFktStatusObjekt = 6,
  kNachtStandbyAufNull = 7,
  kKomfortVerlDauer = 9,
  kRegelArtHeizen = 10,
  kRegelArtKuehlen = 12,
  kHeizungsArt = 14,
  kZusatzHeizungsArt = 15,
  kKuehlungsArt = 16,
  kZusatzKuehlungsArt = 17,
  kAusfuehrung = 19,
};

// A controller rebuilt from its main record with these columns changed.
void loadMain(ControllerDevice& device, std::initializer_list<std::pair<Column, int>> params) {
  // Works on a copy and hands it to InitFromDB, so no grid choice and none of its switching is
  // involved. This is also how a test can load values that no list offers. Columns not named keep
  // what the device's record has.
  TDatenStruktur main = *device.record(*device.regler);
  for (const auto& [column, value] : params) {
    switch (column) {
      case kBetriebsart:
        main.Param5 = value;
        break;
      case kFktStatusObjekt:
        main.Param6 = value;
        break;
      case kNachtStandbyAufNull:
        main.Param7 = value;
        break;
      case kKomfortVerlDauer:
        main.Param9 = value;
        break;
      case kRegelArtHeizen:
        main.Param10 = value;
        break;
      case kRegelArtKuehlen:
        main.Param12 = value;
        break;
      case kHeizungsArt:
        main.Param14 = value;
        break;
      case kZusatzHeizungsArt:
        main.Param15 = value;
        break;
      case kKuehlungsArt:
        main.Param16 = value;
        break;
      case kZusatzKuehlungsArt:
        main.Param17 = value;
        break;
      case kAusfuehrung:
        main.Param19 = value;
        break;
      default:
        // FAIL returns from loadMain before InitFromDB, so the controller keeps its old state
        // while the calling test goes on.
        FAIL() << "column " << static_cast<int>(column);
    }
  }
  device.regler->InitFromDB(main);
}

}  // namespace

// The expected rows are built from blocks: four head rows, the rows of the stages, the
// functionality group if Ausfuehrung is 1, and the second operating level. Mode 4 thus has 4 + 4 +
// 6 = 14 rows. Mode 0 stops after the head rows, whatever Ausfuehrung is.
TEST(ControllerGrid, RowsOfEachOperatingMode) {
  struct Case {
    int modus;
    int ausfuehrung;
    Tags rows;
  } cases[] = {
      {0, 0, {R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart}},
      {0, 1, {R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart}},
      {1, 0,
       join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
              R::kTagRegelArtHeizen, R::kTagHeizungsArt},
             kZweiteBedienebene})},
      {2, 0,
       join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
              R::kTagRegelArtKuehlen, R::kTagKuehlungsArt},
             kZweiteBedienebene})},
      {3, 0,
       join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
              R::kTagRegelArtHeizen, R::kTagHeizungsArt, R::kTagRegelArtKuehlen, R::kTagKuehlungsArt},
             kZweiteBedienebene})},
      {4, 0,
       join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
              R::kTagRegelArtHeizen, R::kTagHeizungsArt, R::kTagRegelArtZusatzHeizen, R::kTagZusatzHeizungsArt},
             kZweiteBedienebene})},
      {5, 0,
       join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
              R::kTagRegelArtKuehlen, R::kTagKuehlungsArt, R::kTagRegelArtZusatzKuehlen, R::kTagZusatzKuehlungsArt},
             kZweiteBedienebene})},
      {1, 1,
       join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
              R::kTagRegelArtHeizen, R::kTagHeizungsArt},
             kFunktionalitaet,
             kZweiteBedienebene})},
  };
  for (const auto& c : cases) {
    // A new device for each case, so that no setting or folded group carries over from the one
    // before.
    ControllerDevice device;
    loadMain(device, {{kBetriebsart, c.modus}, {kAusfuehrung, c.ausfuehrung}});
    GridView view(*device.regler);
    EXPECT_THAT(view.rowTags(), ElementsAreArray(c.rows)) << c.modus << "/" << c.ausfuehrung;
  }
}

TEST(ControllerGrid, The7704VariantAddsSwitchingFanResetAndOperatingLevelRows) {
  ControllerDevice device(1);
  // Heating and cooling together with Ausfuehrung 1 brings up both control types and the
  // functionality group in one list. The fan is still off, so its group has just the title and the
  // fan setting.
  loadMain(device, {{kBetriebsart, 3}, {kAusfuehrung, 1}});
  GridView view(*device.regler);
  EXPECT_THAT(view.rowTags(),
              ElementsAreArray(
                  join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
                         R::kTagReglerBetriebsmodus, R::kTagRegelArtHeizen, R::kTagHeizungsArt, R::kTagRegelArtKuehlen,
                         R::kTagKuehlungsArt, R::kTagAussenTemperatur, R::kTagGruppeLuefter, R::kTagLuefterBetriebsart,
                         R::kTagGruppeFunktionalitaet, R::kTagBetriebsmodusNachReset},
                        {R::kTagFktStatusObjekt, R::kTagNachtStandbyAufNull, R::kTagKomfortAufNull,
                         R::kTagKomfortVerlDauer, R::kTagKomfortVerlMinuten},
                        kZweiteBedienebene,
                        {R::kTagAenderungBetriebsartBedienebene2}})));
  ASSERT_TRUE(view.choose(R::kTagLuefterBetriebsart, 1));
  // Turning the fan on adds rows, which appear in the view once it is rebuilt.
  view.refresh();
  const Tags tags = view.rowTags();
  // Ten rows stand before the fan group: the four head rows, the operating-mode switching, two
  // rows each for heating and cooling, and the outside temperature. The group itself takes the
  // next twelve, indexes 10 to 21. The new device has three stages, so the threshold 3 -> 4 is not
  // among them; with four stages the cut would be one row short.
  const Tags fan(tags.begin() + 10, tags.begin() + 22);
  EXPECT_THAT(
      fan, ElementsAreArray(Tags{R::kTagGruppeLuefter, R::kTagLuefterBetriebsart, R::kTagAnzahlLuefterstufen,
                                 R::kTagLuefterBetriebsmodus, R::kTagSchwelleAus1, R::kTagSchwelle12, R::kTagSchwelle23,
                                 R::kTagHystereseSchwellen, R::kTagWartezeitStufen, R::kTagStufenbegrenzung,
                                 R::kTagVerhaltenZwangsstellung, R::kTagObjektwertAutomatik}));
}

// Two-stage cooling in the 7704 variant: the outside temperature closes the
// basic cooling stage, before the additional stage; the fan group folds like the others.
TEST(ControllerGrid, TwoStageCoolingIn7704AndTheFanGroupTitle) {
  ControllerDevice device(1);
  // Ausfuehrung stays 0, so there is no functionality group between the fan and the second
  // operating level.
  loadMain(device, {{kBetriebsart, 5}});
  GridView view(*device.regler);
  // Kept in a variable because the same rows must come back after the group is closed and opened
  // again.
  const Tags open =
      join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
             R::kTagReglerBetriebsmodus, R::kTagRegelArtKuehlen, R::kTagKuehlungsArt, R::kTagAussenTemperatur,
             R::kTagRegelArtZusatzKuehlen, R::kTagZusatzKuehlungsArt, R::kTagGruppeLuefter, R::kTagLuefterBetriebsart},
            kZweiteBedienebene,
            {R::kTagAenderungBetriebsartBedienebene2}});
  EXPECT_THAT(view.rowTags(), ElementsAreArray(open));
  device.host.clearCalls();
  view.clickTitle(R::kTagGruppeLuefter);
  view.refresh();
  // With the fan off the closed group hides a single row, the fan setting; its title has to stay,
  // or the group could not be opened again.
  EXPECT_THAT(view.rowTags(),
              ElementsAreArray(join(
                  {{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart, R::kTagBetriebsart,
                    R::kTagReglerBetriebsmodus, R::kTagRegelArtKuehlen, R::kTagKuehlungsArt, R::kTagAussenTemperatur,
                    R::kTagRegelArtZusatzKuehlen, R::kTagZusatzKuehlungsArt, R::kTagGruppeLuefter},
                   kZweiteBedienebene,
                   {R::kTagAenderungBetriebsartBedienebene2}})));
  // One click must ask for one refresh. The count is taken before the second click, which would
  // add to it.
  EXPECT_EQ(device.host.count("RefreshViews"), 1u);
  view.clickTitle(R::kTagGruppeLuefter);
  view.refresh();
  EXPECT_THAT(view.rowTags(), ElementsAreArray(open));
}

// Each case sets the control type and the heating or cooling type and compares just the rows of
// the stages. The value "über Regelparameter" is 5 for heating and 3 for cooling. A basic stage
// then gets P-band and reset time, an additional stage the P-band alone.
TEST(ControllerGrid, StageRowsFollowControlAndHeatingType) {
  struct Case {
    Column regelArtSpalte;  // main record column of the control type
    int regelArt;
    Column artSpalte;  // main record column of the heating or cooling type
    int art;
    int modus;
    Tags stage;
  } cases[] = {
      {kRegelArtHeizen, 2, kHeizungsArt, 0, 1, {R::kTagRegelArtHeizen, R::kTagHeizungsArt}},  // 2-point: the hysteresis
                                                                                              // instead of the type
      {kRegelArtHeizen,
       0,
       kHeizungsArt,
       5,
       1,
       {R::kTagRegelArtHeizen, R::kTagHeizungsArt, R::kTagPBandHeizen,
        R::kTagNachstellzeitHeizen}},  // "über Regelparameter": P-band and reset time
      {kRegelArtKuehlen,
       0,
       kKuehlungsArt,
       3,
       2,
       {R::kTagRegelArtKuehlen, R::kTagKuehlungsArt, R::kTagPBandKuehlen, R::kTagNachstellzeitKuehlen}},
      {kRegelArtHeizen,
       0,
       kZusatzHeizungsArt,
       5,
       4,
       {R::kTagRegelArtHeizen, R::kTagHeizungsArt, R::kTagRegelArtZusatzHeizen, R::kTagZusatzHeizungsArt,
        R::kTagPBandZusatzHeizen}},
      {kRegelArtHeizen,
       0,
       kZusatzKuehlungsArt,
       3,
       5,
       {R::kTagRegelArtKuehlen, R::kTagKuehlungsArt, R::kTagRegelArtZusatzKuehlen, R::kTagZusatzKuehlungsArt,
        R::kTagPBandZusatzKuehlen}},
  };
  for (const auto& c : cases) {
    ControllerDevice device;
    // The two additional-stage cases are about the type column; their control type column is set
    // to 0 and adds no rows of its own.
    loadMain(device, {{kBetriebsart, c.modus}, {c.regelArtSpalte, c.regelArt}, {c.artSpalte, c.art}});
    GridView view(*device.regler);
    const Tags tags = view.rowTags();
    // Cuts off the four head rows and the six of the second operating level. This holds because
    // Ausfuehrung is 0 here; with 1, the functionality group would end up in the middle part.
    const Tags stage(tags.begin() + 4, tags.end() - 6);
    EXPECT_THAT(stage, ElementsAreArray(c.stage)) << c.modus;
  }
  ControllerDevice device;
  loadMain(device, {{kBetriebsart, 1}, {kRegelArtHeizen, 3}});
  GridView view(*device.regler);
  // The row keeps its tag but changes its editor: with control type 3 it is a number field for the
  // hysteresis and no list. The tags alone can't show that, so the kind of the cell is checked.
  EXPECT_EQ(view.editor(R::kTagHeizungsArt)->Kind, TCell::ctSpinEdit);
  // The number is shown with a decimal comma.
  EXPECT_EQ(view.editor(R::kTagHeizungsArt)->Text, "0,2");
}

TEST(ControllerGrid, RowsShowTheirTextsAndQuickHelp) {
  ControllerDevice device;
  loadMain(device, {{kBetriebsart, 1}, {kHeizungsArt, 1}, {kAusfuehrung, 1}});
  GridView view(*device.regler);
  int row = 0;
  // editor also reports the grid row through its second argument; the label and the help index are
  // then read from column 0 of that row.
  const TCell* art = view.editor(R::kTagHeizungsArt, &row);
  ASSERT_NE(art, nullptr);
  // The literal is split after \xDF because the next letter, b, is a hex digit too and would
  // otherwise be read as part of the escape. The byte is the ß of a single-byte Western character
  // set.
  EXPECT_EQ(art->Text,
            "Fu\xDF"
            "bodenheizung(5 K / 240 min)");
  ASSERT_EQ(art->ItemCount(), 6);
  EXPECT_EQ(art->Items[2].Text, "Elektroheizung(4 K / 100 min)");
  EXPECT_EQ(view.grid.GetCell(0, row)->Text, "Art der Heizung");
  EXPECT_EQ(view.grid.GetCell(0, row)->QuickHelpIndex, 265);
  const TCell* status = view.editor(R::kTagFktStatusObjekt);
  ASSERT_EQ(status->ItemCount(), 8);
  EXPECT_EQ(status->Items.back().Text, "Frostalarm");
  // Ausfuehrung was loaded but no status value, so this is the controller's initial choice, which
  // is the last of the eight entries.
  EXPECT_EQ(status->Text, "Frostalarm");
  // The minutes row is present without any choice, so the initial comfort duration type is one
  // that has minutes.
  EXPECT_EQ(view.editor(R::kTagKomfortVerlMinuten)->Text, "30");
}

// A stored value that no entry has shows no text and no selection; the list stays whole.
TEST(ControllerGrid, StoredValuesOutsideTheListShowNothingSelected) {
  ControllerDevice device(1);
  // Mode 3 shows the heating and the cooling type together, and Ausfuehrung 1 brings the
  // functionality rows, so all five bad values can be seen in one grid. Each lies beyond its list,
  // such as 9 for a list of two and 77 for one of four.
  loadMain(device, {{kBetriebsart, 3},
                    {kFktStatusObjekt, 12},
                    {kNachtStandbyAufNull, 9},
                    {kKomfortVerlDauer, 200},
                    {kHeizungsArt, 9},
                    {kKuehlungsArt, 77},
                    {kAusfuehrung, 1}});
  GridView view(*device.regler);
  struct Case {
    int tag;
    int items;
  } cases[] = {{R::kTagFktStatusObjekt, 8},
               {R::kTagNachtStandbyAufNull, 2},
               {R::kTagKomfortVerlDauer, 2},
               {R::kTagHeizungsArt, 6},
               {R::kTagKuehlungsArt, 4}};
  for (const auto& c : cases) {
    const TCell* cell = view.editor(c.tag);
    ASSERT_NE(cell, nullptr) << c.tag;
    EXPECT_EQ(cell->Text, "") << c.tag;
    // -1 stands for no selection. Falling back to entry 0 would show a setting that the record
    // doesn't have.
    EXPECT_EQ(cell->ItemIndex, -1) << c.tag;
    EXPECT_EQ(cell->ItemCount(), c.items) << c.tag;
  }
  // A comfort duration type outside its list shows no minutes row.
  EXPECT_EQ(view.editor(R::kTagKomfortVerlMinuten), nullptr);
  // The presets of a type outside the table change nothing.
  EXPECT_FALSE(device.regler->ModifyGrundHeizungsArt(static_cast<T_DB_EnumQorRegler::TEnumHeizungsArt>(9)));
  // The cooling list has four entries, 0 to 3, so 4 is the first value past its end.
  EXPECT_FALSE(device.regler->ModifyGrundKuehlungsArt(static_cast<T_DB_EnumQorRegler::TEnumKuehlungsArt>(4)));
}

TEST(ControllerGrid, OneClickOnAGroupTitleTogglesItOnce) {
  ControllerDevice device;
  loadMain(device, {{kBetriebsart, 1}, {kAusfuehrung, 1}});
  GridView view(*device.regler);
  device.host.clearCalls();
  view.clickTitle(R::kTagGruppeBetriebsart);
  view.refresh();
  // Closing the group hides the operating mode, control type and heating type rows. The two groups
  // after it depend on the operating mode, not on whether its row is visible, so they stay.
  EXPECT_THAT(view.rowTags(),
              ElementsAreArray(join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart},
                                     kFunktionalitaet,
                                     kZweiteBedienebene})));
  EXPECT_EQ(device.host.count("RefreshViews"), 1u);
  // "Funktionalität" keeps its rows listed; its state still changes.
  view.clickTitle(R::kTagGruppeFunktionalitaet);
  view.refresh();
  EXPECT_THAT(view.rowTags(),
              ElementsAreArray(join({{R::kTagGruppeStetigregler, R::kTagAusfuehrung, R::kTagGruppeBetriebsart},
                                     kFunktionalitaet,
                                     kZweiteBedienebene})));
  // Row 3 is the functionality title, since the closed group above leaves three rows before it.
  // The title's state is the one visible sign of the click here.
  EXPECT_EQ(view.grid.GetCell(0, 3)->GroupTitleState, TCell::gtsClosed);
  view.clickTitle(R::kTagGruppeBetriebsart);
  view.refresh();
  // All rows are back: six up to the heating type, six of functionality and six of the second
  // operating level.
  EXPECT_EQ(view.rowTags().size(), 18u);
}

TEST(ControllerGrid, PrintingListsTheRowsOfClosedGroups) {
  ControllerDevice device;
  loadMain(device, {{kBetriebsart, 2}});
  GridView view(*device.regler);
  view.clickTitle(R::kTagGruppeZweiteBedienebene);
  view.refresh();
  // Mode 2 has twelve rows; closing the second operating level hides five and keeps its title.
  EXPECT_EQ(view.rowTags().size(), 7u);
  device.regler->BeginPrinting();
  // BeginPrinting changes what the next build lists, so the view has to be rebuilt to show it.
  view.refresh();
  EXPECT_EQ(view.rowTags().size(), 12u);
  device.regler->EndPrinting();
}

TEST(ControllerGrid, GlobalParameterModeShowsTheChoiceForGlobalRows) {
  ControllerDevice device;
  loadMain(device, {{kBetriebsart, 1}, {kAusfuehrung, 1}});
  // Switched on before the view is made, so that its first build already has the third column.
  device.regler->BeginGlobalParameter();
  GridView view(*device.regler);
  EXPECT_EQ(view.grid.GetColCount(), 3);
  int row = 0;
  // The returned cell isn't needed, just the row number that editor fills in.
  view.editor(R::kTagNachtStandbyAufNull, &row);
  EXPECT_EQ(view.grid.GetCell(2, row)->Kind, TCell::ctComboBox);  // a global parameter
  view.editor(R::kTagRegelArtHeizen, &row);
  EXPECT_EQ(view.grid.GetCell(2, row)->Kind, TCell::ctText);  // not one
  // Ends the mode again, so that BeginGlobalParameter has its counterpart before the device is
  // destroyed.
  device.regler->EndGlobalParameter();
}

TEST(ControllerGrid, ActiveCellIsPostedWhenGiven) {
  ControllerDevice device;
  TDrawGridSE grid;
  device.host.clearCalls();
  device.regler->BuildInfoWindow(&grid, nullptr, false, 1, 3);
  EXPECT_EQ(device.host.count("SetActiveCell"), 1u);
  // Without a grid there is no cell to activate. The calls aren't cleared in between, so a count
  // that is still 1 shows that this build added none.
  device.regler->BuildInfoWindow(nullptr, nullptr, false, 1, 3);
  EXPECT_EQ(device.host.count("SetActiveCell"), 1u);
}
