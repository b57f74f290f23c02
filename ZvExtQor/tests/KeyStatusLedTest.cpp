// The status LED of a key: the entries each key function offers, and mode 5
// ("LED-Statusobjekt") giving the key its LED object through the device instance.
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

// The LED row's tag by kind.
constexpr int kLedTag[] = {Keine::kTagStatusLed,    Schalten::kTagStatusLed, Dimmen::kTagStatusLed,
                           Jalousie::kTagStatusLed, Szene::kTagStatusLed,    Wert::kTagStatusLed,
                           Analog::kTagStatusLed,   Praesenz::kTagStatusLed, Offset::kTagStatusLed,
                           Luefter::kTagStatusLed};

// Gives the values in the order in which the entries are shown. Value and list index are different
// things: in the list 0, 1, 5 the mode 5 stands at index 2.
std::vector<int> entryValues(const TCell& cell) {
  std::vector<int> values;
  for (const auto& item : cell.Items) values.push_back(item.Object.Value);
  return values;
}

}  // namespace

TEST(KeyStatusLed, EachKindOffersItsModesInTheLastRow) {
  // The outer index is the kind. Kind 9 offers 6 and 7 where the others offer 0 and 1, so code
  // that expects mode 0 in every list would fail for it.
  const std::vector<std::vector<int>> offered = {
      {0, 1, 5},    {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, {0, 1, 4, 5}, {0, 1, 4, 5},
      {0, 1, 4, 5}, {0, 1, 4, 5},       {0, 1, 2, 3, 4, 5}, {0, 1, 4, 5}, {6, 7, 4, 5}};
  KeyDevice device(1);
  device.addAllKinds();
  for (int kind = 0; kind < 10; ++kind) {
    GridView view(*device.keys[kind]);
    // The LED row is looked up by its place, not by its tag, so a row added after it makes this
    // test fail. Column 0 holds the caption and column 1 the editor.
    const int last = view.grid.GetRowCount() - 1;
    const TCell* caption = view.grid.GetCell(0, last);
    const TCell* cell = view.grid.GetCell(1, last);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(caption->Tag, kLedTag[kind]) << kind;
    EXPECT_EQ(caption->Text, "Funktion der Status-LED");
    EXPECT_EQ(cell->QuickHelpIndex, 54);
    EXPECT_EQ(entryValues(*cell), offered[kind]) << kind;
  }
  GridView fan(*device.keys[9]);
  const TCell* cell = fan.editor(Luefter::kTagStatusLed);
  EXPECT_THAT(
      std::vector<std::string>({cell->Items[0].Text, cell->Items[1].Text, cell->Items[2].Text, cell->Items[3].Text}),
      ElementsAre("ein, wenn Automatik", "ein, wenn manuell", "Bet\xE4tigungsanzeige", "LED-Statusobjekt"));
  EXPECT_EQ(cell->Text, "Bet\xE4tigungsanzeige");
}

TEST(KeyStatusLed, ModeFiveGivesTheKeyItsLedAndAnotherModeTakesItAway) {
  KeyDevice device;
  TQorTaste& key = device.addKey(3, 1);
  GridView view(key);
  // Creating the key has already left calls and notices behind. Both are dropped here so that the
  // checks below see only what the choice causes.
  device.host.clearCalls();
  device.host.takeNotices();

  ASSERT_TRUE(view.choose(Schalten::kTagStatusLed, 5));
  // Key 3 uses the parameter 1700 + 2 * 10 = 1720. The value 1 asks for the LED object, and the 0
  // further down takes it away again.
  EXPECT_THAT(device.sequence(), ElementsAre("led(#2,1)", "1720=1@1?"));
  EXPECT_EQ(device.record(*key.GetFunktion())->Param5, 5);
  EXPECT_EQ(key.GetFktStatusLed(), T_DB_EnumQorFunktionBasis::slLedStatusobjekt);
  EXPECT_THAT(device.viewPosts(), ElementsAre("AbgleichFormVerw", "RefreshOtherViews"));

  device.host.clearCalls();
  ASSERT_TRUE(view.choose(Schalten::kTagStatusLed, 2));
  EXPECT_THAT(device.sequence(), ElementsAre("led(#2,1)", "1720=0@1?"));
  EXPECT_EQ(device.record(*key.GetFunktion())->Param5, 2);
  EXPECT_TRUE(device.leds.empty());
}

TEST(KeyStatusLed, ARefusedLedLeavesTheModeInObjectRecordAndGrid) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 0);
  GridView view(key);
  device.host.setAnswer("AddEtsObjectByDisplayOrder", 0);
  device.host.takeNotices();

  ASSERT_TRUE(view.choose(Keine::kTagStatusLed, 5));
  // choose() returns true even though the LED was refused, so the refusal has to be read from the
  // object and the record.
  EXPECT_EQ(key.GetFktStatusLed(), T_DB_EnumQorFunktionBasis::slImmerAus);
  EXPECT_EQ(device.record(*key.GetFunktion())->Param3, 0);
  EXPECT_THAT(device.viewPosts(), ElementsAre("RefreshViews"));
  // The grid still has to be rebuilt before its cell shows the old mode again.
  view.refresh();
  EXPECT_EQ(view.editor(Keine::kTagStatusLed)->Text, "LED immer AUS");
}

TEST(KeyStatusLed, TheSameModeAgainSendsAndWritesNothing) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 2);
  GridView view(key);
  device.host.clearCalls();
  device.host.takeNotices();
  // 4 is the mode that a new key of kind 2 starts with, so this choice changes nothing.
  ASSERT_TRUE(view.choose(Dimmen::kTagStatusLed, 4));
  EXPECT_THAT(device.sequence(), IsEmpty());
  EXPECT_THAT(device.viewPosts(), IsEmpty());
}

TEST(KeyStatusLed, KeyWithoutFunctionRefreshesTheOtherViewsBeforeTheFormSync) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 0);
  GridView view(key);
  device.host.takeNotices();
  ASSERT_TRUE(view.choose(Keine::kTagStatusLed, 1));
  // ElementsAre checks the order too. It is the reverse of the order that a key of kind 1 posts
  // when mode 5 is chosen.
  EXPECT_THAT(device.viewPosts(), ElementsAre("RefreshOtherViews", "AbgleichFormVerw"));
  EXPECT_EQ(device.record(*key.GetFunktion())->Param3, 1);
}
