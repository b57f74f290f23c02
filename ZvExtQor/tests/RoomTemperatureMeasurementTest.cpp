// The room temperature measurement: record, rows that follow their switches,
// edits and global parameters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerDevice.h"

using qortest::ControllerDevice;
using qortest::GridView;
using qortest::noticeOps;
using ::testing::ElementsAre;
using M = TQorReglerRaumTempMessung;

namespace {

// Creates the object below the controller and writes it at once, so callers can ask for its record
// straight away. The object keeps working with the device's host, which is why each test declares
// the device first and so destroys it last.
std::unique_ptr<TQorReglerRaumTempMessung> newMessung(ControllerDevice& device) {
  auto m = std::make_unique<TQorReglerRaumTempMessung>(&device.host, qortest::kSystem, device.regler->GetHandle(),
                                                       "Raumtemperaturmessung", 0);
  device.write(*m);
  return m;
}

}  // namespace

TEST(RoomTemperatureMeasurement, NewObjectWritesItsDefaults) {
  ControllerDevice device;
  auto messung = newMessung(device);
  // Param4 is the first value after the four zeros: 1 for sending on change, then Param5 = 3 for a
  // threshold of 0.3. Calibration, temperature drop detection, its two times and the external
  // input weighting follow as 0.
  EXPECT_EQ(device.record(*messung)->GetDatensatz(),
            "4,Raumtemperaturmessung,6190,2,1,0,0,0,0,1,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
            "false,false,false,false,false,false,false,false,false,false,,,,,,Ende");
}

// Both values are kept as whole tenths: -12.8 becomes -128, and 0.25 gives 2.5, which is stored as
// 3 and so comes back as 0.3. The limits -12.8 and 12.7 are those of a signed byte in tenths.
TEST(RoomTemperatureMeasurement, CalibrationIsStoredInTenthsAndReadBackExactly) {
  ControllerDevice device;
  auto messung = newMessung(device);
  GridView view(*messung);
  ASSERT_TRUE(view.leave(M::kTagAbgleichwert, -12.8));
  ASSERT_TRUE(view.leave(M::kTagSendenAenderungUm, 0.25));
  EXPECT_EQ(device.record(*messung)->Param6, -128);
  EXPECT_EQ(device.record(*messung)->Param5, 3);  // 0.25 rounds half away from zero
  // A second object filled from the record alone, so what its grid shows cannot come from members
  // of the first.
  TQorReglerRaumTempMessung copy(&device.host, qortest::kSystem, 2, "Raumtemperaturmessung", 99);
  copy.InitFromDB(*device.record(*messung));
  GridView copyView(copy);
  EXPECT_EQ(copyView.editor(M::kTagAbgleichwert)->FloatValue, -12.8);
  EXPECT_EQ(copyView.editor(M::kTagAbgleichwert)->FloatMin, -12.8);
  EXPECT_EQ(copyView.editor(M::kTagAbgleichwert)->FloatMax, 12.7);
  // The comparison is exact: 3 / 10 yields the double 0.3, whereas 3 * 0.1 would yield
  // 0.30000000000000004 and fail.
  EXPECT_EQ(copyView.editor(M::kTagSendenAenderungUm)->FloatValue, 0.3);
}

// The threshold row is there only while sending on change is on, and the two time rows only while
// the drop detection is on. Turning a switch off hides the row but leaves its value in the record.
TEST(RoomTemperatureMeasurement, RowsFollowTheirSwitchesAndHiddenValuesStay) {
  ControllerDevice device;
  auto messung = newMessung(device);
  GridView view(*messung);
  EXPECT_THAT(view.rowTags(), ElementsAre(M::kTagSendenBeiAenderung, M::kTagSendenAenderungUm, M::kTagAbgleichwert,
                                          M::kTagWertungExternerEingang, M::kTagTemperatursturzerkennung));
  for (int row = 0; row < view.grid.GetRowCount(); ++row) {
    EXPECT_EQ(view.grid.GetCell(0, row)->QuickHelpIndex, view.grid.GetCell(0, row)->Tag + 215);
  }
  device.host.clearCalls();
  ASSERT_TRUE(view.choose(M::kTagSendenBeiAenderung, 0));
  // A switch changes the set of rows, so RefreshViews goes out as well; edits that leave the rows
  // alone do without it.
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshViews", "RefreshOtherViews"));
  view.refresh();
  EXPECT_THAT(view.rowTags(), ElementsAre(M::kTagSendenBeiAenderung, M::kTagAbgleichwert, M::kTagWertungExternerEingang,
                                          M::kTagTemperatursturzerkennung));
  EXPECT_EQ(device.record(*messung)->Param5, 3);  // the threshold stays
  ASSERT_TRUE(view.choose(M::kTagTemperatursturzerkennung, 1));
  view.refresh();
  EXPECT_THAT(view.rowTags(),
              ElementsAre(M::kTagSendenBeiAenderung, M::kTagAbgleichwert, M::kTagWertungExternerEingang,
                          M::kTagTemperatursturzerkennung, M::kTagTempSturzNach, M::kTagRueckkehrTempSturz));
  EXPECT_EQ(view.editor(M::kTagRueckkehrTempSturz)->ItemCount(), 4);
  EXPECT_EQ(view.editor(M::kTagRueckkehrTempSturz)->Items[0].Text, "30 min");
}

