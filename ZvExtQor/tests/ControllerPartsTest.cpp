// A controller with its parts end to end: the records of a device after the
// user chose a mode, and the parts the device instance replaces on a change
// of mode.
#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "ControllerDevice.h"
#include "TMemoryStream.h"

using qortest::ControllerDevice;
using qortest::GridView;

namespace {

using A = TQorReglerStellGroesseAusgabe;
using R = TQorRegler;
using S = TQorReglerSollWert;

// Copies the host's whole store into a record list and streams that list as text, so one string
// comparison covers each record, its columns and their order.
std::string recordText(ControllerDevice& device) {
  TDatenManager<TDatenStruktur> records;
  device.host.store().copyTo(records);
  TMemoryStream text;
  records.SaveToStream(&text, nullptr, nullptr);
  return std::string(text.view());
}

}  // namespace

// The device is built with argument 1, the 7704 variant. Both choices go through the grid, so the
// file on disk pins what the edits leave in the store, including the records of the three parts
// created by the mode.
TEST(ControllerParts, HeatingAndCoolingWithAllObjectsGivesTheGoldenRecords) {
  ControllerDevice device(1);
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 3));
  EXPECT_EQ(recordText(device),
            platform::readWholeFile(std::string(QOR_TEST_DATA_DIR) + "/controller_heating_cooling_7704.txt"));
  // Must stop the test on a null part, because the lines after it dereference the pointers.
  ASSERT_TRUE(device.sollwert && device.messung && device.ausgabe);
  EXPECT_EQ(device.sollwert->GetBetriebsart(), T_DB_EnumQorRegler::baHeizenKuehlen);
  EXPECT_EQ(device.ausgabe->GetBetriebsart(), T_DB_EnumQorRegler::baHeizenKuehlen);
  EXPECT_TRUE(device.sollwert->IsVisible());
}

TEST(ControllerParts, AModeChangeReplacesThePartsAndKeepsTheValuesThatStillApply) {
  ControllerDevice device;
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 3));
  GridView soll(*device.sollwert);
  // Temperatures are stored as tenths: 3.5 becomes 35, 1.5 would be 15 and 1.0 would be 10. The
  // numbers differ from the default 20, so it shows below which entries survived the change.
  ASSERT_TRUE(soll.leave(S::kTagAbsenkungStandby, 3.5));  // standby reduction, a heating value
  ASSERT_TRUE(soll.leave(S::kTagAnhebungStandby, 1.5));   // standby raise, a cooling value
  ASSERT_TRUE(soll.leave(S::kTagTotzone, 1.0));           // dead zone
  GridView aus(*device.ausgabe);
  ASSERT_TRUE(aus.choose(A::kTagAusgabeHeizen, 1));   // heating output inverted
  ASSERT_TRUE(aus.choose(A::kTagAusgabeKuehlen, 1));  // cooling output inverted
  // The handles are kept as plain numbers because the set point object itself does not outlive the
  // change of mode.
  const int alteSollwerte = device.sollwert->GetHandle();
  const int messung = device.messung->GetHandle();

  // This replaces the set points and the output. The views soll and aus were built on the old
  // parts and must not be used after this line.
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 1));
  EXPECT_EQ(device.host.store().find(qortest::kSystem, 2, alteSollwerte), nullptr);
  EXPECT_EQ(device.host.GetDataPointer(alteSollwerte), nullptr);
  // Fetched through device.sollwert again, since the new part has a record under a new handle.
  const TDatenStruktur& s = *device.record(*device.sollwert);
  EXPECT_EQ(s.Param19, 1);
  EXPECT_EQ(s.Param5, 35);  // taken over
  // 20 is the default; a value taken over from the cooling row would read 15.
  EXPECT_EQ(s.Param9, 20);  // the cooling value is not
  EXPECT_EQ(s.Param8, 20);  // nor the dead zone
  const TDatenStruktur& a = *device.record(*device.ausgabe);
  // Both outputs were inverted before the change. Only the heating flag is carried over, the
  // cooling flag starts at 0 again.
  EXPECT_EQ(a.Param11, 1);
  EXPECT_EQ(a.Param12, 0);
  EXPECT_EQ(device.messung->GetHandle(), messung);  // the measurement stays

  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 0));
  // Mode 0 has no parts at all, so even the measurement, which survived the previous change, is
  // gone.
  EXPECT_FALSE(device.sollwert || device.messung || device.ausgabe);
  EXPECT_EQ(device.host.recordLines().size(), 2u);  // the controller's own records
}

TEST(ControllerParts, TheSimpleControllerHidesSetPointsAndOutput) {
  ControllerDevice device;
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 2));
  EXPECT_FALSE(device.sollwert->IsVisible());
  EXPECT_FALSE(device.ausgabe->IsVisible());
  // The variant is changed while mode 2 stays, so the existing parts have to be told to show
  // themselves.
  ASSERT_TRUE(view.choose(R::kTagAusfuehrung, 1));
  EXPECT_TRUE(device.sollwert->IsVisible());
  EXPECT_TRUE(device.ausgabe->IsVisible());

  // Rebuilt from records, the parts learn it from their controller.
  device.sollwert->SetVisible(false);
  // Name and visibility are both put out of step first; otherwise the checks after DatenAbgleich
  // would pass without it doing anything.
  device.sollwert->SetName("x");
  EXPECT_TRUE(device.sollwert->DatenAbgleich(true, false));
  EXPECT_TRUE(device.sollwert->IsVisible());
  EXPECT_EQ(device.sollwert->GetName(false), "Sollwerte");
}

TEST(ControllerParts, PartsAreRebuiltFromTheirRecords) {
  ControllerDevice device;
  GridView view(*device.regler);
  ASSERT_TRUE(view.choose(R::kTagBetriebsart, 4));
  GridView soll(*device.sollwert);
  ASSERT_TRUE(soll.leave(S::kTagStufenabstand, 3.5));
  // Built with the existing handle but with baKeineFunktion, so the mode checked below can only
  // come from the record read by InitFromDB.
  TQorReglerSollWert sollwert(&device.host, qortest::kSystem, 2, "Sollwerte", device.sollwert->GetHandle(),
                              T_DB_EnumQorRegler::baKeineFunktion);
  sollwert.InitFromDB(*device.record(*device.sollwert));
  TQorReglerStellGroesseAusgabe ausgabe(&device.host, qortest::kSystem, 2, "Ausgabe", device.ausgabe->GetHandle(),
                                        T_DB_EnumQorRegler::baHeizen);
  ausgabe.InitFromDB(*device.record(*device.ausgabe));
  EXPECT_EQ(sollwert.GetBetriebsart(), T_DB_EnumQorRegler::baZweistufigesHeizen);
  EXPECT_EQ(ausgabe.GetBetriebsart(), T_DB_EnumQorRegler::baZweistufigesHeizen);
  TDatenStruktur r;
  // Writing into an empty record shows the step distance made the full way: 3.5 entered, 35
  // stored, read back and written as 35.
  sollwert.Write(r);
  EXPECT_EQ(r.Param13, 35);

  // The map holds one record, that of the set points under its own handle. The set points take it
  // and its new name; the output and the controller find nothing of theirs in it and return false.
  std::map<int, TDatenStruktur> daten{{1, *device.record(*device.sollwert)}};
  daten[1].Name = "Sollwerte neu";
  EXPECT_TRUE(sollwert.Einfuegen(daten));
  EXPECT_EQ(sollwert.GetName(false), "Sollwerte neu");
  EXPECT_FALSE(ausgabe.Einfuegen(daten));
  EXPECT_FALSE(device.regler->Einfuegen(daten));
}
