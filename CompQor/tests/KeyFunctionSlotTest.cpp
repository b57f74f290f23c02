// The key-function area: 16 slots of 6 bytes in position order, each written
// by the key's function with its status-LED code.
#include "KeyFunctionFixture.h"
#include "RecordTypes.h"

namespace qorcomp::test {
namespace {

// Compiles keys with function and LED records and compares the 6-byte slots they produce. The
// table test places one key at position 7 and also checks both neighbours, so a write outside the
// slot is noticed. The other tests cover the LED code, the assignment of slots by position, the
// choice among several child records and two keys at the same position. Expected bytes include the
// unused ones, which must be zero.
struct SlotCase {
  const char* name;
  int typ;
  Params params;
  int ledType;  // status-object type of the key's LED; -1: the key has no LED record
  Bytes slot;
};

class KeyFunctionSlotTest : public KeyFunctionTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(KeyFunctionSlotTest, WritesTheSlotOfItsKind) {
  const SlotCase& c = GetParam();
  // The function record refers to the key by handle 70, which key() creates from position 7.
  key(7, c.ledType);
  function(7, c.typ, c.params);
  const Bytes area = compile();
  // Must hold before slot() is used, which cuts by position without checking the length; slot 7
  // covers bytes 36 to 41.
  ASSERT_EQ(area.size(), 96u);
  EXPECT_EQ(slot(area, 7), c.slot);
  EXPECT_EQ(slot(area, 6), kKeineFunktion);
  EXPECT_EQ(slot(area, 8), kKeineFunktion);
}

// A switch slot packs press, release and LED into its second byte: columns 3 and 2 with LED code 6
// give (3 << 6) + (2 << 4) + 6 = 0xE6. Some rows exceed a field on purpose: the value 300 (0x12C)
// keeps 0x2C, and the step 17 keeps its low four bits, so with time 3 the byte is (3 << 4) + 1 =
// 0x31. The brightness 1500 is 0x05DC and takes two bytes, high byte first.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyFunctionSlotTest,
    ::testing::Values(
        SlotCase{"NoFunctionLedOn", ncQorFunktionKeineFkt, {{3, 1}}, -1, {0xFF, 0x01, 0, 0, 0, 0}},
        SlotCase{
            "SwitchOnPressLedActuation", ncQorFunktionSchalten, {{3, 1}, {4, 0}, {5, 4}}, -1, {0x01, 0x44, 0, 0, 0, 0}},
        SlotCase{"SwitchOffPressToggleReleaseInvertedLed",
                 ncQorFunktionSchalten,
                 {{3, 3}, {4, 2}, {5, 5}},
                 0,
                 {0x01, 0xE6, 0, 0, 0, 0}},
        SlotCase{"DimToggleFullSteps",
                 ncQorFunktionDimmen,
                 {{3, 1}, {4, 0}, {5, 2}, {6, 2}, {7, 6}, {8, 6}, {9, 0}, {10, 4}, {11, 3}},
                 -1,
                 {0x02, 0x62, 0x91, 0x43, 0x04, 0x00}},
        SlotCase{"DimDarkerIsCode3StopTelegramSmallestSteps",
                 ncQorFunktionDimmen,
                 {{3, 0}, {4, 1}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {10, 256}, {11, 7}},
                 -1,
                 {0x02, 0x30, 0xF7, 0x4F, 0x00, 0x00}},
        SlotCase{"BlindsStepMove",
                 ncQorFunktionJalousie,
                 {{3, 2}, {4, 1}, {5, 5}, {6, 1}, {7, 10}, {8, 2}, {9, 3}},
                 1,
                 {0x03, 0x95, 0x24, 0x00, 0x03, 0x0A}},
        SlotCase{"BlindsSlowestBases",
                 ncQorFunktionJalousie,
                 {{3, 3}, {4, 2}, {5, 0}, {6, 3}, {7, 255}, {8, 3}, {9, 0}},
                 -1,
                 {0x03, 0xE0, 0x66, 0x00, 0x00, 0xFF}},
        SlotCase{"LightSceneWithStoringScene64",
                 ncQorFunktionLichtszenennebenstelle,
                 {{3, 1}, {4, 4}, {5, 64}},
                 -1,
                 {0x04, 0x14, 0x00, 0x40, 0x00, 0x00}},
        SlotCase{"LightSceneOneIsOne",
                 ncQorFunktionLichtszenennebenstelle,
                 {{3, 0}, {4, 0}, {5, 1}},
                 -1,
                 {0x04, 0x00, 0x00, 0x01, 0x00, 0x00}},
        SlotCase{"ValueTransmitter",
                 ncQorFunktionWertgeber,
                 {{3, 1}, {4, 0}, {5, 1}, {6, 1}, {7, 5}, {8, 200}},
                 -1,
                 {0x05, 0xC1, 0x15, 0xC8, 0x00, 0x00}},
        SlotCase{"ValueTransmitterCutsValueAndStep",
                 ncQorFunktionWertgeber,
                 {{3, 0}, {4, 0}, {5, 0}, {6, 3}, {7, 17}, {8, 300}},
                 -1,
                 {0x05, 0x40, 0x31, 0x2C, 0x00, 0x00}},
        SlotCase{"BrightnessTransmitterHighByteFirst",
                 ncQorFunktionAnalogWertgeber,
                 {{3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 1}, {8, 1500}},
                 -1,
                 {0x06, 0x20, 0x01, 0x05, 0xDC, 0x00}},
        SlotCase{"PresenceOnTelegram",
                 ncQorFunktionPraesenzTaste,
                 {{3, 4}, {4, 4}},
                 -1,
                 {0x08, 0x04, 0x00, 0x04, 0x00, 0x00}},
        SlotCase{"PresenceZeroAcceptedStatusDisplay",
                 ncQorFunktionPraesenzTaste,
                 {{3, 3}, {4, 0}},
                 -1,
                 {0x08, 0x03, 0x00, 0x00, 0x00, 0x00}},
        SlotCase{"SetPointShiftToggling",
                 ncQorFunktionSollwertOffset,
                 {{3, 1}, {4, 2}, {5, 1}, {6, 2}},
                 -1,
                 {0x08, 0x11, 0x13, 0x40, 0x00, 0x00}},
        SlotCase{"SetPointShiftDownOffTelegram",
                 ncQorFunktionSollwertOffset,
                 {{3, 0}, {4, 0}, {5, 3}, {6, 1}},
                 -1,
                 {0x08, 0x10, 0x31, 0x00, 0x00, 0x00}},
        SlotCase{
            "FanOnWhenManual", ncQorFunktionLuefterstufen, {{3, 7}, {4, 1}}, -1, {0x09, 0x97, 0x00, 0x00, 0x00, 0x00}},
        SlotCase{"FanOnWhenAutomatic",
                 ncQorFunktionLuefterstufen,
                 {{3, 6}, {4, 0}},
                 -1,
                 {0x09, 0x07, 0x00, 0x00, 0x00, 0x00}},
        SlotCase{"FanLedStatusObject",
                 ncQorFunktionLuefterstufen,
                 {{3, 5}, {4, 1}},
                 1,
                 {0x09, 0x15, 0x00, 0x00, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LedCase {
  int mode;
  int ledType;
  std::uint8_t code;
};

TEST_F(KeyFunctionTest, StatusLedCodeOfEveryMode) {
  // The code equals the mode up to 5. Mode 5 depends on the key's LED record: type 0 gives the
  // inverted code 6, while type 1 or no record gives 5. Code 6 is therefore taken, and the modes 6
  // and 7 both become 7.
  const LedCase cases[] = {{0, -1, 0}, {1, -1, 1}, {2, -1, 2}, {3, -1, 3}, {4, -1, 4},
                           {5, -1, 5}, {5, 1, 5},  {5, 0, 6},  {6, -1, 7}, {7, -1, 7}};
  for (const LedCase& c : cases) {
    // Each round creates key 1 anew; a leftover key or LED record would influence the next result.
    records.clear();
    key(1, c.ledType);
    function(1, ncQorFunktionKeineFkt, {{3, c.mode}});
    EXPECT_EQ(slot(compile(), 1), (Bytes{0xFF, c.code, 0, 0, 0, 0})) << "mode " << c.mode << " LED " << c.ledType;
  }
}

TEST_F(KeyFunctionTest, WithoutKeysAllSlotsHaveNoFunction) {
  const Bytes area = compile();
  ASSERT_EQ(area.size(), 96u);
  // An unused slot starts with 0xFF, so it differs from a block that was merely filled with zeros.
  for (int p = 1; p <= 16; ++p) EXPECT_EQ(slot(area, p), kKeineFunktion) << p;
}

TEST_F(KeyFunctionTest, SixteenKeysFillTheSlotsInPositionOrder) {
  // Added in reverse: the slot follows the position, not the record order.
  for (int p = 16; p >= 1; --p) {
    key(p);
    // The scene number equals the position and appears in the fourth byte, so two exchanged slots
    // would be noticed.
    function(p, ncQorFunktionLichtszenennebenstelle, {{5, p}});
  }
  const Bytes area = compile();
  ASSERT_EQ(area.size(), 96u);
  for (int p = 1; p <= 16; ++p) EXPECT_EQ(slot(area, p), (Bytes{0x04, 0, 0, static_cast<std::uint8_t>(p), 0, 0})) << p;
}

TEST_F(KeyFunctionTest, OnlyTheFirstKeyFunctionChildCounts) {
  key(2, 0);
  // Lock behaviour and a controller record under a key are no key functions.
  add(25, ncQorSperrverhalten, 20);
  add(26, ncQorRegler, 20);
  function(2, ncQorFunktionSchalten, {{3, 2}, {5, 5}});
  // A second, valid function under the same key. If it won, the slot would begin with 0x08 instead
  // of 0x01.
  add(27, ncQorFunktionPraesenzTaste, 20);
  // Press 2 and mode 5 with an LED of type 0 give (2 << 6) + 6 = 0x86.
  EXPECT_EQ(slot(compile(), 2), (Bytes{0x01, 0x86, 0, 0, 0, 0}));
}

TEST_F(KeyFunctionTest, KeyWithOnlyItsLedKeepsNoFunction) {
  // The LED type alone sets no code: the mode comes from the function record, and without one the
  // second byte stays 0 even for type 0.
  key(3, 0);
  EXPECT_EQ(slot(compile(), 3), kKeineFunktion);
}

TEST_F(KeyFunctionTest, LaterKeyOfTheSamePositionReplacesOnlyWithAFunction) {
  key(4);
  function(4, ncQorFunktionSchalten, {{3, 1}});
  // A second key record at position 4, first without a function, then with one.
  add(90, ncQorTaste, kRoot).Param1 = 4;
  // The later key has no function yet, so the slot still shows the first key's switch, 1 << 6 =
  // 0x40.
  EXPECT_EQ(slot(compile(), 4), (Bytes{0x01, 0x40, 0, 0, 0, 0}));
  // Attached to handle 90, the second key. The same records are then compiled again, and now its
  // function takes over the whole slot.
  add(92, ncQorFunktionPraesenzTaste, 90).Param4 = 2;
  EXPECT_EQ(slot(compile(), 4), (Bytes{0x08, 0x00, 0, 0x02, 0, 0}));
}

}  // namespace
}  // namespace qorcomp::test
