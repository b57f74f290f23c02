// The rows a key shows for each key function, the rows that come and go with
// a value, and what a change in a row stores and refreshes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KeyDevice.h"
#include "KeyFunctionKinds.h"

using qortest::GridView;
using qortest::KeyDevice;
using namespace qortest::kinds;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Walks column 0 from the first row down, so comparing the result checks the order of the captions
// as well as their wording.
std::vector<std::string> captions(const GridView& view) {
  std::vector<std::string> texts;
  for (int row = 0; row < view.grid.GetRowCount(); ++row) texts.push_back(view.grid.GetCell(0, row)->Text);
  return texts;
}

// The help index is read from column 1, the cell that holds the value, and not from the caption
// cell. Positions match those of rowTags(), so in the first case below 54 belongs to the status
// LED row, the third one.
std::vector<int> quickHelp(const GridView& view) {
  std::vector<int> indexes;
  for (int row = 0; row < view.grid.GetRowCount(); ++row) indexes.push_back(view.grid.GetCell(1, row)->QuickHelpIndex);
  return indexes;
}

}  // namespace

// Tags and help indexes are paired by position, so a new row needs an entry at the same place in
// both lists. The expected rows depend on the default values of a new key function; the next test
// changes those values.
TEST(KeyFunctionGrid, NewKeysShowTheseRows) {
  struct Case {
    // Used as the index into device.keys too, so addAllKinds() has to leave the key of kind n at
    // index n.
    int kind;
    std::vector<int> tags;
    std::vector<int> help;
  } cases[] = {
      {0, {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Keine::kTagStatusLed}, {50, 51, 54}},
      {1,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Schalten::kTagFktTasteGedrueckt,
        Schalten::kTagFktTasteLosgelassen, Schalten::kTagStatusLed},
       {50, 51, 66, 67, 54}},
      {2,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Dimmen::kTagDimmenTastenFunktion, Dimmen::kTagHellerDimmen,
        Dimmen::kTagTelegrammWiederholung, Dimmen::kTagStoptelegramm, Dimmen::kTagZeitSchaltenDimmenFaktor,
        Dimmen::kTagStatusLed},
       {50, 51, 73, 75, 71, 72, 78, 54}},
      {3,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Jalousie::kTagBedienKonzept,
        Jalousie::kTagJalousieTastenFunktion, Jalousie::kTagStepMoveZeitBasis, Jalousie::kTagStepMoveZeitFaktor,
        Jalousie::kTagLamellenverstellzeitBasis, Jalousie::kTagLamellenverstellzeitFaktor, Jalousie::kTagStatusLed},
       {50, 51, 81, 82, 86, 87, 84, 85, 54}},
      {4,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Szene::kTagLichtszenenabruf, Szene::kTagLichtszene,
        Szene::kTagStatusLed},
       {50, 51, 91, 93, 54}},
      {5,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Wert::kTagWert, Wert::kTagWerteVerstellungLang,
        Wert::kTagStatusLed},
       {50, 51, 101, 96, 54}},
      {6,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Analog::kTagWert, Analog::kTagWerteVerstellungLang,
        Analog::kTagStatusLed},
       {50, 51, 111, 106, 54}},
      {7,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Praesenz::kTagFktDruckPraesenztaste, Praesenz::kTagStatusLed},
       {50, 51, 117, 54}},
      {8,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Offset::kTagSollwertRichtung, Offset::kTagSollwertSchrittweite,
        Offset::kTagOffsetLoeschen, Offset::kTagStatusLed},
       {50, 51, 322, 323, 324, 54}},
      {9,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Luefter::kTagFktDruckLuefterstufen, Luefter::kTagStatusLed},
       {50, 51, 327, 54}},
  };
  // The fan stages, kind 9, are offered only when the device is built with 1. With 0 the list ends
  // at kind 8 and the last case would have no key to look at.
  KeyDevice device(1);
  device.addAllKinds();
  for (const auto& c : cases) {
    GridView view(*device.keys[c.kind]);
    EXPECT_EQ(view.rowTags(), c.tags) << c.kind;
    EXPECT_EQ(quickHelp(view), c.help) << c.kind;
  }
  // The texts are checked for dimming alone. This key starts with the brighter row and "Heller
  // (EIN)", while key 2 in the next test starts with the darker row, so the defaults depend on
  // which key it is.
  GridView dimmen(*device.keys[2]);
  EXPECT_THAT(captions(dimmen),
              ElementsAre("Tastenbezeichnung", "Tastenfunktion", "Dimmen Tastenfunktion", "Heller dimmen um",
                          "Telegrammwiederholung", "Stoptelegramm", "Zeit zwischen Schalten und Dimmen, Faktor [130ms]",
                          "Funktion der Status-LED"));
  EXPECT_EQ(dimmen.editor(Dimmen::kTagDimmenTastenFunktion)->Text, "Heller (EIN)");
  EXPECT_EQ(dimmen.editor(Dimmen::kTagHellerDimmen)->Text, "100%");
  EXPECT_EQ(dimmen.editor(Dimmen::kTagStoptelegramm)->Text, "Ja");
}

