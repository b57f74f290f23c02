// The controller's set-points: record, rows of each mode, edits, taking over
// values from the object of the old mode, and global parameters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "ControllerDevice.h"
#include "T_DB_EnumQorReglerSollWert.h"

using qortest::ControllerDevice;
using qortest::GridView;
using ::testing::ElementsAreArray;

namespace {

using Modus = T_DB_EnumQorRegler::TEnumBetriebsart;
using S = TQorReglerSollWert;

// The set-points' own enumeration holder names the controller's operating mode.
static_assert(std::is_same_v<T_DB_EnumQorReglerSollWert::TEnumBetriebsart, Modus>);
// The class's own alias is the same type as well, so a mode passes between controller and
// set-points without a cast.
static_assert(std::is_same_v<TQorReglerSollWert::TEnumBetriebsart, Modus>);

// Registers the object with the host but does not write it, unlike a full creation. Tests that
// compare the stored defaults or read a record back call device.write themselves. The mode comes
// in as a plain number so that the tables below can loop over it.
std::unique_ptr<TQorReglerSollWert> newSollWert(ControllerDevice& device, int modus) {
  auto s = std::make_unique<TQorReglerSollWert>(&device.host, qortest::kSystem, device.regler->GetHandle(), "Sollwerte",
                                                0, static_cast<Modus>(modus));
  device.host.registerObject(*s);
  return s;
}

}  // namespace

TEST(SetPoints, NewObjectWritesItsDefaults) {
  ControllerDevice device;
  auto soll = newSollWert(device, 3);
  device.write(*soll);
  // From Param4 on: comfort 21, standby and night reduction 20 and 40 in tenths (2.0 and 4.0),
  // frost protection 7, dead zone 20, standby and night raise 20 and 40, heat protection 35,
  // Reserve8 0 and stage distance 20. Param19, the last number, is the mode 3.
  EXPECT_EQ(device.record(*soll)->GetDatensatz(),
            "4,Sollwerte,6189,2,1,0,0,0,0,21,20,40,7,20,20,40,35,0,20,0,0,0,0,0,3,"
            "false,false,false,false,false,false,false,false,false,false,,,,,,Ende");
}

TEST(SetPoints, TenthsOfAKelvinAreReadBackExactly) {
  ControllerDevice device;
  auto soll = newSollWert(device, 1);
  device.write(*soll);
  GridView view(*soll);
  ASSERT_TRUE(view.leave(S::kTagAbsenkungStandby, 2.5));
  ASSERT_TRUE(view.leave(S::kTagKomfortTemperatur, 22));
  // The reduction is stored in tenths, 2.5 as 25, but the comfort temperature in whole degrees, 22
  // as 22.
  EXPECT_EQ(device.record(*soll)->Param5, 25);
  EXPECT_EQ(device.record(*soll)->Param4, 22);
  // The copy starts without a mode, so the heating mode found after loading can only come from
  // Param19 of the record.
  TQorReglerSollWert copy(&device.host, qortest::kSystem, 2, "Sollwerte", 99, T_DB_EnumQorRegler::baKeineFunktion);
  copy.InitFromDB(*device.record(*soll));
  EXPECT_EQ(copy.GetBetriebsart(), T_DB_EnumQorRegler::baHeizen);
  GridView copyView(copy);
  EXPECT_EQ(copyView.editor(S::kTagAbsenkungStandby)->FloatValue, 2.5);
  EXPECT_EQ(copyView.editor(S::kTagAbsenkungStandby)->Text, "2,5");
}

