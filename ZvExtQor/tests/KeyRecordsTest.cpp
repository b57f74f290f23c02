// The records of keys and their key functions: a new key of every kind as
// golden lines, the defaults of each class on either key side, and reading
// records back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "KeyDevice.h"
#include "TQorFunktionDimmen.h"
#include "TQorFunktionLichtszenennebenstelle.h"
#include "TQorFunktionSchalten.h"

using qortest::KeyDevice;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// The common end of the golden lines: ten flags and five empty text fields before the closing
// word. line() adds the comma in between, so a head must not end with one.
constexpr const char* kTail = "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";

std::string line(const std::string& head) { return head + "," + kTail; }

// Param3 to Param11 of a record.
std::vector<int> params(const TDatenStruktur& r) {
  // The order matters to the expected lists below: index i holds Param(i + 3), so the third number
  // is Param5.
  return {r.Param3, r.Param4, r.Param5, r.Param6, r.Param7, r.Param8, r.Param9, r.Param10, r.Param11};
}

}  // namespace

TEST(KeyRecords, NewKeysOfEveryKindWriteTheseRecords) {
  KeyDevice device(1);
  // Key n gets the handle 2n and its key function 2n + 1, since the device itself takes handle 1.
  // Taste 3, for example, has handle 6, and its Param3 names the key function 7, whose parent
  // field is 6 again. Creating the keys in another order would change every golden line.
  device.addAllKinds();
  // The lines are grouped by record type, all keys first, and not sorted by handle. The last
  // literal is split after \xFC because the following f is a hex digit and would otherwise be read
  // as part of the escape.
  const std::vector<std::string> expected = {
      line("2,\"Taste 1\",6171,1,1,0,1,0,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("4,\"Taste 2\",6171,1,1,0,2,0,5,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("6,\"Taste 3\",6171,1,1,0,3,0,7,2,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("8,\"Taste 4\",6171,1,1,0,4,0,9,3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("10,\"Taste 5\",6171,1,1,0,5,0,11,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("12,\"Taste 6\",6171,1,1,0,6,0,13,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("14,\"Taste 7\",6171,1,1,0,7,0,15,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("16,\"Taste 8\",6171,1,1,0,8,0,17,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("18,\"Taste 9\",6171,1,1,0,9,0,19,8,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("20,\"Taste 10\",6171,1,1,0,10,0,21,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("3,\"Keine Funktion\",6173,2,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("5,Schalten,6174,4,1,0,0,0,3,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("7,Dimmen,6175,6,1,0,0,0,0,1,1,4,6,6,0,3,0,0,0,0,0,0,0,0,0"),
      line("9,Jalousie,6176,8,1,0,0,0,0,1,4,0,250,0,30,0,0,0,0,0,0,0,0,0,0"),
      line("11,Lichtszenennebenstelle,6177,10,1,0,0,0,0,4,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("13,\"Dimmwertgeber (EIS 6)\",6178,12,1,0,0,0,0,0,4,1,10,100,0,0,0,0,0,0,0,0,0,0,0"),
      line("15,\"Helligkeitswertgeber (EIS 5)\",6179,14,1,0,0,0,0,0,4,1,50,300,0,0,0,0,0,0,0,0,0,0,0"),
      line("17,Pr\xE4senz-Taste,6180,16,1,0,0,0,4,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("19,\"Sollwertver\xE4nderung (Stellradfunktion)\",6181,18,1,0,0,0,4,0,1,2,0,0,0,0,0,0,0,0,0,0,0,0,0"),
      line("21,L\xFC"
           "fterstufen,6192,20,1,0,0,0,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"),
  };
  // In the sequence below the parameter is the key position times 100. Its value equals the kind
  // up to 4 and is one less from kind 5 on: key 6 with kind 5 sends 600=4, key 9 with kind 8 sends
  // 900=7. Kinds 0 and 9 send none.
  EXPECT_THAT(device.host.recordLines(), ElementsAreArray(expected));
  // Each kind with objects of its own set the parameter of its key on creation.
  EXPECT_THAT(device.sequence(),
              ElementsAre("check(0)", "register(#3)", "check(1)", "200=1@-1000", "register(#5)", "check(2)",
                          "300=2@-1000", "register(#7)", "check(3)", "400=3@-1000", "register(#9)", "check(4)",
                          "500=4@-1000", "register(#11)", "check(5)", "600=4@-1000", "register(#13)", "check(6)",
                          "700=5@-1000", "register(#15)", "check(7)", "800=6@-1000", "register(#17)", "check(8)",
                          "900=7@-1000", "register(#19)", "check(9)", "register(#21)"));
}

TEST(KeyRecords, DefaultsDependOnTheKeySide) {
  // The side changes one column in kinds 1, 2, 3, 7 and 8, for example Param3 of kind 1 with 1
  // against 3. The other kinds start alike on both sides.
  struct Case {
    int kind;
    std::vector<int> odd;   // Param3 to Param11 on key 1
    std::vector<int> even;  // on key 2
  } cases[] = {
      {0, {0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, {1, 0, 4, 0, 0, 0, 0, 0, 0}, {3, 0, 4, 0, 0, 0, 0, 0, 0}},
      {2, {0, 1, 1, 4, 6, 6, 0, 3, 0}, {0, 1, 0, 4, 6, 6, 0, 3, 0}},
      {3, {0, 0, 4, 0, 250, 0, 30, 0, 0}, {0, 1, 4, 0, 250, 0, 30, 0, 0}},
      {4, {0, 4, 1, 0, 0, 0, 0, 0, 0}, {0, 4, 1, 0, 0, 0, 0, 0, 0}},
      {5, {0, 0, 4, 1, 10, 100, 0, 0, 0}, {0, 0, 4, 1, 10, 100, 0, 0, 0}},
      {6, {0, 0, 4, 1, 50, 300, 0, 0, 0}, {0, 0, 4, 1, 50, 300, 0, 0, 0}},
      {7, {4, 4, 0, 0, 0, 0, 0, 0, 0}, {4, 5, 0, 0, 0, 0, 0, 0, 0}},
      {8, {4, 0, 1, 2, 0, 0, 0, 0, 0}, {4, 1, 1, 2, 0, 0, 0, 0, 0}},
      {9, {4, 0, 0, 0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    KeyDevice device(1);
    for (int position = 1; position <= 2; ++position) {
      TQorTaste& key = device.addKey(position, c.kind);
      // The assertion ends the test before the pointer is dereferenced in the checks below.
      ASSERT_NE(key.GetFunktion(), nullptr);
      const auto& expected = position % 2 == 1 ? c.odd : c.even;
      EXPECT_EQ(key.GetFunktion()->GetTastenSeite(), position % 2 == 1 ? 0 : 1);
      EXPECT_EQ(params(*device.record(*key.GetFunktion())), expected) << "kind " << c.kind << " key " << position;
    }
  }
}

TEST(KeyRecords, OddPositionsAreSideZeroEvenOnesSideOneAndNoPositionHoldsNoFunction) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 0);
  // The array starts at position -1, hence the index position + 1: position 3 reads sides[4],
  // which is 0. Positions below 1 have no side and give -1.
  const int sides[] = {-1, -1, 0, 1, 0, 1, 0, 1};
  for (int position = -1; position <= 6; ++position) EXPECT_EQ(key.GetTastenSeite(position), sides[position + 1]);

  // This key has not been given a position, so CreateFunction() refuses. The index is then -1 and
  // not 0, because 0 is the kind "Keine Funktion", which has a key function object of its own.
  TQorTaste ohne(&device.host, qortest::kSystem, qortest::kSystem, "ohne", 0);
  EXPECT_FALSE(ohne.CreateFunction(1));
  EXPECT_EQ(ohne.GetFunktion(), nullptr);
  EXPECT_EQ(ohne.GetFunktionIndex(), -1);
}

TEST(KeyRecords, KeyIsRebuiltFromItsRecordAndFindsItsKeyFunction) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 1);
  TDatenStruktur keyRecord = *device.record(key);

  TQorTaste copy(&device.host, qortest::kSystem, qortest::kSystem, "x", key.GetHandle());
  // InitFromDB() takes over position, kind and the handle of the key function, but not the name:
  // the record says "Taste 1", while the copy is still called "x" below.
  copy.InitFromDB(keyRecord);
  EXPECT_EQ(copy.GetPosId(), 1);
  EXPECT_EQ(copy.GetFunktionIndex(), 1);
  EXPECT_EQ(copy.GetFunktionHandle(), key.GetFunktion()->GetHandle());
  // This call turns the stored handle into the object. It must follow InitFromDB(), and it finds
  // the key function already in the device instead of creating one, so both keys then point to the
  // same object.
  ASSERT_TRUE(copy.DatenAbgleich(false, false));
  EXPECT_EQ(copy.GetFunktion(), key.GetFunktion());
  EXPECT_EQ(copy.GetName(true), "[1] x [Schalten]");
  EXPECT_EQ(copy.GetFunctionType(), ncQorFunktionSchalten);

  // A handle that names no key function leaves the key without one.
  keyRecord.Param3 = 999;
  // Reading the record again must also drop the key function found before. Name, type and LED mode
  // then fall back to values that need no key function: the bare name, -1 and always off.
  copy.InitFromDB(keyRecord);
  EXPECT_FALSE(copy.DatenAbgleich(false, false));
  EXPECT_EQ(copy.GetName(false), "x");
  EXPECT_EQ(copy.GetFunctionType(), -1);
  EXPECT_EQ(copy.GetFktStatusLed(), T_DB_EnumQorFunktionBasis::slImmerAus);
}