// One view per key is kept through all changes, so rows have to appear and vanish in an existing
// grid and not merely come out right in a new one. The rows are compared after a refresh.
TEST(KeyFunctionGrid, RowsFollowTheValuesTheyDependOn) {
  KeyDevice device;
  // The first argument is the key's position and the second its kind, so this is key 2 with
  // dimming.
  TQorTaste& dimmen = device.addKey(2, 2);
  GridView d(dimmen);
  EXPECT_EQ(d.rowTags(),
            std::vector<int>({C::kTagTastenbezeichnung, C::kTagTastenfunktion, Dimmen::kTagDimmenTastenFunktion,
                              Dimmen::kTagDunklerDimmen, Dimmen::kTagTelegrammWiederholung, Dimmen::kTagStoptelegramm,
                              Dimmen::kTagZeitSchaltenDimmenFaktor, Dimmen::kTagStatusLed}));  // darker on the even key
  // Two independent conditions change before one refresh. Function 2 shows the brighter and the
  // darker row together, and repetition 1 adds the time between telegrams, so the eight rows
  // become ten.
  ASSERT_TRUE(d.choose(Dimmen::kTagDimmenTastenFunktion, 2));
  ASSERT_TRUE(d.choose(Dimmen::kTagTelegrammWiederholung, 1));
  d.refresh();
  EXPECT_EQ(d.rowTags(),
            std::vector<int>({C::kTagTastenbezeichnung, C::kTagTastenfunktion, Dimmen::kTagDimmenTastenFunktion,
                              Dimmen::kTagHellerDimmen, Dimmen::kTagDunklerDimmen, Dimmen::kTagTelegrammWiederholung,
                              Dimmen::kTagZeitZwischenDimmtelegrammen, Dimmen::kTagStoptelegramm,
                              Dimmen::kTagZeitSchaltenDimmenFaktor, Dimmen::kTagStatusLed}));

  TQorTaste& jalousie = device.addKey(3, 3);
  GridView j(jalousie);
  // A new blind key shows both pairs of time rows. Concept 1 hides the step/move pair, concept 2
  // hides the slat pair and brings step/move back, and concept 3 shows both again: seven, seven
  // and nine rows. The order matters, since it makes each step a real change from the one before.
  const std::pair<int, std::vector<int>> konzepte[] = {
      {1,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Jalousie::kTagBedienKonzept,
        Jalousie::kTagJalousieTastenFunktion, Jalousie::kTagLamellenverstellzeitBasis,
        Jalousie::kTagLamellenverstellzeitFaktor, Jalousie::kTagStatusLed}},
      {2,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Jalousie::kTagBedienKonzept,
        Jalousie::kTagJalousieTastenFunktion, Jalousie::kTagStepMoveZeitBasis, Jalousie::kTagStepMoveZeitFaktor,
        Jalousie::kTagStatusLed}},
      {3,
       {C::kTagTastenbezeichnung, C::kTagTastenfunktion, Jalousie::kTagBedienKonzept,
        Jalousie::kTagJalousieTastenFunktion, Jalousie::kTagStepMoveZeitBasis, Jalousie::kTagStepMoveZeitFaktor,
        Jalousie::kTagLamellenverstellzeitBasis, Jalousie::kTagLamellenverstellzeitFaktor, Jalousie::kTagStatusLed}}};
  for (const auto& [konzept, tags] : konzepte) {
    ASSERT_TRUE(j.choose(Jalousie::kTagBedienKonzept, konzept));
    j.refresh();
    EXPECT_EQ(j.rowTags(), tags) << konzept;
  }
  // Hidden time rows keep their values and are still written.
  EXPECT_EQ(device.record(*jalousie.GetFunktion())->Param7, 250);

  TQorTaste& wert = device.addKey(4, 5);
  GridView w(wert);
  // Value 1 for the long press brings in two rows at once, the time between telegrams and the step
  // width, both placed before the status LED row.
  ASSERT_TRUE(w.choose(Wert::kTagWerteVerstellungLang, 1));
  w.refresh();
  EXPECT_EQ(w.rowTags(), std::vector<int>({C::kTagTastenbezeichnung, C::kTagTastenfunktion, Wert::kTagWert,
                                           Wert::kTagWerteVerstellungLang, Wert::kTagZeitZwTelegrammen,
                                           Wert::kTagSchrittweite, Wert::kTagStatusLed}));
}

