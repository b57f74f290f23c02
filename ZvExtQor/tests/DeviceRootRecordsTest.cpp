// The device root's record chain: the defaults of a new device root in both
// variants, reading back, rewriting, and the variant when ETS2 cannot tell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceRootDevice.h"
#include "E_QorSystem.h"

using qortest::DeviceRootDevice;
using ::testing::ElementsAre;

namespace {

// Field order: handle, name, type, parent, system, next handle, Param1 to Param19, Bool1 to
// Bool10, then the texts. Here the type is 106, Next is 2 and Param12, the LCD mode, is 2.
constexpr const char* kMain =
    "1,Qor,106,0,1,2,0,0,0,244,0,0,1,1,1,0,1,2,3,0,3,2,1,0,0,"
    "false,false,false,false,true,true,true,true,true,true,,01.01.005,,,,Ende";
// Differs from kMain in Bool5 alone, the column of MitLcd.
constexpr const char* kMainOhneLcd =
    "1,Qor,106,0,1,2,0,0,0,244,0,0,1,1,1,0,1,2,3,0,3,2,1,0,0,"
    "false,false,false,false,false,true,true,true,true,true,,01.01.005,,,,Ende";
// Next is 0, which ends the chain of a 7700 device. The 4 is Param16, the number of keys.
constexpr const char* kSecond7700 =
    "2,\"Next from Qor [01.01.005] 1\",2,1,1,0,0,0,0,0,0,1,0,1,1,1,1,1,1,0,0,4,0,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";
// The same values as kSecond7700 except for Next, which leads to the third record.
constexpr const char* kSecond7704 =
    "2,\"Next from Qor [01.01.005] 1\",2,1,1,3,0,0,0,0,0,1,0,1,1,1,1,1,1,0,0,4,0,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";
// Param1 = 1 is the number of displays and Param11 = 5 the time for changing between them.
constexpr const char* kThird =
    "3,\"Next from Qor [01.01.005] 1\",2,1,1,0,1,1,3,2,2,0,0,1,1,0,5,0,0,0,0,0,0,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";

// A device root rebuilt from the stored records of `device`.
std::unique_ptr<TQorSystem> reload(DeviceRootDevice& device) {
  // The copy works on the same host as the device, so its Write replaces the chain of the stored
  // root and does not build a second one.
  auto copy = std::make_unique<TQorSystem>(&device.host, qortest::kSystem, 0, "Qor", -1, -1, qortest::kSystem, true);
  copy->InitFromDB(*device.record(*device.root));
  return copy;
}

}  // namespace

TEST(DeviceRootRecords, NewDeviceRootWritesTwoRecordsOrThreeInThe7704Variant) {
  DeviceRootDevice device7700(0);
  EXPECT_THAT(device7700.host.recordLines(), ElementsAre(kMain, kSecond7700));
  DeviceRootDevice device7704(1);
  EXPECT_THAT(device7704.host.recordLines(), ElementsAre(kMain, kSecond7704, kThird));
  // Without an LCD the LCD values are written all the same.
  DeviceRootDevice ohneLcd(0, false);
  EXPECT_THAT(ohneLcd.host.recordLines(), ElementsAre(kMainOhneLcd, kSecond7700));
}

// The main record keeps handle 1 while the chained records 2 and 3 are replaced by 4 and 5.
// Pointers to chained records taken before a write are therefore no longer valid.
TEST(DeviceRootRecords, WritingAgainReplacesTheChain) {
  DeviceRootDevice device(1);
  device.write(*device.root);
  EXPECT_EQ(device.host.recordLines().size(), 3u);
  EXPECT_EQ(device.record(*device.root)->Next, 4);
  EXPECT_EQ(device.host.store().find(qortest::kSystem, 1, 2), nullptr);
  EXPECT_EQ(device.host.store().find(qortest::kSystem, 1, 4)->Next, 5);
  // One call removes the complete old chain; three records in the store show that the third went
  // with the second.
  EXPECT_EQ(device.host.count("DeleteNextDatenSatz"), 1u);
}

