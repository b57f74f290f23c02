// The key-lock area: the entry for all keys from the device root's records,
// then one 3-byte entry per key position, 51 bytes in both variants.
#include "AreaFixture.h"
#include "RecordTypes.h"
#include "TTastenSperren.h"

namespace qorcomp::test {
namespace {

// Builds a device's records, compiles the key-lock area from them, and hands back its bytes or the
// reported error. The root's records are added before the keys; one case in Checks finds the key
// record by that order.
class KeyLockTest : public AreaTest {
 public:
  // A key at position with its lock-behaviour record (handles 10 * position and + 3), key numbers 1.
  TDatenStruktur& lockedKey(int position) {
    // Position 4 gives the key the handle 40 and its lock the handle 43 with 40 as parent; that
    // parent link ties the two together.
    add(10 * position, ncQorTaste, kRoot).Param1 = position;
    TDatenStruktur& lock = add(10 * position + 3, ncQorSperrverhalten, 10 * position);
    // Key numbers must lie in 1 to 16 even while the choices that use them are off; a 0 left here
    // would end the compile with "nTaste < 1".
    lock.Param6 = lock.Param8 = lock.Param10 = 1;
    return lock;
  }
  Bytes compile(std::uint8_t variant) {
    TCompiler& c = compiler(variant);
    // Each window holds 17 entries of 3 bytes: 0x8347 - 0x8315 + 1 = 0x33 = 51. The 7704 window
    // has the same size and starts 0x30 higher.
    TAsmBlock* out = variant == kV7704 ? block(0x8315, 0x8347) : block(0x82E5, 0x8317);
    TTastenSperren sperren(&c, out);
    sperren.Einlesen();
    sperren.Erstellen();
    return bytes(out);
  }
  static Bytes entry(const Bytes& area, int position) {
    // Position 0 is the entry for all keys and 1 to 16 are the single keys. Position 16 takes
    // bytes 48 to 50, the last of the area; a higher position would reach past its end.
    return Bytes(area.begin() + 3 * position, area.begin() + 3 * position + 3);
  }
  Failure compileFailure(std::uint8_t variant = kV7700) {
    return failure([&] { compile(variant); });
  }
};

TEST_F(KeyLockTest, KeyEntryAtPosition16) {
  for (std::uint8_t variant : {kV7700, kV7704}) {
    // Without this the second pass would add its root records and its key to those of the first.
    records.clear();
    root(variant);
    // Lock with 1, act like key 3, on locking key 5's press telegram, on release key 16's release telegram.
    setParams(lockedKey(16), {{3, 1}, {4, 1}, {9, 1}, {10, 3}, {5, 1}, {6, 5}, {7, 2}, {8, 16}});
    const Bytes area = compile(variant);
    ASSERT_EQ(area.size(), 51u);
    // Byte 0 holds a bit each for Param3, Param4 and Param9 (0x80, 0x40, 0x20) and below them
    // Param10 - 1 = 2, so 0xE2. Byte 1 is the locking telegram, 0x30 for choice 1, plus Param6 - 1
    // = 4. Byte 2 is the releasing telegram, 0x20 for choice 2, plus Param8 - 1 = 15.
    EXPECT_EQ(entry(area, 16), (Bytes{0xE2, 0x34, 0x2F}));
    for (int p = 0; p < 16; ++p) EXPECT_EQ(entry(area, p), (Bytes{0, 0, 0})) << p;
  }
}

TEST_F(KeyLockTest, EntryForAllKeysFromTheRootChain) {
  TDatenStruktur& r1 = root(kV7704);
  // The same settings as for position 16, but spread over two chained records, so the bytes must
  // be equal: key numbers 3, 5 and 16 and the telegrams 1 and 2 stand here, while the three switch
  // bits need Param17 here and Param14 and Param15 of the next record.
  setParams(r1, {{17, 1}, {9, 3}, {18, 1}, {7, 5}, {19, 2}, {8, 16}});
  setParams(next(r1), {{14, 1}, {15, 1}});
  const Bytes area = compile(kV7704);
  ASSERT_EQ(area.size(), 51u);
  EXPECT_EQ(entry(area, 0), (Bytes{0xE2, 0x34, 0x2F}));
}

TEST_F(KeyLockTest, ChoicesCompareTheLowByte) {
  root(kV7700);
  // 257 has the low byte 1; 2 is not 1; the releasing telegram 258 is choice 2.
  setParams(lockedKey(1), {{3, 257}, {4, 2}, {9, 1}, {10, 16}, {5, 0}, {6, 7}, {7, 258}, {8, 2}});
  // Param3 sets 0x80, Param4 sets nothing, Param9 sets 0x20, and key 16 is stored as 15: 0xAF.
  // Locking telegram 0 with key 7 gives 0x06; releasing choice 2 with key 2 gives 0x20 + 1 = 0x21.
  EXPECT_EQ(entry(compile(kV7700), 1), (Bytes{0xAF, 0x06, 0x21}));
}

TEST_F(KeyLockTest, AllChoicesOffGiveZeros) {
  root(kV7700);
  // The key numbers are 1 and are stored less one, so their nibbles are zero as well.
  lockedKey(3);
  const Bytes area = compile(kV7700);
  ASSERT_EQ(area.size(), 51u);
  EXPECT_EQ(area, Bytes(51, 0));
}

TEST_F(KeyLockTest, OnlyTheFirstLockRecordOfAKeyCounts) {
  root(kV7700);
  lockedKey(2).Param3 = 1;
  // Both lock records have the key's handle 20 as parent. Were this second one used, its Param3 of
  // 0 would clear the 0x80.
  add(99, ncQorSperrverhalten, 20).Param3 = 0;
  EXPECT_EQ(entry(compile(kV7700), 2), (Bytes{0x80, 0x00, 0x00}));
}

struct LockErrorCase {
  const char* name;
  std::function<void(KeyLockTest&)> build;
  std::uint8_t variant;
  const char* caption;
  AnsiString text;
};

TEST_F(KeyLockTest, Checks) {
  auto lockedWith = [](const Params& params) {
    // The parameters are captured by copy because the returned function runs later, when the
    // argument of lockedWith is gone.
    return [params](KeyLockTest& t) {
      t.root(kV7700);
      setParams(t.lockedKey(4), params);
    };
  };
  // root(kV7700) makes two records and root(kV7704) three, so compiling for the other variant
  // trips the count check. The last case breaks two rules at once and so fixes the order of the
  // checks: key number 17 is reported, not position 17.
  const LockErrorCase cases[] = {
      {"no root", [](KeyLockTest&) {}, kV7700, "TTastenSperren::DsTastenAlleEinlesen()",
       report("Suchfehler: Compiler->Src->Find<int>('Typ', ncQorSytem)", "TastenSperren", 261)},
      {"chain names a missing record", [](KeyLockTest& t) { t.next(t.root(kV7700)).Next = 77; }, kV7700,
       "TTastenSperren::DsTastenAlleEinlesen()",
       report("Suchfehler: Compiler->Src->Find<int>('Typ', Parent)", "TastenSperren", 268)},
      {"7704 with two root records", [](KeyLockTest& t) { t.root(kV7700); }, kV7704,
       "TTastenSperren::DsTastenAlleEinlesen()",
       report("Anzahl der gefundenen Datensätze nicht korrekt. Gefunden: 2\nErwartet: 3\n\nAbbruch", "TastenSperren",
              279)},
      {"7700 with three root records", [](KeyLockTest& t) { t.root(kV7704); }, kV7700,
       "TTastenSperren::DsTastenAlleEinlesen()",
       report("Anzahl der gefundenen Datensätze nicht korrekt. Gefunden: 3\nErwartet: 2\n\nAbbruch", "TastenSperren",
              287)},
      {"root key x 0 with all-keys lock off", [](KeyLockTest& t) { t.root(kV7700).Param7 = 0; }, kV7700,
       "TTastenSperren::TestTastenGrenzen()", report("nTaste < 1", "TastenSperren", 39)},
      {"root key z 17", [](KeyLockTest& t) { t.root(kV7700).Param9 = 17; }, kV7700,
       "TTastenSperren::TestTastenGrenzen()", report("nTaste > MAX_TASTEN_SPERREN", "TastenSperren", 43)},
      {"root locking telegram 3", [](KeyLockTest& t) { t.root(kV7700).Param18 = 3; }, kV7700,
       "TTastenSperren::DsTastenAlleEinlesen()", report("unbekanntes 'eTelegrammBeimSperren'", "TastenSperren", 337)},
      {"root releasing telegram -1", [](KeyLockTest& t) { t.root(kV7700).Param19 = -1; }, kV7700,
       "TTastenSperren::DsTastenAlleEinlesen()", report("unbekanntes 'eTelegrammBeimSperren'", "TastenSperren", 355)},
      {"key without lock record",
       [](KeyLockTest& t) {
         t.root(kV7700);
         t.add(50, ncQorTaste, kRoot).Param1 = 5;
         // The key does have a child record, but of another type, so the search must go by type
         // and not just by parent.
         t.add(51, ncQorTastenLed, 50);
       },
       kV7700, "TTastenSperren::DsTastenSperrverhaltenEinlesen()", report("keine Sperr-Daten", "TastenSperren", 203)},
      {"key locking telegram 3", lockedWith({{5, 3}}), kV7700, "TTastenSperren::DsAuswerten()",
       report("unbekanntes 'eTelegrammBeimSperren'", "TastenSperren", 142)},
      {"key releasing telegram 3", lockedWith({{7, 3}}), kV7700, "TTastenSperren::DsAuswerten()",
       report("unbekanntes 'eTelegrammBeimSperren'", "TastenSperren", 161)},
      {"key y 0", lockedWith({{8, 0}}), kV7700, "TTastenSperren::TestTastenGrenzen()",
       report("nTaste < 1", "TastenSperren", 39)},
      {"position 0",
       [](KeyLockTest& t) {
         t.root(kV7700);
         t.lockedKey(6);
         // The root takes records 0 and 1, so index 2 is the key. lockedKey(0) would have changed
         // the handles too, to 0 and 3.
         t.records[2].Param1 = 0;
       },
       kV7700, "TTastenSperren::DsAuswerten()", report("DsTaste.TDATABASIS_DS0_PosId < 1", "TastenSperren", 114)},
      {"position 17", [](KeyLockTest& t) { t.root(kV7700), t.lockedKey(17); }, kV7700, "TTastenSperren::DsAuswerten()",
       report("DsTaste.TDATABASIS_DS0_PosId > MAX_TASTEN_SPERREN", "TastenSperren", 117)},
      {"key numbers before the position", [](KeyLockTest& t) { t.root(kV7700), t.lockedKey(17).Param10 = 17; }, kV7700,
       "TTastenSperren::TestTastenGrenzen()", report("nTaste > MAX_TASTEN_SPERREN", "TastenSperren", 43)},
  };
  for (const LockErrorCase& c : cases) {
    records.clear();
    c.build(*this);
    const Failure f = compileFailure(c.variant);
    EXPECT_EQ(f.caption, AnsiString(c.caption) + "-Error") << c.name;
    EXPECT_EQ(f.text, c.text) << c.name;
  }
}

TEST_F(KeyLockTest, RootChainThatComesBackEndsTheCompile) {
  TDatenStruktur& r1 = root(kV7700);
  // The chain now runs from the root to its second record and back to the root; followed without a
  // loop check it would never end.
  next(r1).Next = kRoot;
  const Failure f = compileFailure();
  EXPECT_EQ(f.caption, "TTastenSperren::DsTastenAlleEinlesen()-Error");
  EXPECT_NE(f.text.find("Record chain loops"), AnsiString::npos) << f.text;
}

}  // namespace
}  // namespace qorcomp::test