TEST(KeyRecords, KeyFunctionsReadTheirColumnsBackAsStored) {
  KeyDevice device;
  TQorTaste& key = device.addKey(1, 2);
  TDatenStruktur r = *device.record(*key.GetFunktion());
  r.Param3 = 0x101;  // a byte reads from the low byte
  r.Param9 = 2;      // kept although no row shows it
  r.Param10 = 200;
  // A second object with the handle of the registered one reads the changed copy, so neither the
  // key's own key function nor the store is touched.
  TQorFunktionDimmen dimmen(&device.host, qortest::kSystem, key.GetHandle(), "Dimmen", r.Handle);
  dimmen.InitFromDB(r);
  TDatenStruktur out;
  dimmen.Write(out);
  // Compared with the defaults of key 1 (0, 1, 1, 4, 6, 6, 0, 3, 0) only the three edited columns
  // differ: 0x101 is 257 and leaves 1 in its low byte, while 2 and 200 come back unchanged.
  EXPECT_EQ(params(out), std::vector<int>({1, 1, 1, 4, 6, 6, 2, 200, 0}));

  // A light scene above 64 reads as 64.
  TQorTaste& licht = device.addKey(2, 4);
  TDatenStruktur lr = *device.record(*licht.GetFunktion());
  lr.Param5 = 100;
  TQorFunktionLichtszenennebenstelle szene(&device.host, qortest::kSystem, licht.GetHandle(), "L", lr.Handle);
  szene.InitFromDB(lr);
  // The limit applies on reading a record: 100 becomes 64.
  EXPECT_EQ(szene.GetWert(8), 64);
}

TEST(KeyRecords, KeyFunctionsAreNoTreeNodesAndTakeNoChildren) {
  KeyDevice device(1);
  device.addAllKinds();
  for (auto& key : device.keys) {
    TFunktionBasis& f = *key->GetFunktion();
    EXPECT_FALSE(f.IsVisible());
    EXPECT_FALSE(f.AllowChild(ncQorTaste));
    // Even the key that holds the key function cannot be dropped on it. The link between them
    // exists only through the parent handle checked below, not through the tree.
    EXPECT_FALSE(f.AllowDrop(key.get()));
    EXPECT_EQ(f.ListStyle(), 1);
    EXPECT_EQ(f.GetParentHandle(), key->GetHandle());
    EXPECT_FALSE(key->AllowChild(ncQorTastenLed));
    EXPECT_EQ(key->GetIcon(), 30);
  }
}
