// Property-grid rows built by the object base, group-title toggling, spin
// snapping and fixed-point scaling.
#include <gtest/gtest.h>

#include <climits>

#include "TDrawGridSE.h"
#include "TListView.h"
#include "TZvSpinEdit.h"
#include "TestHost.h"
#include "TestObjects.h"

using mivobase::TestHost;

namespace {

// Builds property rows into a real grid and reads the cells back. Each AddRow call writes a
// caption in column 0 and a value in column 1; global-parameter mode adds a choice in column 2 and
// turns the value into plain text. The last flag of these calls decides between filling the
// current last row and appending one. The remaining tests check number handling and group titles,
// which need no rows.
class GridRows : public ::testing::Test {
 protected:
  // Clearing leaves one empty row, which the first call with a false append flag fills.
  GridRows() : object(&host, 1, 5, "Objekt", 0) { grid.Clear(); }
  // Column comes first, then row. A missing cell ends the test with an exception instead of a null
  // dereference; where absence is expected, use grid.GetCell directly.
  const TCell& cell(int col, int row) {
    const TCell* c = grid.GetCell(col, row);
    if (c == nullptr) throw std::runtime_error("no cell");
    return *c;
  }
  void enableGlobalParameter(int id, tagEnumGlobalParameterValue value) {
    auto p = std::make_unique<TGlobalParameter>();
    p->SetId(id);
    p->SetEnabled(true);
    p->SetValue(value);
    object.InsertGlobalParameterDataIntoMap(id, std::move(p));
  }

  // Must precede the object, which keeps using this host for its queries.
  TestHost host;
  TestObject object;  // quick-help offset 140
  TDrawGridSE grid;
};

}  // namespace

TEST_F(GridRows, FirstRowFillsTheClearedGridThenRowsAreAppended) {
  object.AddRowTextFeld(&grid, "Nummer", 1, "12", 0, false);
  object.AddRowTextFeld(&grid, "Name", 2, "x", 0, true);
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(cell(0, 0).Text, "Nummer");
  EXPECT_EQ(cell(0, 1).Text, "Name");
  object.AddRowTextFeld(&grid, "Name", 2, "y", 0, false);  // fills the last row again
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(cell(1, 1).Text, "y");
  // A null grid is accepted and nothing is written.
  object.AddRowTextFeld(nullptr, "ignored", 1, "", 0, true);
}

TEST_F(GridRows, CaptionAndValueCellsCarryTagAndQuickHelp) {
  object.AddRowTextFeld(&grid, "Nummer", 5, "12", 0, false);
  // A quick-help index of 0 means offset plus tag, here 140 + 5 = 145; another value such as 7 is
  // taken as it is.
  object.AddRowTextFeld(&grid, "Nummer", 5, "12", 7, true);
  for (int col : {0, 1}) {
    EXPECT_EQ(cell(col, 0).Tag, 5);
    EXPECT_EQ(cell(col, 0).QuickHelpIndex, 145);
    EXPECT_EQ(cell(col, 1).QuickHelpIndex, 7);
  }
  EXPECT_EQ(cell(0, 0).Kind, TCell::ctText);
  EXPECT_EQ(cell(1, 0).Kind, TCell::ctText);
  EXPECT_EQ(cell(1, 0).Text, "12");
  EXPECT_EQ(grid.GetCell(2, 0), nullptr);
}

TEST_F(GridRows, ComboRowsWithValues) {
  // Two entries share the value 1 to show how duplicates are resolved: text and selection are
  // found separately and can name different entries.
  std::list<TComboWert> werte{{"Invertiert", 0}, {"Nicht invertiert", 1}, {"auch eins", 1}};
  object.AddRowComboBox(&grid, "Typ", 2, werte, 1, 0, false);
  const TCell& c = cell(1, 0);
  EXPECT_EQ(c.Kind, TCell::ctComboBox);
  ASSERT_EQ(c.ItemCount(), 3);
  EXPECT_EQ(c.Items[2].Object.Value, 1);
  // An entry given without extra numbers holds -1 there.
  EXPECT_EQ(c.Items[2].Object.Extra1, -1);
  EXPECT_EQ(c.Text, "auch eins");  // the last entry with the value gives the text
  EXPECT_EQ(c.ItemIndex, 1);       // the first one is selected

  // No entry has the value 9, so the text is empty and nothing is selected, but the items are
  // still filled in.
  object.AddRowComboBox(&grid, "Typ", 2, werte, 9, 0, true);
  EXPECT_EQ(cell(1, 1).Text, "");
  EXPECT_EQ(cell(1, 1).ItemCount(), 3);
  EXPECT_EQ(cell(1, 1).ItemIndex, -1);
}

