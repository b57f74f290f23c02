// The controller's record chain: defaults, fixed-point temperatures, reading
// back, rewriting, and the third record of the 7704 variant.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ControllerDevice.h"

using qortest::ControllerDevice;
using ::testing::ElementsAre;

namespace {

// Handle 2 comes first and the sixth field is Next, here 3: the main record points to the second
// one.
constexpr const char* kMain =
    "2,Regler,6183,1,1,3,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,30,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";
// Next is 0, so the chain ends here in the 7700 variant. The temperatures are tenths, for example
// 40 for a P-band of 4.0 K.
constexpr const char* kSecond7700 =
    "3,\"Next from Regler 2\",2,2,1,0,2,2,2,2,40,40,40,40,120,120,120,120,1,1,1,1,1,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";
// Differs from kSecond7700 in one field only: Next is 4 and leads to the third record.
constexpr const char* kSecond7704 =
    "3,\"Next from Regler 2\",2,2,1,4,2,2,2,2,40,40,40,40,120,120,120,120,1,1,1,1,1,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";
// The end of the chain, with Next 0. Param3 is 1 and Param7 is 20, a waiting time of 2.0 s; later
// tests overwrite these two.
constexpr const char* kThird =
    "4,\"Next from Regler 2\",2,2,1,0,0,0,1,30,60,90,20,0,0,1,2,3,2,0,1,1,0,0,0,"
    "false,false,false,false,false,false,false,false,false,false,,,,,,Ende";

}  // namespace

// The constructor argument is the host's answer to the variant question, 0 for 7700 and 1 for
// 7704. ElementsAre fixes the number and the order of the records as well as their text.
TEST(ControllerRecords, NewControllerWritesTwoRecordsOrThreeInThe7704Variant) {
  ControllerDevice device7700(0);
  EXPECT_THAT(device7700.host.recordLines(), ElementsAre(kMain, kSecond7700));
  ControllerDevice device7704(1);
  EXPECT_THAT(device7704.host.recordLines(), ElementsAre(kMain, kSecond7704, kThird));
}

TEST(ControllerRecords, WritingAgainReplacesTheChain) {
  ControllerDevice device(1);
  // The first write happened when the device was built, so this one finds a chain to replace.
  device.write(*device.regler);
  const auto lines = device.host.recordLines();
  ASSERT_EQ(lines.size(), 3u);
  // The old chain (3, 4) is gone; the main record names the newest second record.
  EXPECT_EQ(device.record(*device.regler)->Next, 5);
  EXPECT_EQ(device.host.store().find(qortest::kSystem, 2, 3), nullptr);
  // New records get fresh handles: 3 and 4 are not used again, the chain is now 2, 5, 6.
  EXPECT_EQ(device.host.store().find(qortest::kSystem, 2, 5)->Next, 6);
  // One call is enough to remove both chained records.
  EXPECT_EQ(device.host.count("DeleteNextDatenSatz"), 1u);
}

