// Importing the device root's parameters from another record set, and
// writing its chosen global parameters into another device's records.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "DeviceRootDevice.h"
#include "E_QorSystem.h"

using qortest::DeviceRootDevice;
using qortest::switchSequence;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

using Q = TQorSystem;

// Another device's root records: main 10 (position id 0) and chained 11 (and 12).
void addSource(TDatenManager<TDatenStruktur>& store, bool third, int next = 11) {
  // Every imported column differs from the default of a new device root, so a value found later in
  // the target must come from this source. Param12, for example, is 4 here and 2 by default.
  TDatenStruktur main;
  main.Handle = 10;
  // Import appends this name to its error text when an object is refused.
  main.Name = "Quelle";
  main.Typ = ncQorSytem;
  main.Parent = 0;
  main.System = 10;
  // The second record below keeps handle 11 whatever is passed here, so next = 55 makes a chain
  // whose link leads nowhere.
  main.Next = next;
  main.Param7 = 2;
  main.Param8 = 3;
  main.Param9 = 4;
  main.Param10 = 3;
  main.Param11 = 2;
  main.Param12 = 4;
  main.Param13 = 9;
  main.Param14 = 1;
  main.Param15 = 4;
  main.Param16 = 0;
  main.Param17 = 0;
  main.Param18 = 2;
  main.Param19 = 1;
  // Opposite to the importing device's own value, to show that MitLcd is not taken over.
  main.Bool5 = false;
  main.Bool6 = false;
  main.Bool10 = true;
  store.Add(main);
  TDatenStruktur second;
  second.Handle = 11;
  second.Typ = 2;
  second.Parent = 10;
  second.System = 10;
  // 0 ends the chain, so the source is shaped like a 7700 device without the third record and like
  // a 7704 device with it.
  second.Next = third ? 12 : 0;
  second.Param6 = 0;
  second.Param7 = 1;
  second.Param8 = 0;
  second.Param9 = 0;
  second.Param10 = 0;
  second.Param11 = 0;
  second.Param12 = 0;
  second.Param13 = 0;
  second.Param14 = 1;
  second.Param15 = 1;
  // Six keys against the target's four, to show that the number of keys stays the target's own.
  second.Param16 = 6;
  store.Add(second);
  if (!third) return;
  TDatenStruktur last;
  last.Handle = 12;
  last.Typ = 2;
  last.Parent = 10;
  last.System = 10;
  last.Param1 = 5;
  store.Add(last);
}

// Searches by the Handle column instead of the map's key. The reference points into the store, so
// it shows later changes; callers that need the state before a write take a copy.
const TDatenStruktur& byHandle(TDatenManager<TDatenStruktur>& store, int handle) {
  for (const auto& entry : store.Records()) {
    if (entry.second.Handle == handle) return entry.second;
  }
  // Ends the calling test with an exception, as there is no record to return a reference to.
  throw std::runtime_error("no record");
}

}  // namespace

// The source turns on three settings that are off in the target: date and time with telegram
// (second.Param7), LCD by switching object (main.Param12 = 4) and the lock of all keys
// (second.Param14). Each needs an object, which gives the three switches in a fixed order.
TEST(DeviceRootImport, TakesOverTheParametersAndSwitchesTheObjects) {
  DeviceRootDevice device(1);
  TDatenManager<TDatenStruktur> store;
  addSource(store, true);
  // Removes the calls made while the device was built, so that the sequence holds the import's
  // switches alone.
  device.host.clearCalls();
  AnsiString fehler;
  // Handle 0 names no particular record and lets Import find the device root in the store itself.
  EXPECT_TRUE(device.root->Import(&store, true, false, fehler, 0));
  EXPECT_EQ(fehler, "");
  EXPECT_THAT(switchSequence(device.host), ElementsAre("7000=1?", "8000=1?", "3900=1?"));
  // Import changes the model; the records show the new values after this write.
  device.write(*device.root);
  const TDatenStruktur& main = *device.record(*device.root);
  // Every imported column of the main record; MitLcd stays the device's own.
  EXPECT_EQ(main.Param7, 2);
  EXPECT_EQ(main.Param8, 3);
  EXPECT_EQ(main.Param9, 4);
  EXPECT_EQ(main.Param10, 3);
  EXPECT_EQ(main.Param11, 2);
  EXPECT_EQ(main.Param12, 4);
  EXPECT_EQ(main.Param13, 9);
  EXPECT_EQ(main.Param14, 1);
  EXPECT_EQ(main.Param15, 4);
  EXPECT_EQ(main.Param16, 0);
  EXPECT_EQ(main.Param17, 0);
  EXPECT_EQ(main.Param18, 2);
  EXPECT_EQ(main.Param19, 1);
  EXPECT_TRUE(main.Bool5);
  // The open state of a group is imported with the parameters, unlike MitLcd in Bool5.
  EXPECT_FALSE(main.Bool6);
  auto chain = device.chain(*device.root);
  ASSERT_EQ(chain.size(), 2u);
  // These columns are 0 in the source and 1 in a new device, so a 0 shows that the value was taken
  // over.
  for (const char* column : {"Param6", "Param8", "Param9", "Param10", "Param11", "Param12", "Param13"}) {
    EXPECT_EQ(chain[0]->intColumn(column), 0) << column;
  }
  EXPECT_EQ(chain[0]->Param7, 1);
  EXPECT_EQ(chain[0]->Param14, 1);
  EXPECT_EQ(chain[0]->Param15, 1);
  // Neither the number of keys nor the third record's displays are imported.
  EXPECT_EQ(chain[0]->Param16, 4);
  EXPECT_EQ(chain[1]->Param1, 1);
}