TEST_F(GridRows, ComboRowsOfTheBaseTexts) {
  struct Case {
    // Lets one loop drive the row methods that share this signature. The two list forms called
    // after the loop receive a plain number, which an enum parameter would not accept, so they
    // cannot stand in this table.
    void (TDataBasis::*row)(TDrawGridSE*, const AnsiString&, int, T_DB_EnumDataBasis::TEnumBool, int, bool);
    T_DB_EnumDataBasis::TEnumBool value;
    const char* first;
    const char* second;
    const char* shown;
  } cases[] = {
      {&TDataBasis::AddRowComboBoxYes, T_DB_EnumDataBasis::ebTrue, "Nein", "Ja", "Ja"},
      {&TDataBasis::AddRowComboBoxOn, T_DB_EnumDataBasis::ebFalse, "Aus", "Ein", "Aus"},
      {&TDataBasis::AddRowComboBoxEnable, T_DB_EnumDataBasis::ebTrue, "Gesperrt", "Freigegeben", "Freigegeben"},
      {&TDataBasis::AddRowComboBoxTelegram, T_DB_EnumDataBasis::ebTrue, "0-Telegramm", "1-Telegramm", "1-Telegramm"},
      {&TDataBasis::AddRowComboBoxOnList, T_DB_EnumDataBasis::ebFalse, "Ein", "Aus", "Aus"},
      {&TDataBasis::AddRowComboBoxEnableList, T_DB_EnumDataBasis::ebTrue, "Freigegeben", "Gesperrt", "Freigegeben"},
  };
  for (const auto& c : cases) {
    (object.*c.row)(&grid, "c", 3, c.value, 0, true);
    // Reads the last row, so the check does not depend on how many rows came before.
    const TCell& v = cell(1, grid.GetRowCount() - 1);
    ASSERT_EQ(v.ItemCount(), 2);
    EXPECT_EQ(v.ItemText(0), c.first);
    EXPECT_EQ(v.ItemText(1), c.second);
    EXPECT_EQ(v.Text, c.shown);
    // Text and selection must agree in both orders. ebTrue selects index 1 in the Enable form,
    // where "Gesperrt" comes first, but index 0 in the EnableList form, where "Freigegeben" does.
    EXPECT_EQ(v.ItemText(v.ItemIndex), c.shown);
  }
  object.AddRowComboBoxYesList(&grid, "c", 3, 1, 0, true);
  EXPECT_EQ(cell(1, grid.GetRowCount() - 1).ItemText(0), "Ja");
  EXPECT_EQ(cell(1, grid.GetRowCount() - 1).Text, "Ja");
  object.AddRowComboBoxTelegramList(&grid, "c", 3, 0, 0, true);
  EXPECT_EQ(cell(1, grid.GetRowCount() - 1).Text, "0-Telegramm");
  // A value that is neither false nor true matches no item, so the row shows nothing instead of
  // defaulting to one of the two.
  object.AddRowComboBoxYes(&grid, "c", 3, static_cast<T_DB_EnumDataBasis::TEnumBool>(2), 0, true);
  EXPECT_EQ(cell(1, grid.GetRowCount() - 1).Text, "");
  EXPECT_EQ(cell(1, grid.GetRowCount() - 1).ItemIndex, -1);
}