// A change that can alter the rows of its own grid must post RefreshViews, as the operating
// concept or the telegram repetition do. Other changes post RefreshOtherViews, because the grid
// being edited already shows the new value.
TEST(KeyFunctionGrid, ChangesStoreTheRecordAndRefreshWhatTheyAskFor) {
  struct Case {
    int kind;
    int tag;
    int value;
    int column;  // the Param column the value lands in
    std::vector<std::string> posts;
  } cases[] = {
      {1, Schalten::kTagFktTasteGedrueckt, 2, 3, {"RefreshOtherViews"}},
      {1, Schalten::kTagFktTasteLosgelassen, 3, 4, {"RefreshOtherViews"}},
      {2, Dimmen::kTagDimmenTastenFunktion, 2, 5, {"RefreshViews"}},
      {2, Dimmen::kTagTelegrammWiederholung, 1, 3, {"RefreshViews"}},
      {2, Dimmen::kTagStoptelegramm, 0, 4, {"RefreshOtherViews"}},
      {2, Dimmen::kTagHellerDimmen, 3, 7, {"RefreshOtherViews"}},
      {3, Jalousie::kTagBedienKonzept, 1, 3, {"RefreshViews"}},
      {3, Jalousie::kTagStepMoveZeitBasis, 2, 8, {"RefreshOtherViews"}},
      {4, Szene::kTagLichtszenenabruf, 1, 3, {"RefreshOtherViews"}},
      {5, Wert::kTagWerteVerstellungLang, 1, 3, {"RefreshViews"}},
      {6, Analog::kTagWerteVerstellungLang, 1, 3, {"RefreshViews"}},
      {8, Offset::kTagSollwertRichtung, 2, 4, {"RefreshOtherViews"}},
      {8, Offset::kTagOffsetLoeschen, 0, 6, {"RefreshOtherViews"}},
      {9, Luefter::kTagFktDruckLuefterstufen, 1, 4, {"RefreshOtherViews"}},
  };
  // A new device for every case keeps the records and notices of one edit out of the next.
  for (const auto& c : cases) {
    KeyDevice device(1);
    TQorTaste& key = device.addKey(1, c.kind);
    GridView view(key);
    // Creating the key and building the view may leave notices behind. They are drained here so
    // that viewPosts() reports nothing but the edit.
    device.host.takeNotices();
    ASSERT_TRUE(view.choose(c.tag, c.value)) << c.kind << "/" << c.tag;
    const TDatenStruktur& r = *device.record(*key.GetFunktion());
    // Index 0 is Param3, hence the subtraction of 3 below: column 6 of the offset deletion case
    // reads stored[3], which is Param6. The array ends at Param8, so a case with a higher column
    // would read past it unless the array grows too.
    const int stored[] = {r.Param3, r.Param4, r.Param5, r.Param6, r.Param7, r.Param8};
    EXPECT_EQ(stored[c.column - 3], c.value) << c.kind << "/" << c.tag;
    EXPECT_EQ(device.viewPosts(), c.posts) << c.kind << "/" << c.tag;
    // The same entry again does nothing.
    ASSERT_TRUE(view.choose(c.tag, c.value));
    // Reading the posts above also emptied them, so an empty list here proves that choosing the
    // held value posts nothing.
    EXPECT_THAT(device.viewPosts(), IsEmpty());
  }
}