// Comfort is shown in every mode. Modes 1, 3 and 4 add the heating rows and 2, 3 and 5 the cooling
// rows. The dead zone appears only in 3, where both meet, and the stage distance only in 4 and 5.
TEST(SetPoints, RowsOfEachMode) {
  struct Case {
    int modus;
    std::vector<int> tags;
  } cases[] = {{0, {S::kTagKomfortTemperatur}},
               {1, {S::kTagKomfortTemperatur, S::kTagAbsenkungStandby, S::kTagAbsenkungNacht, S::kTagFrostschutz}},
               {2, {S::kTagKomfortTemperatur, S::kTagAnhebungStandby, S::kTagAnhebungNacht, S::kTagHitzeschutz}},
               {3,
                {S::kTagKomfortTemperatur, S::kTagAbsenkungStandby, S::kTagAbsenkungNacht, S::kTagFrostschutz,
                 S::kTagAnhebungStandby, S::kTagAnhebungNacht, S::kTagHitzeschutz, S::kTagTotzone}},
               {4,
                {S::kTagKomfortTemperatur, S::kTagAbsenkungStandby, S::kTagAbsenkungNacht, S::kTagFrostschutz,
                 S::kTagStufenabstand}},
               {5,
                {S::kTagKomfortTemperatur, S::kTagAnhebungStandby, S::kTagAnhebungNacht, S::kTagHitzeschutz,
                 S::kTagStufenabstand}}};
  for (const auto& c : cases) {
    ControllerDevice device;
    auto soll = newSollWert(device, c.modus);
    GridView view(*soll);
    EXPECT_THAT(view.rowTags(), ElementsAreArray(c.tags)) << c.modus;
    for (int row = 0; row < view.grid.GetRowCount(); ++row) {
      EXPECT_EQ(view.grid.GetCell(0, row)->QuickHelpIndex, view.grid.GetCell(0, row)->Tag + 225);
    }
  }
  ControllerDevice device;
  auto soll = newSollWert(device, 5);
  GridView view(*soll);
  // In mode 5 the stage distance is the fifth and last row, hence index 4. Its upper limit 25.5 is
  // 255 tenths, the most a byte holds.
  EXPECT_EQ(view.grid.GetCell(0, 4)->Text, "Stufenabstand von der Grundstufe zur Zusatzstufe [K]");
  EXPECT_EQ(view.editor(S::kTagStufenabstand)->FloatMax, 25.5);
  EXPECT_EQ(view.editor(S::kTagKomfortTemperatur)->MinValue, 7);
  EXPECT_EQ(view.editor(S::kTagKomfortTemperatur)->MaxValue, 40);
}

TEST(SetPoints, LeavingACellUnchangedWritesNothing) {
  ControllerDevice device;
  auto soll = newSollWert(device, 3);
  device.write(*soll);
  GridView view(*soll);
  device.host.clearCalls();
  // 2.0 is the stored 20 and 35 the stored 35, so leaving either cell must not count as an edit.
  ASSERT_TRUE(view.leave(S::kTagTotzone, 2.0));
  ASSERT_TRUE(view.leave(S::kTagHitzeschutz, 35));
  EXPECT_TRUE(device.host.notices().empty());
  ASSERT_TRUE(view.leave(S::kTagTotzone, 1.5));
  ASSERT_EQ(device.host.notices().size(), 2u);
  EXPECT_EQ(device.host.notices()[0].operation, "DataChanged");
  EXPECT_EQ(device.host.notices()[1].operation, "RefreshOtherViews");
  // 1.5 differs from the default and is stored as 15, with one pair of notices.
  EXPECT_EQ(device.record(*soll)->Param8, 15);
}