TEST_F(GridRows, EditEllipseAndImageRows) {
  object.AddRowEditFeld(&grid, "Bezeichnung", 1, "LED 1", 0, false, 20);
  EXPECT_EQ(cell(1, 0).Kind, TCell::ctEdit);
  EXPECT_EQ(cell(1, 0).MaxLength, 20);
  object.AddRowEllipse(&grid, "Gruppenadressen", 3, "1/2/3", 0, true);
  EXPECT_EQ(cell(1, 1).Kind, TCell::ctEllipse);
  // The cell points back to the object that built the row, so the object has to live as long as
  // the cell is used; the fixture declares it before the grid.
  EXPECT_EQ(cell(1, 1).Data, &object);
  EXPECT_EQ(cell(1, 1).DataFlag, 1);
  TImageList images;
  images.Add("led_on");
  images.Add("led_off");
  std::list<TComboWert> werte{{"an", 1, 0, 0, 0}};
  object.AddRowComboBoxImage(&grid, "Bild", 4, werte, &images, false, false, 1, 0, true);
  EXPECT_EQ(cell(1, 2).Kind, TCell::ctComboBoxImage);
  EXPECT_EQ(cell(1, 2).Images.Count(), 2);
  // The 0 given in the entry is kept, unlike the -1 of entries without extra numbers.
  EXPECT_EQ(cell(1, 2).Items[0].Object.Extra1, 0);
  EXPECT_EQ(cell(1, 2).Text, "an");
}

TEST_F(GridRows, SpinRowsShowSixteenBitsOrTheFullValueInGlobalParameterMode) {
  // The arguments run maximum, minimum, increment, value. The value is cut to 16 bits, 70000 -
  // 65536 = 4464, and is not held to the maximum of 100.
  object.AddRowSpinEdit(&grid, "Zeit", 1, 100, -100, 5, 70000, 0, false);
  const TCell& s = cell(1, 0);
  EXPECT_EQ(s.Kind, TCell::ctSpinEdit);
  EXPECT_EQ(s.Value, 4464);
  EXPECT_EQ(s.Text, "4464");
  EXPECT_EQ(s.MaxValue, 100);
  EXPECT_EQ(s.MinValue, -100);
  EXPECT_EQ(s.Increment, 5);

  object.AddRowSpinEditComma(&grid, "Temperatur", 2, 30.0, 5.0, 5, 21.5, 1, 0, true);
  const TCell& f = cell(1, 1);
  EXPECT_TRUE(f.Comma);
  EXPECT_EQ(f.Decimals, 1);
  EXPECT_DOUBLE_EQ(f.FloatValue, 21.5);
  // The text uses a decimal comma and as many places as Decimals says.
  EXPECT_EQ(f.Text, "21,5");

  // From here the value is shown as text, so the full 70000 appears and no spin editor is set up.
  object.BeginGlobalParameter();
  object.AddRowSpinEdit(&grid, "Zeit", 1, 100, -100, 5, 70000, 0, true);
  EXPECT_EQ(cell(1, 2).Text, "70000");
  EXPECT_EQ(cell(1, 2).Kind, TCell::ctText);
}

TEST_F(GridRows, GlobalParameterModeGivesThreeCellsAndNoEditor) {
  // Parameter 2 gets an entry and parameter 1 none, so the two rows show both forms of the third
  // cell.
  enableGlobalParameter(2, gpvAendern);
  object.BeginGlobalParameter();
  object.AddRowEditFeld(&grid, "Bezeichnung", 1, "LED 1", 0, false, 20);
  object.AddRowComboBoxYes(&grid, "Senden", 2, T_DB_EnumDataBasis::ebTrue, 0, true);
  for (int row : {0, 1}) {
    EXPECT_EQ(cell(1, row).Kind, TCell::ctText);
    ASSERT_NE(grid.GetCell(2, row), nullptr);
    EXPECT_EQ(cell(2, row).Tag, row + 1);
    // Tags are 1 and 2 for rows 0 and 1, so offset plus tag is 140 + row + 1.
    EXPECT_EQ(cell(2, row).QuickHelpIndex, 141 + row);
  }
  EXPECT_EQ(cell(1, 0).Text, "LED 1");
  EXPECT_EQ(cell(2, 0).Kind, TCell::ctText);  // no global parameter 1: an empty text cell
  EXPECT_EQ(cell(2, 0).Text, "");
  EXPECT_EQ(cell(1, 1).Text, "Ja");
  const TCell& choice = cell(2, 1);
  EXPECT_EQ(choice.Kind, TCell::ctComboBox);
  ASSERT_EQ(choice.ItemCount(), 2);
  EXPECT_EQ(choice.ItemText(0), "Nicht \xE4ndern");
  EXPECT_EQ(choice.ItemText(1), "\xC4ndern");
  EXPECT_EQ(choice.ItemIndex, 1);
  EXPECT_EQ(choice.Text, "\xC4ndern");
  EXPECT_EQ(cell(0, 1).Text, "Senden");  // no marker in global-parameter mode
}