// Every column gets a different number, so two columns swapped in reading or writing would show
// up, not just a lost one.
TEST(DeviceRootRecords, ReadingTakesEveryColumnBack) {
  DeviceRootDevice device(1);
  TDatenStruktur& main = *device.record(*device.root);
  auto chain = device.chain(*device.root);
  ASSERT_EQ(chain.size(), 2u);
  // Runs on through all three records: the main record gets 2 to 14, the second 15 to 25 and the
  // third 26 to 34.
  int v = 2;
  for (int* p : {&main.Param7, &main.Param8, &main.Param9, &main.Param10, &main.Param11, &main.Param12, &main.Param13,
                 &main.Param14, &main.Param15, &main.Param16, &main.Param17, &main.Param18, &main.Param19}) {
    *p = v++;
  }
  // Two groups closed and Bool7 left open, so that neither a constant true nor a constant false
  // would pass.
  main.Bool6 = false;
  main.Bool9 = false;
  for (int* p : {&chain[0]->Param6, &chain[0]->Param7, &chain[0]->Param8, &chain[0]->Param9, &chain[0]->Param10,
                 &chain[0]->Param11, &chain[0]->Param12, &chain[0]->Param13, &chain[0]->Param14, &chain[0]->Param15,
                 &chain[0]->Param16}) {
    *p = v++;
  }
  for (int* p : {&chain[1]->Param1, &chain[1]->Param2, &chain[1]->Param3, &chain[1]->Param4, &chain[1]->Param5,
                 &chain[1]->Param6, &chain[1]->Param8, &chain[1]->Param9, &chain[1]->Param11}) {
    *p = v++;
  }
  // Copies are needed because Write below fills main in place and replaces the chained records
  // that chain points to.
  const TDatenStruktur mainBefore = main;
  const TDatenStruktur secondBefore = *chain[0];
  const TDatenStruktur thirdBefore = *chain[1];

  auto copy = reload(device);
  copy->Write(main);
  auto chain2 = device.chain(*device.root);
  ASSERT_EQ(chain2.size(), 2u);
  for (const char* column : {"Param7", "Param8", "Param9", "Param10", "Param11", "Param12", "Param13", "Param14",
                             "Param15", "Param16", "Param17", "Param18", "Param19"}) {
    EXPECT_EQ(main.intColumn(column), mainBefore.intColumn(column)) << column;
  }
  EXPECT_FALSE(main.Bool6);
  EXPECT_TRUE(main.Bool7);
  EXPECT_FALSE(main.Bool9);
  for (const char* column : {"Param6", "Param7", "Param8", "Param9", "Param10", "Param11", "Param12", "Param13",
                             "Param14", "Param15", "Param16"}) {
    EXPECT_EQ(chain2[0]->intColumn(column), secondBefore.intColumn(column)) << column;
  }
  for (const char* column :
       {"Param1", "Param2", "Param3", "Param4", "Param5", "Param6", "Param8", "Param9", "Param11"}) {
    EXPECT_EQ(chain2[1]->intColumn(column), thirdBefore.intColumn(column)) << column;
  }
  // The last number given to the second record, 25, has become the number of keys; reading does
  // not limit it.
  EXPECT_EQ(copy->GetAnzahlTasten(), secondBefore.Param16);
}

TEST(DeviceRootRecords, MainRecordWithoutChainKeepsTheDefaults) {
  DeviceRootDevice device(1);
  TDatenStruktur& main = *device.record(*device.root);
  // Cuts the link but leaves the old chained records in the store, so the root has to do without
  // them.
  main.Next = 0;
  // Differs from the default 1, to show that the main record's own columns are still read.
  main.Param7 = 3;
  auto copy = reload(device);
  // A copy with no successor, into which Write puts the handle of the new chain. The stored main
  // record is not updated, so the chain is followed from rewritten.Next instead of through
  // device.chain.
  TDatenStruktur rewritten = main;
  rewritten.Next = 0;
  copy->Write(rewritten);
  // The new chain holds the defaults.
  EXPECT_EQ(rewritten.Param7, 3);
  const TDatenStruktur& second = *device.host.store().find(qortest::kSystem, 1, rewritten.Next);
  EXPECT_EQ(second.Param16, 4);
  EXPECT_EQ(second.Param9, 1);
  const TDatenStruktur& third = *device.host.store().find(qortest::kSystem, 1, second.Next);
  EXPECT_EQ(third.Param11, 5);
  EXPECT_EQ(third.Param3, 3);
}