TEST(ControllerRecords, TemperaturesAreStoredAsTenthsRoundedHalfAwayFromZeroAndReadBackExactly) {
  ControllerDevice device(1);
  // These are references into the store, so the edits below change the stored records in place and
  // InitFromDB sees them.
  TDatenStruktur& main = *device.record(*device.regler);
  TDatenStruktur& second = *device.host.store().find(qortest::kSystem, 2, main.Next);
  TDatenStruktur& third = *device.host.store().find(qortest::kSystem, 2, second.Next);
  second.Param1 = 23;   // hysteresis heating 2.3 K
  second.Param5 = 255;  // P-band heating 25.5 K
  third.Param7 = 13;    // waiting time 1.3 s

  // The copy has handle 2 like the device's own controller and therefore reads and rewrites the
  // same chain.
  TQorRegler copy(&device.host, qortest::kSystem, qortest::kSystem, "Regler", 2);
  copy.InitFromDB(main);
  EXPECT_DOUBLE_EQ(copy.MoveIntToDouble(23, 1), 2.3);
  copy.Write(main);
  // Write has replaced the chain, so the records are looked up again from the new Next; the
  // references second and third belong to records that are gone.
  const TDatenStruktur& second2 = *device.host.store().find(qortest::kSystem, 2, main.Next);
  const TDatenStruktur& third2 = *device.host.store().find(qortest::kSystem, 2, second2.Next);
  EXPECT_EQ(second2.Param1, 23);
  EXPECT_EQ(second2.Param5, 255);
  EXPECT_EQ(third2.Param7, 13);

  // Halves go away from zero: 2.25 gives 22.5 and is stored as 23, -2.25 gives -22.5 and is stored
  // as -23, 21.55 gives 215.5 and is stored as 216.
  struct Case {
    double value;
    int stored;
  } cases[] = {{2.25, 23}, {-2.25, -23}, {0.2, 2}, {4.0, 40}, {21.55, 216}, {0.0, 0}, {2.35, 24}};
  for (const auto& c : cases) EXPECT_EQ(copy.MoveDoubleToInt(c.value, 1), c.stored) << c.value;
  // Divided by ten, not multiplied by a tenth: 23 reads as exactly 2.3.
  EXPECT_EQ(copy.MoveIntToDouble(23, 1), 2.3);
  // EXPECT_EQ asks for the identical double, where EXPECT_DOUBLE_EQ further up tolerates a few
  // units in the last place. A negative number keeps its sign.
  EXPECT_EQ(copy.MoveIntToDouble(-128, 1), -12.8);
}

TEST(ControllerRecords, ReadingTakesEveryColumnBack) {
  ControllerDevice device(1);
  // The main record is a copy that is handed to InitFromDB directly. The other two must be changed
  // in the store itself, because the controller finds them there by following Next.
  TDatenStruktur main = *device.record(*device.regler);
  TDatenStruktur& second = *device.host.store().find(qortest::kSystem, 2, main.Next);
  TDatenStruktur& third = *device.host.store().find(qortest::kSystem, 2, second.Next);
  // Every column of the chain a value of its own.
  int v = 1;
  // The counter runs on through all three loops: 1 to 15 here, 16 to 32 in the second record, 33
  // to 48 in the third. As no number occurs twice, two columns swapped in reading or writing
  // cannot go unnoticed.
  for (int* p : {&main.Param5, &main.Param6, &main.Param7, &main.Param8, &main.Param9, &main.Param10, &main.Param11,
                 &main.Param12, &main.Param13, &main.Param14, &main.Param15, &main.Param16, &main.Param17,
                 &main.Param18, &main.Param19}) {
    *p = v++;
  }
  for (int* p : {&second.Param1, &second.Param2, &second.Param3, &second.Param4, &second.Param5, &second.Param6,
                 &second.Param7, &second.Param8, &second.Param9, &second.Param10, &second.Param11, &second.Param12,
                 &second.Param13, &second.Param14, &second.Param15, &second.Param16, &second.Param17}) {
    *p = v++;
  }
  for (int* p : {&third.Param1, &third.Param2, &third.Param3, &third.Param4, &third.Param5, &third.Param6,
                 &third.Param7, &third.Param8, &third.Param9, &third.Param10, &third.Param11, &third.Param12,
                 &third.Param13, &third.Param14, &third.Param15, &third.Param16}) {
    *p = v++;
  }
  // Saved by value before Write, which deletes the records that second and third refer to.
  const TDatenStruktur secondBefore = second;
  const TDatenStruktur thirdBefore = third;

  TQorRegler copy(&device.host, qortest::kSystem, qortest::kSystem, "Regler", 2);
  copy.InitFromDB(main);
  TDatenStruktur rewritten = main;
  copy.Write(rewritten);
  const TDatenStruktur& second2 = *device.host.store().find(qortest::kSystem, 2, rewritten.Next);
  const TDatenStruktur& third2 = *device.host.store().find(qortest::kSystem, 2, second2.Next);
  // The main record is compared from Param5 on, the first column filled above; reading by column
  // name keeps the index and the message together.
  for (int i = 5; i <= 19; ++i) {
    const AnsiString column = "Param" + std::to_string(i);
    EXPECT_EQ(rewritten.intColumn(column), main.intColumn(column)) << column;
  }
  for (int i = 1; i <= 17; ++i) {
    const AnsiString column = "Param" + std::to_string(i);
    EXPECT_EQ(second2.intColumn(column), secondBefore.intColumn(column)) << column;
  }
  for (int i = 1; i <= 16; ++i) {
    const AnsiString column = "Param" + std::to_string(i);
    EXPECT_EQ(third2.intColumn(column), thirdBefore.intColumn(column)) << column;
  }
}