TEST_F(GridRows, MarkerOnlyForEnabledParametersWhileTheHostShowsThem) {
  enableGlobalParameter(2, gpvNichtAendern);
  // Left disabled on purpose, as new parameters are: an entry alone does not earn the marker.
  auto disabled = std::make_unique<TGlobalParameter>();
  disabled->SetId(3);
  object.InsertGlobalParameterDataIntoMap(3, std::move(disabled));
  object.AddRowTextFeld(&grid, "A", 2, "", 0, false);
  EXPECT_EQ(cell(0, 0).Text, "A");
  host.setAnswer("ShowGlobalParameterTag", 1);
  // The row added above has already asked the host; without this the count at the end would
  // include it.
  host.clearCalls();
  object.AddRowTextFeld(&grid, "A", 2, "", 0, true);
  object.AddRowTextFeld(&grid, "B", 3, "", 0, true);
  object.AddRowTextFeld(&grid, "C", 4, "", 0, true);
  EXPECT_EQ(cell(0, 1).Text, "* A");
  EXPECT_EQ(cell(0, 2).Text, "B");
  EXPECT_EQ(cell(0, 3).Text, "C");
  EXPECT_EQ(host.count("ShowGlobalParameterTag"), 3u);  // asked for every row
}

TEST_F(GridRows, CaptionRowIsAGroupTitle) {
  // Unlike other rows, the tag comes before the caption and a group state is passed along.
  object.AddRowCaption(&grid, 12, "Allgemein", "Info", TCell::gtsOpen, false);
  const TCell& title = cell(0, 0);
  EXPECT_EQ(title.Kind, TCell::ctGroupTitle);
  EXPECT_TRUE(title.Font.Bold);
  EXPECT_EQ(title.Text, "Allgemein");
  EXPECT_EQ(title.Tag, 12);
  EXPECT_EQ(title.GroupTitleState, TCell::gtsOpen);
  // Titles get no derived index; offset plus tag would have been 152.
  EXPECT_EQ(title.QuickHelpIndex, 0);
  // The second text is indented by two blanks and its cell has tag 0, so the group's tag sits on
  // the title cell.
  EXPECT_EQ(cell(1, 0).Text, "  Info");
  EXPECT_EQ(cell(1, 0).Tag, 0);
  EXPECT_TRUE(cell(1, 0).Font.Bold);
  EXPECT_EQ(grid.GetCell(2, 0), nullptr);
  object.BeginGlobalParameter();
  object.AddRowCaption(&grid, 13, "Flags", "", TCell::gtsClosed, true);
  // In global-parameter mode the third cell repeats the group's tag but stays empty.
  EXPECT_EQ(cell(2, 1).Tag, 13);
  EXPECT_EQ(cell(2, 1).Text, "");
}

// Closed and open swap, and true reports that the caller's variable was changed. The other states
// tried here pass through untouched with false.
TEST_F(GridRows, GroupTitleStateToggles) {
  struct Case {
    TCell::TEnumGroupTitleState before;
    TCell::TEnumGroupTitleState after;
    bool changed;
  } cases[] = {{TCell::gtsClosed, TCell::gtsOpen, true},
               {TCell::gtsOpen, TCell::gtsClosed, true},
               {static_cast<TCell::TEnumGroupTitleState>(3), static_cast<TCell::TEnumGroupTitleState>(3), false},
               {TCell::gtsOpenAlt, TCell::gtsOpenAlt, false}};
  for (const auto& c : cases) {
    TCell::TEnumGroupTitleState state = c.before;
    EXPECT_EQ(object.ChangeGroupTitleState(state), c.changed);
    EXPECT_EQ(state, c.after);
  }
}