// One refused object makes Import return false but does not stop it: its own setting stays off,
// while the date telegram and the LCD mode are still taken over.
TEST(DeviceRootImport, RefusedObjectsAreReportedAndTheRestImported) {
  DeviceRootDevice device(0);
  device.refuseSwitch(3900);
  TDatenManager<TDatenStruktur> store;
  addSource(store, false);
  // Text already present is kept; the new message follows after a line break.
  AnsiString fehler = "vorher";
  // Names the source's main record by its handle instead of leaving the search to Import.
  EXPECT_FALSE(device.root->Import(&store, true, false, fehler, 10));
  EXPECT_EQ(fehler, "vorher\nFehler beim anlegen des Objekts.Quelle");
  device.write(*device.root);
  auto chain = device.chain(*device.root);
  EXPECT_EQ(chain[0]->Param14, 0);  // the lock of all keys stays off
  EXPECT_EQ(chain[0]->Param7, 1);
  EXPECT_EQ(device.record(*device.root)->Param12, 4);
}

// With false as the second argument Import asks for no switching, yet it still takes over settings
// that depend on objects, such as the lock in Param14.
TEST(DeviceRootImport, WithoutObjectsTheValuesAreTakenDirectly) {
  DeviceRootDevice device(0);
  TDatenManager<TDatenStruktur> store;
  addSource(store, false);
  device.host.clearCalls();
  AnsiString fehler;
  EXPECT_TRUE(device.root->Import(&store, false, false, fehler, 0));
  EXPECT_THAT(switchSequence(device.host), IsEmpty());
  device.write(*device.root);
  EXPECT_EQ(device.record(*device.root)->Param12, 4);
  EXPECT_EQ(device.chain(*device.root)[0]->Param14, 1);
}

TEST(DeviceRootImport, MissingDataThrowsWithTheDevicesName) {
  struct Case {
    const char* name;
    std::function<void(TDatenManager<TDatenStruktur>&)> fill;
    int handle;
    // The \xFC in these texts is the single byte for ü in Latin-1. The escape ends before the l
    // because that is no hex digit; a letter from a to f there would be read as part of it.
    const char* text;
  } cases[] = {
      {"no device root", [](TDatenManager<TDatenStruktur>&) {}, 0, "Es wurden keine g\xFCltigen Daten gefunden."},
      {"other position",
       [](TDatenManager<TDatenStruktur>& s) {
         addSource(s, false);
         // Param1 of the main record is the position id. With 3 instead of 0 the record no longer
         // matches this root, so the result is the same as for an empty store.
         s.Records().begin()->second.Param1 = 3;
       },
       0, "Es wurden keine g\xFCltigen Daten gefunden."},
      {"handle not there", [](TDatenManager<TDatenStruktur>& s) { addSource(s, false); }, 77,
       "Gesuchter Datensatz nicht gefunden.\nHandle:77"},
      {"chained record missing", [](TDatenManager<TDatenStruktur>& s) { addSource(s, false, 55); }, 0,
       "Gesuchter Datensatz nicht gefunden.\nHandle:55"},
  };
  for (const auto& c : cases) {
    DeviceRootDevice device(0);
    TDatenManager<TDatenStruktur> store;
    c.fill(store);
    AnsiString fehler;
    // ADD_FAILURE is reached only when Import returns normally, so a case that does not throw
    // fails under its own name.
    try {
      device.root->Import(&store, true, false, fehler, c.handle);
      ADD_FAILURE() << c.name;
    } catch (const E_QorSystem& e) {
      // Class and number are the same for all cases; the comment, headed by the device's name and
      // address, tells them apart.
      EXPECT_THAT(e.Message, HasSubstr("Exceptionclass: E_DataBasis\nError No. : 3\n")) << c.name;
      EXPECT_THAT(e.Message, HasSubstr(AnsiString("Comment : Qor [01.01.005]:\n") + c.text)) << c.name;
    }
  }
  DeviceRootDevice device(0);
  AnsiString fehler;
  // A null store is refused with the same exception type before any record is looked for.
  EXPECT_THROW(device.root->Import(nullptr, true, false, fehler, 0), E_QorSystem);
}

