// Each key's 6-byte entry becomes the key record, its key function with every
// column, the key LED where asked, and the key's objects.
#include <gtest/gtest.h>

#include <map>

#include "RecoFixture.h"
#include "RecordTypes.h"

namespace qorreco::test {
namespace {

// Writes one 6-byte entry for key 2, reconstructs a device with two keys, and follows the links
// from the key record to its function record and its communication objects. The table covers the
// function codes in byte 0 and, for each, accepted values next to values that fall back to a
// default and are reported. The tests after it look at what a single row cannot show: the LED
// record, an entry that aborts the run, and the numbering up to key 16.
struct KeyCase {
  const char* name;
  std::vector<std::uint8_t> entry;  // the 6 bytes of key 2
  int typ;                          // of the function record
  // Not the code in byte 0: code 0x08 leads to kind 7 or 8 depending on the upper half of byte 1,
  // and the unknown code 0x07 leads to 0.
  int kind;                         // the key's Param4
  std::map<std::string, int> columns;
  std::vector<std::string> lines;
  // Numbers are the zero-based key index plus 0, 16, 32 or 48. The order counts too: in
  // SwitchingLedStatusObject the status object 33 comes before the switching object 1.
  std::vector<int> objects;  // of key 2: 1, 17, 33 and the lock object 49
};

// The dimming steps in byte 2 count downwards: 0x91 gives 6 for both directions and 0xF7 gives 0,
// while 0x89 is refused in both halves and falls back to 6. Brightness is stored high byte first,
// so 0x05 0xDC is 1500; 75 is not accepted and becomes 300. The LED default depends on the
// function: code 4 without a function becomes 0, code 2 on a blinds key becomes 4, yet the same
// code 2 is valid for switching. A fan key with LED code 7 yields 7 for 0x97 but 6 for 0x07, so
// the upper half of the byte matters as well.
const KeyCase kCases[] = {
    {"NoFunction", {0xFF, 0, 0, 0, 0, 0}, ncQorFunktionKeineFkt, 0, {{"Param3", 0}}, {}, {}},
    {"UnknownCodeIsNoFunction",
     {0x07, 0, 0, 0, 0, 0},
     ncQorFunktionKeineFkt,
     0,
     {},
     {"Taste 2: Tastenfunktion = Keine Funktion"},
     {}},
    {"CodeZeroIsNoFunction",
     {0x00, 0x01, 0, 0, 0, 0},
     ncQorFunktionKeineFkt,
     0,
     {{"Param3", 1}},
     {"Taste 2: Tastenfunktion = Keine Funktion"},
     {}},
    {"NoFunctionLedStatusObject", {0xFF, 0x06, 0, 0, 0, 0}, ncQorFunktionKeineFkt, 0, {{"Param3", 5}}, {}, {33}},
    {"NoFunctionActuationLedDefaulted",
     {0xFF, 0x04, 0, 0, 0, 0},
     ncQorFunktionKeineFkt,
     0,
     {{"Param3", 0}},
     {"Taste 2: Funktion der Status-LED = LED immer AUS"},
     {}},
    {"Switching",
     {0x01, 0x9A, 0, 0, 0, 0},
     ncQorFunktionSchalten,
     1,
     {{"Param3", 2}, {"Param4", 1}, {"Param5", 2}},
     {},
     {1}},
    {"SwitchingLedStatusObject", {0x01, 0x05, 0, 0, 0, 0}, ncQorFunktionSchalten, 1, {{"Param5", 5}}, {}, {33, 1}},
    {"Dimming",
     {0x02, 0x13, 0x91, 0x05, 0xFF, 0},
     ncQorFunktionDimmen,
     2,
     {{"Param3", 1},
      {"Param4", 1},
      {"Param5", 1},
      {"Param6", 3},
      {"Param7", 6},
      {"Param8", 6},
      {"Param9", 0},
      {"Param10", 255},
      {"Param11", 5}},
     {},
     {1, 17}},
    {"DimmingInvertedBitsAndDefaults",
     {0x02, 0x40, 0x89, 0x08, 0x00, 0},
     ncQorFunktionDimmen,
     2,
     {{"Param3", 0}, {"Param4", 0}, {"Param5", 0}, {"Param7", 6}, {"Param8", 6}, {"Param10", 3}},
     {"Taste 2: Dimmen Tastenfunktion = Dunkler (AUS)", "Taste 2: Heller dimmen um = 100%",
      "Taste 2: Dunkler dimmen um = 100%", "Taste 2: Zeit zwischen Schalten und Dimmen, Faktor [130ms] = 3"},
     {1, 17}},
    {"DimmingSmallestSteps",
     {0x02, 0x30, 0xF7, 0, 1, 0},
     ncQorFunktionDimmen,
     2,
     {{"Param5", 0}, {"Param7", 0}, {"Param8", 0}},
     {},
     {1, 17}},
    {"Blinds",
     {0x03, 0x61, 0x64, 0, 7, 9},
     ncQorFunktionJalousie,
     3,
     {{"Param3", 1}, {"Param4", 2}, {"Param5", 1}, {"Param6", 3}, {"Param8", 2}, {"Param9", 7}, {"Param7", 9}},
     {},
     {1, 17}},
    {"BlindsDefaults",
     {0x03, 0x32, 0x13, 0, 0, 0},
     ncQorFunktionJalousie,
     3,
     {{"Param4", 0}, {"Param5", 4}, {"Param6", 0}, {"Param8", 0}},
     {"Taste 2: Jalousie Tastenfunktion = AUF", "Taste 2: Funktion der Status-LED = Betätigungsanzeige",
      "Taste 2: Lamellenverstellzeit, Basis = 8 ms", "Taste 2: Zeit zwischen Step und Move, Basis = 8 ms"},
     {1, 17}},
    {"LightScene",
     {0x04, 0x10, 0, 100, 0, 0},
     ncQorFunktionLichtszenennebenstelle,
     4,
     {{"Param3", 1}, {"Param5", 100}},
     {},
     {17}},
    {"LightSceneDefaults",
     {0x04, 0x20, 0, 200, 0, 0},
     ncQorFunktionLichtszenennebenstelle,
     4,
     {{"Param3", 0}, {"Param5", 1}},
     {"Taste 2: Lichtszenenabruf = ohne Speicherfunktion", "Taste 2: Lichtszene (1..64) = 1"},
     {17}},
    {"ValueTransmitter",
     {0x05, 0x80, 0x23, 77, 0, 0},
     ncQorFunktionWertgeber,
     5,
     {{"Param3", 1}, {"Param4", 0}, {"Param6", 2}, {"Param7", 3}, {"Param8", 77}},
     {},
     {17}},
    {"ValueTransmitterStepDefaulted",
     {0x05, 0, 0x0B, 0, 0, 0},
     ncQorFunktionWertgeber,
     5,
     {{"Param7", 10}},
     {"Taste 2: Schrittweite = 10"},
     {17}},
    {"Brightness",
     {0x06, 0, 0x10, 0x05, 0xDC, 0},
     ncQorFunktionAnalogWertgeber,
     6,
     {{"Param6", 1}, {"Param7", 50}, {"Param8", 1500}},
     {},
     {17}},
    {"BrightnessNotAStep",
     {0x06, 0, 0, 0x00, 75, 0},
     ncQorFunktionAnalogWertgeber,
     6,
     {{"Param8", 300}},
     {"Taste 2: Helligkeit = 300"},
     {17}},
    {"PresenceInternal",
     {0x08, 0x02, 0, 0x03, 0, 0},
     ncQorFunktionPraesenzTaste,
     7,
     {{"Param3", 2}, {"Param4", 3}},
     {},
     {}},
    {"PresenceTelegram", {0x08, 0, 0, 0x04, 0, 0}, ncQorFunktionPraesenzTaste, 7, {{"Param4", 4}}, {}, {1}},
    {"PresenceDefaulted",
     {0x08, 0, 0, 0x07, 0, 0},
     ncQorFunktionPraesenzTaste,
     7,
     {{"Param4", 2}},
     {"Taste 2: Funktion Präsenztastendruck = Intern AUS"},
     {}},
    {"SetPointShift",
     {0x08, 0x10, 0x23, 0x40, 0, 0},
     ncQorFunktionSollwertOffset,
     8,
     {{"Param4", 2}, {"Param5", 2}, {"Param6", 2}},
     {},
     {1}},
    {"SetPointShiftDefaults",
     {0x08, 0x10, 0x42, 0x60, 0, 0},
     ncQorFunktionSollwertOffset,
     8,
     {{"Param4", 1}, {"Param5", 1}, {"Param6", 2}},
     {"Taste 2: Richtung der Sollwertveränderung = nach oben (positiv)",
      "Taste 2: Schrittweite der Sollwertveränderung = 1 K",
      "Taste 2: Sollwertveränderung löschen = EIN- und AUS-Telegramm"},
     {1}},
    {"FanManualLed", {0x09, 0x97, 0, 0, 0, 0}, ncQorFunktionLuefterstufen, 9, {{"Param3", 7}, {"Param4", 1}}, {}, {}},
    {"FanAutomaticLed", {0x09, 0x07, 0, 0, 0, 0}, ncQorFunktionLuefterstufen, 9, {{"Param3", 6}}, {}, {}},
    {"FanPressFunctionNamesItsOwnParameter",
     {0x09, 0x20, 0, 0, 0, 0},
     ncQorFunktionLuefterstufen,
     9,
     {{"Param4", 0}},
     {"Taste 2: Funktion Tastendruck = Automatik"},
     {}},
};

class KeyDecoder : public RecoFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyDecoder, EntryBecomesKeyFunction) {
  const KeyCase& c = GetParam();
  QorImage image;
  // Only key 2 is changed. Key 1 keeps the image's own entry, which must neither report a line nor
  // create an object, as both would end up in the comparisons below.
  for (std::size_t i = 0; i < c.entry.size(); ++i)
    image.at(image.keyEntry(2) + static_cast<std::uint32_t>(i)) = c.entry[i];
  ASSERT_TRUE(run(image, 2)) << errorText;
  std::list<TDatenStruktur*> keys;
  db().Filter("Typ", ncQorTaste, keys);
  ASSERT_EQ(keys.size(), 2u);
  // Relies on the filter returning the keys in key order, so that the last of the two is key 2.
  TDatenStruktur* key = keys.back();
  EXPECT_EQ(key->Name, "Taste 2");
  EXPECT_EQ(key->Param1, 2);
  EXPECT_EQ(key->Parent, 1);
  EXPECT_EQ(key->Param4, c.kind);
  // The key holds the handle of its function in Param3 and the function names the key as its
  // parent; both directions are checked.
  TDatenStruktur* function = db().GetByHandle(key->Param3);
  ASSERT_NE(function, nullptr);
  EXPECT_EQ(function->Typ, c.typ);
  EXPECT_EQ(function->Parent, key->Handle);
  for (const auto& [column, value] : c.columns) EXPECT_EQ(function->intColumn(column), value) << column;
  EXPECT_EQ(lines(), c.lines);
  std::vector<int> expected = c.objects;
  std::vector<int> made;
  // Objects 80 and 81 belong to no key in this numbering, so they are left out before comparing.
  for (int number : objectNumbers())
    if (number != 80 && number != 81) made.push_back(number);
  EXPECT_EQ(made, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyDecoder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// LED code 6 asks for a status object, which hangs below an LED record of its own instead of the
// key. For key 3 the zero-based index is 2, hence Param1 = 2, status object 32 + 2 = 34 and
// switching object 2.
TEST_F(RecoFixture, LedStatusObjectMakesTheKeyLed) {
  QorImage image;
  image.set(image.keyEntry(3), {0x01, 0x06});
  ASSERT_TRUE(run(image, 3));
  TDatenStruktur* led = first(ncQorTastenLed);
  ASSERT_NE(led, nullptr);
  EXPECT_EQ(led->Name, "LED 3");
  EXPECT_EQ(led->Param1, 2);
  EXPECT_EQ(led->Param3, 0);
  EXPECT_EQ(led->String2, "Taste 3");
  ASSERT_NE(object(34), nullptr);
  EXPECT_EQ(object(34)->Parent, led->Handle);
  EXPECT_EQ(object(34)->Param16, 1720);
  EXPECT_EQ(object(2)->Param16, 300);
  EXPECT_EQ(object(2)->Param1, -1);
}

// Code 0x08 is divided by the upper half of byte 1: 0 is presence, 1 is the set point shift, and 2
// is unknown. Unlike an unknown code in byte 0, this is not defaulted but ends the run.
TEST_F(RecoFixture, UnknownSubCodeStopsTheKeysAndTheController) {
  QorImage image;
  image.set(image.keyEntry(2), {0x08, 0x20});
  // Mode 1 asks for a controller, so its absence below shows that the run stopped before it.
  image.at(image.controller()) = 0x01;
  EXPECT_FALSE(run(image, 3));
  EXPECT_EQ(platform::cp1252ToUtf8(errorText),
            "Bei der Rekonstruktion der 'Tasten'-Parameter ist ein Fehler aufgetreten.");
  std::list<TDatenStruktur*> keys;
  db().Filter("Typ", ncQorTaste, keys);
  // The record of the failing key 2 remains, and key 3 was never begun.
  EXPECT_EQ(keys.size(), 2u);
  EXPECT_EQ(db().Find("Typ", ncQorRegler), nullptr);
  EXPECT_EQ(output.Size(), 0);
}

// The last key must reach the top of each number range: 15 and 31 from dimming, 47 from LED code
// 5, and 63 from the lock.
TEST_F(RecoFixture, SixteenKeysNumberTheirObjects) {
  QorImage image(true);
  image.set(image.keyEntry(16), {0x02, 0x05, 0x91, 0, 1, 0});
  // Lock entries take 3 bytes and key n's starts at 3 * n, so key 16 is at 48. The top bit makes
  // the key lockable.
  image.at(image.lock() + 48) = 0x80;
  ASSERT_TRUE(run(image, 16));
  for (int number : {15, 31, 47, 63}) EXPECT_NE(object(number), nullptr) << number;
  EXPECT_EQ(object(63)->Param16, 2150);
}

}  // namespace
}  // namespace qorreco::test