// The position is divided by the size of the increment, rounded and multiplied back. With 50, 124
// gives 2.48 and so 100, while 125 gives 2.5, which rounds away from zero to 150; -125 mirrors
// this. An increment of 0 or one beyond 16 bits is refused and the position stays. For 20000,
// 32000 would round to 40000, so the nearest multiple that fits is used.
TEST_F(GridRows, SpinEditSnapsToTheNearestMultipleOfItsIncrement) {
  struct Case {
    // Wider than the position, so that an increment too large for 16 bits can be tried.
    int increment;
    short position;
    bool answer;
    short after;
  } cases[] = {
      {50, 124, true, 100},
      {50, 125, true, 150},
      {50, -125, true, -150},
      {-50, 125, true, 150},
      {40000, 10, false, 10},
      {0, 123, false, 123},
      {7, 0, true, 0},
      {20000, 32000, true, 20000},  // 40000 would not fit 16 bits
      {20000, -32000, true, -20000},
  };
  for (const auto& c : cases) {
    TZvSpinEdit spin;
    spin.Increment = c.increment;
    spin.SetPosition(c.position);
    EXPECT_EQ(object.SetValidSpinEditPosition(&spin), c.answer) << c.increment << " " << c.position;
    EXPECT_EQ(spin.GetPosition(), c.after) << c.increment << " " << c.position;
  }
  EXPECT_FALSE(object.SetValidSpinEditPosition(nullptr));

  TZvSpinEdit clamped;
  clamped.Increment = 40;
  clamped.SetUpDown(0, 100);
  clamped.SetPosition(100);
  EXPECT_TRUE(object.SetValidSpinEditPosition(&clamped));
  EXPECT_EQ(clamped.GetPosition(), 100);  // snapped to 120, held at the control's maximum
}

// The value is multiplied by ten per decimal and then rounded: -2.25 becomes -22.5 and so -23,
// while -0.04 becomes -0.4 and so 0. Results beyond the int range stop at its ends, as 1e12 with
// one decimal shows.
TEST_F(GridRows, FixedPointScalingRoundsHalfAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    int stored;
  } cases[] = {{21.55, 1, 216}, {-2.25, 1, -23}, {0, 1, 0},          {2.25, 1, 23},      {-0.04, 1, 0},
               {19.5, 0, 20},   {-19.5, 0, -20}, {1e12, 1, INT_MAX}, {-1e12, 1, INT_MIN}};
  for (const auto& c : cases) EXPECT_EQ(object.MakeDoubleToInt(c.value, c.decimals), c.stored) << c.value;
  // The way back divides by the same power of ten, so -23 with two decimals is -0.23. What
  // rounding dropped is not restored: 21.55 was stored as 216 and returns as 21.6.
  EXPECT_DOUBLE_EQ(object.MakeIntToDouble(216, 1), 21.6);
  EXPECT_DOUBLE_EQ(object.MakeIntToDouble(-23, 2), -0.23);
  EXPECT_DOUBLE_EQ(object.MakeIntToDouble(5, 0), 5.0);
}

TEST_F(GridRows, BaseInfoWindowClearsGridAndList) {
  object.AddRowTextFeld(&grid, "A", 1, "", 0, true);
  TListView list;
  list.Items.Add().Caption = "x";
  object.BuildInfoWindow(&grid, &list, false, -1, -1);
  // The one remaining row is empty, ready to be filled by the next call that does not append.
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.GetCell(0, 0), nullptr);
  EXPECT_EQ(list.Items.Count(), 0);
  object.BuildInfoWindow(nullptr, nullptr, false, -1, -1);
}