TEST(RoomTemperatureMeasurement, ChoosingAnEntryStoresItOnlyWhenItChanges) {
  ControllerDevice device;
  auto messung = newMessung(device);
  GridView view(*messung);
  // The detection goes on first because the two time rows belong to it; its notices are cleared
  // before the counting starts.
  ASSERT_TRUE(view.choose(M::kTagTemperatursturzerkennung, 1));
  device.host.clearCalls();
  // 0 and 1 are the values these two fields already have from the defaults, so neither choice may
  // write or notify.
  ASSERT_TRUE(view.choose(M::kTagTempSturzNach, 0));
  ASSERT_TRUE(view.choose(M::kTagSendenBeiAenderung, 1));
  EXPECT_TRUE(device.host.notices().empty());
  ASSERT_TRUE(view.choose(M::kTagTempSturzNach, 2));
  ASSERT_TRUE(view.choose(M::kTagRueckkehrTempSturz, 3));
  ASSERT_TRUE(view.leave(M::kTagWertungExternerEingang, 40));
  // Three real changes give three pairs of notices.
  EXPECT_THAT(noticeOps(device.host), ElementsAre("DataChanged", "RefreshOtherViews", "DataChanged",
                                                  "RefreshOtherViews", "DataChanged", "RefreshOtherViews"));
  const TDatenStruktur& r = *device.record(*messung);
  EXPECT_EQ(r.Param8, 2);
  EXPECT_EQ(r.Param9, 3);
  EXPECT_EQ(r.Param10, 40);
  EXPECT_EQ(r.Param7, 1);
}

TEST(RoomTemperatureMeasurement, NameAndGlobalParameters) {
  ControllerDevice device;
  auto messung = newMessung(device);
  messung->SetName("x");
  // The name "x" is replaced by the default name and the call reports true; once the host answers
  // GetDefaultName with 0, it reports false.
  EXPECT_TRUE(messung->DatenAbgleich(true, false));
  EXPECT_EQ(messung->GetName(false), "Raumtemperaturmessung");
  device.host.onCall("GetDefaultName", [](mivobase::HostCall&) { return 0; });
  EXPECT_FALSE(messung->DatenAbgleich(true, false));

  // The loop counts through the tags as numbers, so every number between the first and the last
  // must be a parameter that can be set. A new tag inserted in that range has to accept gpvAendern
  // too.
  for (int id = M::kTagSendenBeiAenderung; id <= M::kTagWertungExternerEingang; ++id)
    ASSERT_TRUE(messung->SetGlobalParameterValue(id, gpvAendern)) << id;
  GridView view(*messung);
  ASSERT_TRUE(view.leave(M::kTagAbgleichwert, 1.5));
  TDatenManager<TDatenStruktur> store;
  TDatenStruktur target;
  // The text starts filled to show that the write empties it.
  AnsiString text = "alt";
  // The empty target gets the current values, among them the calibration 1.5 as 15. The result is
  // 4 here and -9 when there is no target.
  EXPECT_EQ(messung->WriteGlobalParameter(&store, &target, text), 4);
  EXPECT_EQ(text, "");
  EXPECT_EQ(target.Param4, 1);
  EXPECT_EQ(target.Param5, 3);
  EXPECT_EQ(target.Param6, 15);
  EXPECT_EQ(messung->WriteGlobalParameter(&store, nullptr, text), -9);
}