// Four values are changed in the root but just two, ids 27 and 9, are marked with gpvAendern. The
// unmarked return time and saving option must leave the target's records as they are.
TEST(DeviceRootGlobalParameter, OnlyParametersToChangeReachTheTargetChain) {
  DeviceRootDevice device(1);
  qortest::GridView view(*device.root);
  ASSERT_TRUE(view.choose(Q::kTagLeuchtdauerBetaetigung, 0));
  ASSERT_TRUE(view.choose(Q::kTagFunktionBetriebsLed, 0));
  ASSERT_TRUE(view.choose(Q::kTagSpeichernNachAutoWechsel, 0));
  ASSERT_TRUE(view.choose(Q::kTagZeitAutoWechsel, 4));
  for (int id : {27, 9}) ASSERT_TRUE(device.root->SetGlobalParameterValue(id, gpvAendern));
  device.root->BeginGlobalParameter();

  TDatenManager<TDatenStruktur> store;
  addSource(store, true);
  // WriteGlobalParameter changes the main record it is given, here a copy, but finds the chained
  // records in the store. Results are therefore read from main for the first record and through
  // byHandle for the second.
  TDatenStruktur main = byHandle(store, 10);
  AnsiString fehler = "x";
  // The result is a status, not a count: 4 is also returned with one marked parameter and with
  // none.
  EXPECT_EQ(device.root->WriteGlobalParameter(&store, &main, fehler), 4);
  // A successful write clears the text that was passed in.
  EXPECT_EQ(fehler, "");
  EXPECT_EQ(main.Param16, 0);  // lighting time: to change
  EXPECT_EQ(main.Param15, 4);  // automatic return time: not chosen
  EXPECT_EQ(byHandle(store, 11).Param9, 0);
  EXPECT_EQ(byHandle(store, 11).Param11, 0);  // stays the target's own
  device.root->EndGlobalParameter();
}

TEST(DeviceRootGlobalParameter, EachParameterWritesItsOwnColumnOnly) {
  // id, record of the target chain (0 main, 1 second), its column, the root's default that lands there
  struct Case {
    int id;
    int record;
    // Pointer to the member that the parameter must land in, so that one loop can patch different
    // columns.
    int TDatenStruktur::*column;
    int value;
  } cases[] = {
      {1, 0, &TDatenStruktur::Param10, 0},  {2, 0, &TDatenStruktur::Param11, 1},  {27, 0, &TDatenStruktur::Param16, 2},
      {11, 0, &TDatenStruktur::Param15, 3}, {9, 1, &TDatenStruktur::Param9, 1},   {10, 1, &TDatenStruktur::Param10, 1},
      {13, 1, &TDatenStruktur::Param12, 1}, {12, 1, &TDatenStruktur::Param11, 1}, {14, 1, &TDatenStruktur::Param13, 1}};
  for (const auto& c : cases) {
    // A new device each time, so that a parameter marked in one case is not written in the next.
    DeviceRootDevice device(0);
    ASSERT_TRUE(device.root->SetGlobalParameterValue(c.id, gpvAendern)) << c.id;
    device.root->BeginGlobalParameter();
    TDatenManager<TDatenStruktur> store;
    addSource(store, false);
    TDatenStruktur main = byHandle(store, 10);
    // Copies taken before the write, indexed by Case::record. One column is then patched: id 11,
    // for example, turns Param15 of the main record from the source's 4 into the root's default 3.
    TDatenStruktur expected[] = {main, byHandle(store, 11)};
    expected[c.record].*c.column = c.value;
    AnsiString fehler;
    EXPECT_EQ(device.root->WriteGlobalParameter(&store, &main, fehler), 4) << c.id;
    // Compares the complete record text, so a change to any other column fails as well.
    EXPECT_EQ(main.GetDatensatz(), expected[0].GetDatensatz()) << c.id;
    EXPECT_EQ(byHandle(store, 11).GetDatensatz(), expected[1].GetDatensatz()) << c.id;
    device.root->EndGlobalParameter();
  }
}

// The variant decides how many chained records the target must have: two for a 7704 root, one for
// a 7700 root.
TEST(DeviceRootGlobalParameter, MissingChainedRecordsAreReported) {
  DeviceRootDevice device7704(1);
  TDatenManager<TDatenStruktur> store;
  addSource(store, false);
  TDatenStruktur main = byHandle(store, 10);
  AnsiString fehler;
  EXPECT_EQ(device7704.root->WriteGlobalParameter(&store, &main, fehler), 0);
  // Names the main record's handle and the place in the chain that is missing: 2 for the third
  // record here, 1 below when the main record has no successor.
  EXPECT_EQ(fehler, "Handle: 10; Index: 2");
  DeviceRootDevice device7700(0);
  EXPECT_EQ(device7700.root->WriteGlobalParameter(&store, &main, fehler), 4);
  main.Next = 0;
  EXPECT_EQ(device7700.root->WriteGlobalParameter(&store, &main, fehler), 0);
  EXPECT_EQ(fehler, "Handle: 10; Index: 1");
  // A null store or a null main record gives -9, kept apart from the 0 of a broken chain.
  EXPECT_EQ(device7700.root->WriteGlobalParameter(nullptr, &main, fehler), -9);
  EXPECT_EQ(device7700.root->WriteGlobalParameter(&store, nullptr, fehler), -9);
}