// Covers two broken chains: Next 0, which names no record, and Next 77, which names one that does
// not exist. In both cases reading must neither fail nor add anything to the store.
TEST(ControllerRecords, MissingChainedRecordsKeepTheDefaultsAndAreNotCreated) {
  ControllerDevice device(1);
  TDatenStruktur main = *device.record(*device.regler);
  main.Next = 0;
  // Differs from the default 30, so it shows that the main record is read although its chain is
  // missing.
  main.Param18 = 45;
  TQorRegler copy(&device.host, qortest::kSystem, qortest::kSystem, "Regler", 2);
  copy.InitFromDB(main);
  main.Next = 77;  // names a record the store does not hold
  const std::size_t before = device.host.store().size();
  copy.InitFromDB(main);
  EXPECT_EQ(device.host.store().size(), before);
  TDatenStruktur out;
  // An empty record goes in, so the Next used below was set by this Write, which creates a
  // complete chain from the values in memory.
  copy.Write(out);
  EXPECT_EQ(out.Param18, 45);
  const TDatenStruktur& second = *device.host.store().find(qortest::kSystem, 2, out.Next);
  EXPECT_EQ(second.Param5, 40);  // default P-band
}

// When the host cannot tell the variant, the controller keeps the one it
// knows, or what the stored chain shows; it never drops the third record.
TEST(ControllerRecords, UnknownVariantKeepsTheThirdRecord) {
  // -1 means the host cannot tell. The first answer applies while the device is built, the later
  // ones replace it before the next write.
  struct Case {
    const char* what;
    std::vector<int> answers;  // the host's answers to the variant question, in order
    bool expectThird;
  } cases[] = {
      {"known 7704, then unknown", {1, -1}, true},
      {"known 7700, then unknown", {0, -1}, false},
  };
  for (const auto& c : cases) {
    ControllerDevice device(c.answers.front());
    for (std::size_t i = 1; i < c.answers.size(); ++i) device.host.setAnswer("IsQorVersion7704", c.answers[i]);
    // The host no longer knows the variant here, so the number of records rests on what the
    // controller remembers from its first answer.
    device.write(*device.regler);
    EXPECT_EQ(device.host.recordLines().size(), c.expectThird ? 3u : 2u) << c.what;
  }

  // Rebuilt from records while the host cannot tell: the stored chain decides.
  ControllerDevice stored(1);
  TDatenStruktur main = *stored.record(*stored.regler);
  // A copy by value, taken before the threshold is changed; it still holds 1 at the end, while the
  // stored record holds 17.
  const TDatenStruktur third = *stored.host.store().find(qortest::kSystem, 2, 4);
  stored.host.store().find(qortest::kSystem, 2, 4)->Param3 = 17;  // a threshold set before
  stored.host.setAnswer("IsQorVersion7704", -1);
  // This object starts with the answer already at -1, so nothing but the stored chain can show it
  // that there is a third record.
  TQorRegler copy(&stored.host, qortest::kSystem, qortest::kSystem, "Regler", 2);
  copy.InitFromDB(main);
  copy.Write(main);
  const TDatenStruktur& second2 = *stored.host.store().find(qortest::kSystem, 2, main.Next);
  // Stops here if the third record was dropped, since the next line dereferences the record found
  // under this number.
  ASSERT_GT(second2.Next, 0);
  EXPECT_EQ(stored.host.store().find(qortest::kSystem, 2, second2.Next)->Param3, 17);
  EXPECT_EQ(third.Param3, 1);

  // A controller that never had an answer and whose chain is unknown keeps room for the third record.
  ControllerDevice unknown(-1);
  // Three records are the choice without any knowledge.
  EXPECT_EQ(unknown.host.recordLines().size(), 3u);
}