// Which values a new object for mode n takes over from the object of the old mode s:
// H heating values, C cooling values (comfort and Reserve8 with either), T the dead zone.
TEST(SetPoints, AssignTakesOverTheValuesThatStillApply) {
  // Rows are the new mode n, columns the old mode s. H applies when both modes heat (1, 3, 4) and
  // C when both cool (2, 3, 5). T needs both modes to be among 3, 4 and 5 and to share heating or
  // cooling: 3 from 4 is "TH", but 4 from 5 is empty, and 1 from 3 takes "H" without the dead
  // zone.
  const char* const kTable[6][6] = {
      {"", "", "", "", "", ""},          {"", "H", "", "H", "H", ""},   {"", "", "C", "C", "", "C"},
      {"", "H", "C", "THC", "TH", "TC"}, {"", "H", "", "TH", "TH", ""}, {"", "", "C", "TC", "", "TC"},
  };
  for (int n = 0; n <= 5; ++n) {
    for (int s = 0; s <= 5; ++s) {
      ControllerDevice device;
      TDatenStruktur quelle;
      // Each value set here differs from the default of its field, so every check below can tell a
      // value taken over from one left alone.
      quelle.Param4 = 25;   // comfort
      quelle.Param5 = 35;   // standby reduction
      quelle.Param6 = 55;   // night reduction
      quelle.Param7 = 9;    // frost protection
      quelle.Param8 = 15;   // dead zone
      quelle.Param9 = 25;   // standby raise
      quelle.Param10 = 65;  // night raise
      quelle.Param11 = 30;  // heat protection
      quelle.Param12 = 7;   // Reserve8
      quelle.Param13 = 45;  // stage distance
      quelle.Param19 = s;
      // The old object gets its mode s from Param19 of the source record when it is loaded, not
      // from the constructor.
      TQorReglerSollWert alt(&device.host, qortest::kSystem, 2, "Sollwerte", 0, T_DB_EnumQorRegler::baKeineFunktion);
      alt.InitFromDB(quelle);
      auto neu = newSollWert(device, n);
      // Assign reports true even when nothing applies, as for mode 0; only a null source makes it
      // false.
      ASSERT_TRUE(neu->Assign(&alt));
      device.write(*neu);
      const TDatenStruktur& r = *device.record(*neu);
      const std::string groups = kTable[n][s];
      const bool h = groups.find('H') != std::string::npos;
      const bool k = groups.find('C') != std::string::npos;
      const bool t = groups.find('T') != std::string::npos;
      const std::string at = std::to_string(n) + " from " + std::to_string(s);
      // With 1 from 3, heating is shared and comfort becomes 25; with 1 from 2 nothing is shared
      // and the default 21 stays.
      EXPECT_EQ(r.Param4, h || k ? 25 : 21) << at;
      EXPECT_EQ(r.Param12, h || k ? 7 : 0) << at;
      EXPECT_EQ(r.Param5, h ? 35 : 20) << at;
      EXPECT_EQ(r.Param6, h ? 55 : 40) << at;
      EXPECT_EQ(r.Param7, h ? 9 : 7) << at;
      EXPECT_EQ(r.Param9, k ? 25 : 20) << at;
      EXPECT_EQ(r.Param10, k ? 65 : 40) << at;
      EXPECT_EQ(r.Param11, k ? 30 : 35) << at;
      EXPECT_EQ(r.Param8, t ? 15 : 20) << at;
      EXPECT_EQ(r.Param13, 20) << at;  // the stage distance is never taken over
      // The new object keeps the mode it was made with, whatever the old one had.
      EXPECT_EQ(r.Param19, n) << at;
    }
  }
  ControllerDevice device;
  EXPECT_FALSE(newSollWert(device, 1)->Assign(nullptr));
}

TEST(SetPoints, GlobalParametersWriteOnlyWhatIsToChange) {
  ControllerDevice device;
  auto soll = newSollWert(device, 3);
  for (int id : {S::kTagKomfortTemperatur, S::kTagAbsenkungStandby, S::kTagAbsenkungNacht, S::kTagFrostschutz,
                 S::kTagAnhebungStandby, S::kTagAnhebungNacht, S::kTagHitzeschutz})
    ASSERT_NE(soll->GetGlobalParameterData(id), nullptr) << id;
  // The dead zone and the stage distance have no global parameter data, unlike the seven
  // temperatures above.
  EXPECT_EQ(soll->GetGlobalParameterData(S::kTagTotzone), nullptr);
  EXPECT_EQ(soll->GetGlobalParameterData(S::kTagStufenabstand), nullptr);
  GridView view(*soll);
  ASSERT_TRUE(view.leave(S::kTagAbsenkungStandby, 3.5));
  ASSERT_TRUE(view.leave(S::kTagHitzeschutz, 33));
  // Just these two are marked for change, so only their values may reach the target.
  soll->SetGlobalParameterValue(S::kTagAbsenkungStandby, gpvAendern);
  soll->SetGlobalParameterValue(S::kTagHitzeschutz, gpvAendern);
  TDatenManager<TDatenStruktur> store;
  TDatenStruktur target;
  AnsiString text = "alt";
  EXPECT_EQ(soll->WriteGlobalParameter(&store, &target, text), 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(target.Param5, 35);
  EXPECT_EQ(target.Param11, 33);
  // The object's comfort temperature is 21, but it was not marked, so the target keeps its initial
  // 0.
  EXPECT_EQ(target.Param4, 0);
  // A missing store and a missing target are both refused with the same code.
  EXPECT_EQ(soll->WriteGlobalParameter(nullptr, &target, text), -9);
  EXPECT_EQ(soll->WriteGlobalParameter(&store, nullptr, text), -9);
}