// Spin cells hand over their value when the cell is left, not while it is being changed. The
// handler has to compare it with the stored one, or merely passing through a cell would count as
// an edit.
TEST(KeyFunctionGrid, SpinCellsStoreWhenLeftWithAnotherValue) {
  struct Case {
    int kind;
    int tag;
    int value;
    int column;
  } cases[] = {{2, Dimmen::kTagZeitSchaltenDimmenFaktor, 255, 10},
               {3, Jalousie::kTagLamellenverstellzeitFaktor, 0, 7},
               {3, Jalousie::kTagStepMoveZeitFaktor, 17, 9},
               {4, Szene::kTagLichtszene, 64, 5},
               {5, Wert::kTagWert, 255, 8}};
  for (const auto& c : cases) {
    KeyDevice device;
    TQorTaste& key = device.addKey(1, c.kind);
    GridView view(key);
    device.host.takeNotices();
    ASSERT_TRUE(view.leave(c.tag, c.value)) << c.kind << "/" << c.tag;
    const TDatenStruktur& r = *device.record(*key.GetFunktion());
    // Reaches up to Param10 because the dimming time factor lands in column 10, which is index 7,
    // the last one here.
    const int stored[] = {r.Param3, r.Param4, r.Param5, r.Param6, r.Param7, r.Param8, r.Param9, r.Param10};
    EXPECT_EQ(stored[c.column - 3], c.value) << c.kind << "/" << c.tag;
    EXPECT_THAT(device.viewPosts(), ElementsAre("RefreshOtherViews"));
    // Leaves the cell a second time with the value just stored, so there must be no second
    // refresh.
    ASSERT_TRUE(view.leave(c.tag, c.value));
    EXPECT_THAT(device.viewPosts(), IsEmpty());
  }
}

// Rounding goes to the nearest multiple of 50, with the halfway value going up. 1224 lies 24 above
// 1200 and falls back, 1225 lies exactly between and becomes 1250, and 310 drops to 300. Multiples
// such as 0 and 1500 stay as they are.
TEST(KeyFunctionGrid, BrightnessSnapsToItsStepOfFifty) {
  struct Case {
    int typed;
    int stored;
  } cases[] = {{1234, 1250}, {1224, 1200}, {1225, 1250}, {310, 300}, {0, 0}, {1500, 1500}};
  for (const auto& c : cases) {
    KeyDevice device;
    TQorTaste& key = device.addKey(1, 6);
    GridView view(key);
    device.host.takeNotices();
    ASSERT_TRUE(view.leave(Analog::kTagWert, c.typed));
    EXPECT_EQ(device.record(*key.GetFunktion())->Param8, c.stored) << c.typed;
    // Also a value that snaps back to the stored one counts as an edit.
    EXPECT_THAT(device.viewPosts(), ElementsAre("RefreshOtherViews")) << c.typed;
    // After the refresh the cell must show the snapped number and not the typed one, for example
    // 1250 after typing 1234.
    view.refresh();
    EXPECT_EQ(view.editor(Analog::kTagWert)->Text, std::to_string(c.stored));
  }
}

// The handlers are called directly, because choose() and leave() would supply a matching editor.
// Both the records and the notices are compared, so neither a silent write nor a needless refresh
// gets through.
TEST(KeyFunctionGrid, EventsWithoutEditorOrForOtherCellsChangeNothing) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 2);
  GridView view(key);
  // A snapshot of all record lines, taken before the events, so that a write to a record other
  // than the key function's would show up as well.
  const auto before = device.host.recordLines();
  device.host.takeNotices();
  int row = 0;
  // The cell and its row are real. In the three calls that follow, the missing editor is therefore
  // the one thing that can stop the change.
  TCell* cell = view.editor(Dimmen::kTagZeitSchaltenDimmenFaktor, &row);
  view.grid.OnGridComboBoxChange(nullptr, *cell, 1, row);
  view.grid.OnGridExitCell(&view.grid, nullptr, *cell, 1, row);
  view.grid.OnGridSpinEditOverflow(&view.grid, nullptr, *cell, 1, row, 300);
  // The opposite case: the combo box exists and has an entry chosen, but the cell's tag belongs to
  // no row of this key. The tag has to be checked before the entry is used.
  TDrawGridSEComboBox combo;
  combo.ItemIndex = 0;
  TCell fremd;
  fremd.Tag = 42;
  view.grid.OnGridComboBoxChange(&combo, fremd, 1, row);
  EXPECT_EQ(device.host.recordLines(), before);
  EXPECT_THAT(device.viewPosts(), IsEmpty());
}