// Without an answer from ETS2 the stored chain decides: a third record means 7704. Otherwise a
// write during such a phase would drop that record with its settings.
TEST(DeviceRootRecords, UnreadableVariantKeepsTheThirdRecordAndItsSettings) {
  // A 7704 device whose ETS2 parameters cannot be read when the model is loaded.
  DeviceRootDevice device(1);
  // Any number but the default 5 will do, to tell a value that was kept from one written anew.
  device.chain(*device.root)[1]->Param11 = 42;  // ZeitWechselAnzeigen
  // -1 is the answer for a variant that cannot be read. It is set after the device was built as a
  // 7704, so the complete chain is already stored.
  device.host.setAnswer("IsQorVersion7704", -1);
  auto copy = reload(device);
  EXPECT_TRUE(copy->IsVersionQor7704());
  copy->Write(*device.record(*device.root));
  auto chain = device.chain(*device.root);
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[1]->Param11, 42);

  // A 7700 chain read without an answer stays a 7700 chain.
  DeviceRootDevice device7700(0);
  device7700.host.setAnswer("IsQorVersion7704", -1);
  auto copy7700 = reload(device7700);
  EXPECT_FALSE(copy7700->IsVersionQor7704());
  copy7700->Write(*device7700.record(*device7700.root));
  EXPECT_EQ(device7700.chain(*device7700.root).size(), 1u);

  // A root that once heard "7704" keeps its third record while ETS2 is unreadable.
  DeviceRootDevice later(1);
  later.host.setAnswer("IsQorVersion7704", -1);
  // The root object itself is written here, not a copy read from the records, so the variant it
  // learned earlier has to be remembered in the model.
  later.write(*later.root);
  EXPECT_EQ(later.chain(*later.root).size(), 2u);
}

// The class name reported is E_DataBasis although the C++ type is E_QorSystem. The import tests
// look for the same name and number in the message.
TEST(DeviceRootRecords, ExceptionsAreReportedUnderTheModelObjectClass) {
  E_QorSystem e(3, "Qor:\nEs wurden keine g\xFCltigen Daten gefunden.", "Qor", "QorSystem", 12);
  EXPECT_EQ(e.ExceptionClass, "E_DataBasis");
  EXPECT_EQ(e.ErrorNo, 3);
}

TEST(DeviceRootRecords, TheRootNamesItselfWithItsAddressAndTakesOnlyItsOwnRecords) {
  DeviceRootDevice device;
  TQorSystem& root = *device.root;
  // The position id must not appear in the name, which is the same for both arguments of GetName.
  root.SetPosId(3);
  EXPECT_EQ(root.GetName(true), "Qor [01.01.005]");
  EXPECT_EQ(root.GetName(false), "Qor [01.01.005]");
  EXPECT_EQ(root.GetTyp(), 106);
  EXPECT_EQ(root.ListStyle(), 1);
  EXPECT_EQ(root.GetIcon(), 29);
  EXPECT_EQ(root.GetQuickHelpIndexOffset(), 140);
  EXPECT_EQ(root.GetMaxObjekte(), -1);
  EXPECT_TRUE(root.GlobalParameterEnabled());
  for (int typ : {ncQorTaste, ncQorRegler, ncQorSytem}) EXPECT_FALSE(root.AllowChild(typ)) << typ;
  // The root cannot be dropped on itself.
  EXPECT_FALSE(root.AllowDrop(&root));

  std::map<int, TDatenStruktur> records;
  TDatenStruktur key;
  key.Typ = ncQorTaste;
  records[1] = key;
  // With nothing but a key's record in the map there is no device root to insert, so the call is
  // refused.
  EXPECT_FALSE(root.Einfuegen(records));
  TDatenStruktur own;
  own.Typ = ncQorSytem;
  own.Name = "Kopie";
  records[2] = own;
  // The key's record is still in the map: one record of the root's own type is enough, and others
  // beside it do not matter.
  EXPECT_TRUE(root.Einfuegen(records));
}
