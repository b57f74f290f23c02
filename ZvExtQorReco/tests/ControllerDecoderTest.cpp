// The controller block becomes the controller record with its chain, its
// objects, its fan stages and its three parts.
#include <gtest/gtest.h>

#include <map>

#include "RecoFixture.h"
#include "RecordTypes.h"

namespace qorreco::test {
namespace {

// A heating controller whose every byte is valid, so a case shows only its own lines.
QorImage controllerImage(bool v7704) {
  // The variant is fixed when the image is built, because later steps ask the image for its
  // controller address instead of using a constant.
  QorImage image(v7704);
  const std::uint32_t c = image.controller();
  // Byte 0 holds mode 1 (heating) in its low nibble and status function 0 in its high nibble.
  // Bytes 2 and 4 are the heating pair 50 and 150, which decodes to Param14 = 0; bytes 3 and 5 are
  // the pair 50 and 240 that cooling uses, which decodes to Param16 = 0. Changing either pair here
  // shifts the types expected in the tables below.
  image.set(c, {0x01, 0x00, 50, 50, 150, 240, 5, 6});
  // These nine bytes fill offsets 8 to 16. Offset 17, the comfort extension, is left out and is
  // set by the cases that look at it.
  image.set(c + 8, {21, 20, 20, 40, 40, 7, 35, 10, 10});
  image.set(c + 18, {3, 0, 0, 0});
  // Offset 22 stays 0 here; the object cases for mode 3 set it to 1 or 2 to choose how heating and
  // cooling share their objects.
  image.set(c + 22, {0, 0, 90, 0, 100});
  return image;
}

// The values 0, 1 and 2 are handed to first() as the record's position among the ncQorRegler
// records, so their order must stay that of the chain.
enum Rec { R, A, B };

// One row: the bytes changed in the valid image, the chain record to look at, and what decoding
// must give.
struct ControllerCase {
  const char* name;
  bool v7704;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;  // offsets below 0x8000 lie in the controller block
  Rec record;
  // Only the columns named here are compared; a row says nothing about the others.
  std::map<std::string, int> columns;
  // Compared as a whole and in order, so an empty list demands that decoding reports no defaulted
  // value at all.
  std::vector<std::string> lines;
};

// Several bytes pack two fields. Byte 0 = 0x61 is mode 1 with status function 6, giving Param6 =
// 8; 0x81 carries the unknown function 8, so Param6 falls back to 1 and a line says so. Byte 1 =
// 0x0E holds 2 in bits 0-1 (Param10) and 3 in bits 2-3 (Param12). Byte 40 = 0x53 gives Param8 = 3
// and Param9 = 5. Fan thresholds are scaled from 0-255 to percent, so 128 becomes 50.
const ControllerCase kCases[] = {
    {"Heating", false, {}, R, {{"Param1", 17}, {"Param19", 1}, {"Param5", 1}, {"Param6", 2}, {"Param14", 0}}, {}},
    {"UnknownModeIsHeating",
     false,
     {{0, 0x09}},
     R,
     {{"Param5", 1}, {"Param10", 0}},
     {"Stetigregler: Betriebsart = Heizen"}},
    {"HeatingTypeOtherPairWithoutLine", false, {{2, 40}, {4, 90}}, R, {{"Param14", 5}}, {}},
    {"AdditionalHeatingPreset", false, {{0, 0x04}, {3, 40}, {5, 90}}, R, {{"Param15", 5}}, {}},
    {"AdditionalHeatingUnknownPair",
     false,
     {{0, 0x04}, {3, 40}, {5, 95}},
     R,
     {{"Param15", 5}},
     {"Stetigregler: Art der Zusatzheizung = über Regelparameter"}},
    {"ChilledCeiling", false, {{0, 0x02}}, R, {{"Param16", 0}, {"Param12", 0}}, {}},
    {"CoolingBySetParameters", false, {{0, 0x02}, {5, 120}}, R, {{"Param16", 3}}, {}},
    {"ControlTypes", false, {{0, 0x03}, {1, 0x0E}}, R, {{"Param10", 2}, {"Param12", 3}}, {}},
    {"AdditionalCoolingStageOne", false, {{0, 0x05}, {1, 0x02}}, R, {{"Param13", 2}, {"Param17", 3}}, {}},
    {"StatusFunction", false, {{0, 0x61}}, R, {{"Param6", 8}}, {}},
    {"StatusFunctionSevenIsFrostAlarm", false, {{0, 0x71}}, R, {{"Param6", 1}}, {}},
    {"StatusFunctionDefaulted",
     false,
     {{0, 0x81}},
     R,
     {{"Param6", 1}},
     {"Stetigregler: Funktion des Statusobjekts = Frostalarm"}},
    {"PresenceBehaviour", false, {{1, 0x50}}, R, {{"Param7", 1}, {"Param8", 1}}, {}},
    {"PresenceBehaviourDefaulted",
     false,
     {{1, 0x20}},
     R,
     {{"Param7", 0}},
     {"Stetigregler: Verhalten bei Nacht-/Standby-Betrieb auf 0 = Zustand des Präsenztasters löschen"}},
    {"ComfortUnlimited", false, {{17, 0}}, R, {{"Param9", 1}, {"Param18", 0}}, {}},
    {"ComfortExtension", false, {{17, 30}}, R, {{"Param9", 0}, {"Param18", 30}}, {}},
    {"StageOneValues", false, {{2, 10}, {4, 77}, {6, 9}}, A, {{"Param5", 10}, {"Param9", 77}, {"Param1", 9}}, {}},
    {"ProportionalBandDefaulted",
     false,
     {{2, 9}},
     A,
     {{"Param5", 4}},
     {"Stetigregler: Proportionalbereich Heizen [K] = 4"}},
    {"TwoStageHeatingUsesStageTwoAsAdditional",
     false,
     {{0, 0x04}, {3, 40}, {5, 100}, {7, 8}},
     A,
     {{"Param6", 40}, {"Param10", 100}, {"Param2", 8}, {"Param7", 0}},
     {}},
    {"LevelTwoRights7700",
     false,
     {{0x83A2, 0x15}},
     A,
     {{"Param13", 1}, {"Param14", 0}, {"Param15", 1}, {"Param16", 0}, {"Param17", 1}},
     {}},
    // Off: the compiler still writes the rights, the comfort extension and
    // the presence behaviour, so they come back.
    {"OffKeepsModeIndependentSettings",
     false,
     {{0, 0x70}, {1, 0x50}, {17, 30}, {0x83A2, 0x5F}},
     A,
     {{"Param13", 1}, {"Param14", 1}, {"Param15", 1}, {"Param16", 1}, {"Param17", 1}, {"Param5", 0}, {"Param9", 0}},
     {}},
    {"OffRecord",
     false,
     {{0, 0x70}, {1, 0x50}, {17, 30}},
     R,
     {{"Param5", 0}, {"Param6", 1}, {"Param7", 1}, {"Param8", 1}, {"Param9", 0}, {"Param18", 30}},
     {}},
    {"OffFanAndModeSettings7704",
     true,
     {{0, 0x70}, {32, 0x80}, {33, 128}, {41, 1}, {0x83E7, 1}},
     B,
     {{"Param13", 1}, {"Param14", 1}, {"Param15", 1}, {"Param16", 1}, {"Param3", 50}, {"Param1", 0}},
     {}},
    {"LevelTwoRights7704", true, {{0x83DC, 0x02}}, A, {{"Param13", 0}, {"Param14", 1}}, {}},
    {"ModeSwitching7704",
     true,
     {{32, 0x80}, {41, 1}, {0x83E7, 1}},
     B,
     {{"Param13", 1}, {"Param14", 1}, {"Param15", 1}, {"Param16", 1}},
     {}},
    {"ResetModeDefaulted",
     true,
     {{0x83E6, 0xA0}},
     B,
     {{"Param16", 1}, {"Param13", 2}},
     {"Stetigregler: Betriebsmodus nach Reset = Standby-Betrieb"}},
    {"FanStages",
     true,
     {{32, 0x5B}, {33, 0}, {34, 128}, {35, 255}, {36, 1}, {37, 2}, {38, 12}, {40, 0x53}},
     B,
     {{"Param1", 3},
      {"Param11", 1},
      {"Param2", 1},
      {"Param10", 1},
      {"Param3", 0},
      {"Param4", 50},
      {"Param5", 100},
      {"Param6", 0},
      {"Param12", 1},
      {"Param7", 12},
      {"Param8", 3},
      {"Param9", 5}},
     {}},
    {"FanDefaults",
     true,
     {{32, 0x05}, {40, 0x74}},
     B,
     {{"Param1", 0}, {"Param8", 0}, {"Param9", 0}},
     {"Stetigregler: Lüfter-Betriebsart = keine Funktion", "Stetigregler: Stufenbegrenzung (max. Lüfterstufe) = keine",
      "Stetigregler: Verhalten bei Zwangsstellung = keine Zwangsstellung"}},
};

// RecoFixture already is a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ControllerDecoder : public RecoFixture, public ::testing::WithParamInterface<ControllerCase> {};

// Patches the valid image, runs the whole reconstruction and reads the result back from the record
// and the reported lines.
TEST_P(ControllerDecoder, BytesBecomeColumns) {
  const ControllerCase& c = GetParam();
  QorImage image = controllerImage(c.v7704);
  // Offset 17 lands 17 bytes into the controller block, whereas 0x83A2 is taken as an absolute
  // device address.
  for (auto [offset, byte] : c.bytes) image.at(offset < 0x8000 ? image.controller() + offset : offset) = byte;
  ASSERT_TRUE(run(image)) << errorText;
  TDatenStruktur* record = first(ncQorRegler, c.record);
  // Fatal, because the column checks below dereference the record.
  ASSERT_NE(record, nullptr);
  for (const auto& [column, value] : c.columns) EXPECT_EQ(record->intColumn(column), value) << column;
  EXPECT_EQ(lines(), c.lines);
}

// gtest needs unique names of letters, digits and underscores here, so a new row's name must
// follow that.
INSTANTIATE_TEST_SUITE_P(Cases, ControllerDecoder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One row: changed bytes, addressed as in ControllerCase, and the complete list of objects they
// must produce.
struct ObjectCase {
  const char* name;
  bool v7704;
  std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
  std::vector<int> objects;  // the controller's, in the order made
};

// Heating brings objects 72 and 73, cooling 74 and 75. In mode 3, offset 22 = 1 drops 74 so both
// share 72, while 2 keeps both and adds 69. Bit 7 of byte 32 replaces 66, 67, 68 and 65 by 93 and
// 94. Mode 0 yields no objects, even with fan and outside temperature bytes set.
const ObjectCase kObjectCases[] = {
    {"Heating", false, {}, {72, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73}},
    {"Cooling", false, {{0, 0x02}}, {74, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 75}},
    {"HeatingAndCoolingOnOneObject",
     false,
     {{0, 0x03}, {22, 0x01}},
     {72, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73, 75}},
    {"SwitchOverObject", false, {{0, 0x03}, {22, 0x02}}, {72, 74, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73, 75, 69}},
    {"TwoStageCooling", false, {{0, 0x05}}, {72, 74, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 69, 75}},
    {"ModeSwitchingByValueObjects", true, {{32, 0x80}}, {72, 77, 93, 94, 70, 71, 76, 78, 79, 73}},
    {"OutsideTemperature", true, {{41, 1}}, {72, 77, 95, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73}},
    {"FanBySwitchingObjectsFourStages",
     true,
     {{32, 0x11}, {40, 0x11}},
     {72, 84, 85, 86, 87, 88, 91, 90, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73}},
    {"FanByValueObject", true, {{32, 0x19}}, {72, 84, 89, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73}},
    {"NoFanFunctionNoFanObjects", true, {{32, 0x00}, {40, 0x11}}, {72, 77, 66, 67, 68, 65, 70, 71, 76, 78, 79, 73}},
    {"ModeZero", false, {{0, 0x00}}, {}},
    {"ModeZeroWithFanAndOutsideTemperature", true, {{0, 0x00}, {32, 0x19}, {41, 1}}, {}},
};

// A fixture of its own, since a parameterized suite has a single parameter type.
class ControllerObjects : public RecoFixture, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(ControllerObjects, ObjectsFollowTheMode) {
  const ObjectCase& c = GetParam();
  QorImage image = controllerImage(c.v7704);
  for (auto [offset, byte] : c.bytes) image.at(offset < 0x8000 ? image.controller() + offset : offset) = byte;
  ASSERT_TRUE(run(image, 0)) << errorText;
  std::vector<int> made;
  // Objects 80 and 81 appear in no row, so they are dropped before the exact comparison.
  for (int number : objectNumbers())
    if (number != 80 && number != 81) made.push_back(number);
  EXPECT_EQ(made, c.objects);
  TDatenStruktur* regler = first(ncQorRegler);
  // Each object must hang below the head record of the chain, not below its second or third; for
  // mode 0 the loop has nothing to check.
  for (int number : c.objects) EXPECT_EQ(object(number)->Parent, regler->Handle) << number;
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerObjects, ::testing::ValuesIn(kObjectCases),
                         [](const auto& info) { return std::string(info.param.name); });

// With mode 0 the three chained records are still made, but no ncQorReglerSollWert record.
TEST_F(RecoFixture, ModeZeroKeepsOnlyTheControllerChain) {
  QorImage image = controllerImage(true);
  image.at(image.controller()) = 0;
  ASSERT_TRUE(run(image));
  TDatenStruktur* r = first(ncQorRegler);
  EXPECT_EQ(r->Param5, 0);
  // The status nibble is 0 as in the plain heating row, yet the result is 1 here and 2 there: with
  // mode 0 the nibble does not decide.
  EXPECT_EQ(r->Param6, 1);
  // Both follow-up names carry the head record's handle, the third one too, so neither refers to
  // its direct predecessor.
  EXPECT_EQ(first(ncQorRegler, 1)->Name, "Next from Stetigregler " + IntToStr(r->Handle));
  EXPECT_EQ(first(ncQorRegler, 2)->Name, "Next from Stetigregler " + IntToStr(r->Handle) + "(QOR7704)");
  EXPECT_EQ(db().Find("Typ", ncQorReglerSollWert), nullptr);
}

TEST_F(RecoFixture, Variant7700ControllerChainHasAnEmptyThirdRecord) {
  QorImage image = controllerImage(false);
  // Offset 32 holds fan and mode switching bits on the 7704. Setting them all makes the zeros
  // expected below meaningful: they show that the 7700 decoding does not take the byte over.
  image.set(image.controller() + 32, {0xFF});
  ASSERT_TRUE(run(image));
  TDatenStruktur* b = first(ncQorRegler, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(first(ncQorRegler, 1)->Next, b->Handle);
  EXPECT_EQ(b->Name, "Next from Stetigregler " + IntToStr(first(ncQorRegler)->Handle) + "(QOR7704)");
  // A zero Next ends the chain at the third record.
  EXPECT_EQ(b->Next, 0);
  // The fan stages, the mode switching and the mode after reset are the 7704's.
  for (int p : {b->Param1, b->Param2, b->Param3, b->Param7, b->Param10, b->Param11, b->Param13, b->Param14, b->Param15,
                b->Param16})
    EXPECT_EQ(p, 0);
  EXPECT_EQ(object(95), nullptr);
}

TEST_F(RecoFixture, ActuatingObjectKindFollowsControlType) {
  QorImage image = controllerImage(false);
  // Mode 4 is two-stage heating, so both 72 and 74 exist. 0x0B holds control type 3 in bits 0-1
  // and 2 in bits 2-3; the objects' kinds in Param17 come out one higher, 4 for object 72 and 3
  // for object 74.
  image.set(image.controller(), {0x04, 0x0B});
  ASSERT_TRUE(run(image));
  EXPECT_EQ(object(72)->Param17, 4);
  EXPECT_EQ(object(72)->Param16, 4200);
  EXPECT_EQ(object(74)->Param17, 3);
  EXPECT_EQ(object(72)->Param1, -928);
  EXPECT_EQ(object(77)->Param17, 2);
}

}  // namespace
}  // namespace qorreco::test