// The mode is switched on before the view is built, since the grid takes its number of columns
// while it is being filled. The third column holds the choice.
TEST(KeyFunctionGrid, InGlobalParameterModeTheKeyAndItsFunctionOfferTheChangeChoice) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  key.BeginGlobalParameter();
  GridView view(key);
  EXPECT_EQ(view.grid.GetColCount(), 3);
  // Name and both switching rows can be chosen for change; kind and status LED cannot.
  std::vector<int> choosable;
  // A row counts as choosable when its cell in the third column is a combo box. The tag is taken
  // from the caption cell of the same row.
  for (int row = 0; row < view.grid.GetRowCount(); ++row) {
    if (view.grid.GetCell(2, row)->Kind == TCell::ctComboBox) choosable.push_back(view.grid.GetCell(0, row)->Tag);
  }
  EXPECT_EQ(choosable, std::vector<int>({C::kTagTastenbezeichnung, Schalten::kTagFktTasteGedrueckt,
                                         Schalten::kTagFktTasteLosgelassen}));
  key.EndGlobalParameter();
  view.refresh();
  EXPECT_EQ(view.grid.GetColCount(), 2);
}

// Loading accepts values that no list entry stands for. The grid must then show an empty cell, and
// not fall back to the first entry, which would display a value that is not stored.
TEST(KeyFunctionGrid, StoredValuesOutsideAListShowNoEntry) {
  KeyDevice device;
  TQorTaste& schalten = device.addKey(1, 1);
  TQorTaste& praesenz = device.addKey(2, 7);
  // Works on a copy of the record. The changed values reach the key function through InitFromDB()
  // and not through the grid, which could not choose them.
  TDatenStruktur s = *device.record(*schalten.GetFunktion());
  s.Param3 = 9;  // press action beyond "AUS"
  s.Param5 = 7;  // a fan-stages LED mode in a switching key
  schalten.GetFunktion()->InitFromDB(s);
  TDatenStruktur p = *device.record(*praesenz.GetFunktion());
  p.Param4 = 0;  // no press function has 0
  praesenz.GetFunktion()->InitFromDB(p);

  // Built after loading, so the grid is filled from the values outside the lists.
  GridView sv(schalten);
  for (int tag : {Schalten::kTagFktTasteGedrueckt, Schalten::kTagStatusLed}) {
    EXPECT_EQ(sv.editor(tag)->Text, "") << tag;
    EXPECT_EQ(sv.editor(tag)->ItemIndex, -1) << tag;
  }
  GridView pv(praesenz);
  EXPECT_EQ(pv.editor(Praesenz::kTagFktDruckPraesenztaste)->Text, "");
  EXPECT_EQ(pv.editor(Praesenz::kTagFktDruckPraesenztaste)->ItemIndex, -1);
  // Choosing an entry then stores it as usual.
  ASSERT_TRUE(sv.choose(Schalten::kTagFktTasteGedrueckt, 1));
  // The edit replaces the unlisted 9 by 1, so a key in this state can be repaired from its grid.
  EXPECT_EQ(device.record(*schalten.GetFunktion())->Param3, 1);
}

// The key builds its function's rows as part of its own grid, and both post the requested cell.
// Column 1 and row 4 therefore arrive twice with the same arguments.
TEST(KeyFunctionGrid, TheGivenCellIsPostedByTheKeyFunctionAndAgainByTheKey) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  TDrawGridSE grid;
  device.host.takeNotices();
  key.BuildInfoWindow(&grid, nullptr, true, 1, 4);
  std::vector<std::vector<long long>> cells;
  for (const auto& n : device.host.takeNotices()) {
    if (n.operation == "SetActiveCell") cells.push_back(n.args);
  }
  EXPECT_EQ(cells, (std::vector<std::vector<long long>>{{1, 4}, {1, 4}}));
  // Empties the recorded calls so that the count covers the second build alone. There, -1 for
  // column and row means that no cell was given, and nothing may be posted.
  device.host.clearCalls();
  key.BuildInfoWindow(&grid, nullptr, true, -1, -1);
  EXPECT_EQ(device.host.count("SetActiveCell"), 0u);
}
