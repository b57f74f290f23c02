// Room temperature measurement, set points and actuating-value output are
// rebuilt from their bytes of the controller block, as the mode asks.
#include <gtest/gtest.h>

#include <map>

#include "RecoFixture.h"
#include "RecordTypes.h"

namespace qorreco::test {
namespace {

// Patches single bytes of an otherwise plausible controller block, runs the whole reconstruction
// and looks at the one record type the case names. Each case is a row of data: the test writes a
// baseline block, overlays the row's bytes, then compares the named columns and the complete list
// of reported lines. The three record types share the block, so the mode in byte 0 decides which
// of its bytes count.
struct PartCase {
  const char* name;
  int typ;
  std::uint8_t mode;  // byte 0 of the controller block (with byte 1: control types)
  std::uint8_t types;
  // Offsets from the start of the controller block, each with its new value. They are applied
  // after the baseline, so a row lists just the bytes that differ from it.
  std::vector<std::pair<std::uint32_t, std::uint8_t>> bytes;
  std::uint16_t firmware;  // 0: no FirmwareId section
  // Column name to expected value. Columns left out here are not checked.
  std::map<std::string, int> columns;
  // Expected report in full and in order. A value the decoder replaced by a default shows up here,
  // so an empty list also asserts that nothing was reported.
  std::vector<std::string> lines;
};

// Three outcomes are told apart: taken over, replaced with a line, and replaced silently. Byte 19
// is signed, so 0xF6 becomes -10. Byte 21 is split: 0xA3 gives 1, 2 and 3, while in 0x34 the 3 and
// the 4 are both replaced by 0, with two lines. Silent cases are a threshold of 1, which becomes
// 2, and a byte the mode does not use: in mode 2 the 99 in byte 9 ends as 0. The same 99 in byte
// 25 is ignored at firmware 0x200, whereas at 0x201 the limits are checked.
const PartCase kCases[] = {
    {"MeasurementThresholdOneIsTwo",
     ncQorReglerRaumTempMessung,
     1,
     0,
     {{18, 1}},
     0,
     {{"Param5", 2}, {"Param4", 1}},
     {}},
    {"MeasurementThresholdZero",
     ncQorReglerRaumTempMessung,
     1,
     0,
     {{18, 0}},
     0,
     {{"Param5", 3}},
     {"Raumtemperaturmessung: Senden bei Soll-/ Istwert-Änderung um [K] = 0,3"}},
    {"Calibration", ncQorReglerRaumTempMessung, 1, 0, {{19, 0xF6}}, 0, {{"Param6", -10}}, {}},
    {"ExternalWeighting",
     ncQorReglerRaumTempMessung,
     1,
     0,
     {{20, 101}},
     0,
     {{"Param10", 0}},
     {"Raumtemperaturmessung: Wertung externer Temperatureingang in % = 0"}},
    {"DropDetection",
     ncQorReglerRaumTempMessung,
     1,
     0,
     {{21, 0xA3}},
     0,
     {{"Param7", 1}, {"Param8", 2}, {"Param9", 3}},
     {}},
    {"DropDetectionDefaults",
     ncQorReglerRaumTempMessung,
     1,
     0,
     {{21, 0x34}},
     0,
     {{"Param8", 0}, {"Param9", 0}},
     {"Raumtemperaturmessung: Temperatursturzerkennung nach = 3 K/min",
      "Raumtemperaturmessung: Rückkehr aus Temperatursturzerkennung = 30 min"}},
    {"CoolingSetPointsOnly",
     ncQorReglerSollWert,
     2,
     0,
     {{8, 41}, {9, 99}, {14, 45}},
     0,
     {{"Param19", 2}, {"Param4", 21}, {"Param5", 0}, {"Param6", 0}, {"Param7", 0}, {"Param9", 20}, {"Param11", 45}},
     {"Raumtemperaturmessung: Komfortbetrieb [°C] = 21"}},
    {"HeatingAndCoolingWithDeadZone",
     ncQorReglerSollWert,
     3,
     0,
     {{15, 33}, {13, 6}},
     0,
     {{"Param8", 33}, {"Param7", 7}, {"Param10", 40}, {"Param13", 0}},
     {"Raumtemperaturmessung: Frostschutz [°C] = 7"}},
    {"StageDistance", ncQorReglerSollWert, 4, 0, {{16, 250}}, 0, {{"Param13", 250}, {"Param9", 0}}, {}},
    {"AutomaticSendingOff", ncQorReglerStellGroesseAusgabe, 1, 0, {{23, 0x80}}, 0, {{"Param5", 0}, {"Param6", 0}}, {}},
    {"AutomaticSendingDefaulted",
     ncQorReglerStellGroesseAusgabe,
     1,
     0,
     {{23, 0x7F}},
     0,
     {{"Param5", 1}, {"Param6", 5}},
     {"Raumtemperaturmessung: Automatisches Senden = Freigegeben",
      "Raumtemperaturmessung: Automatisches Senden der Stellgröße bei Änderung um [%] = 5"}},
    {"OutputBitsHeatingAndCooling",
     ncQorReglerStellGroesseAusgabe,
     3,
     0,
     {{22, 0xFF}},
     0,
     {{"Param8", 3},
      {"Param11", 1},
      {"Param12", 1},
      {"Param9", 1},
      {"Param15", 1},
      {"Param16", 1},
      {"Param10", 1},
      {"Param13", 0},
      {"Param14", 0}},
     {}},
    {"SwitchOverByObject", ncQorReglerStellGroesseAusgabe, 3, 0, {{22, 0x00}}, 0, {{"Param15", 0}, {"Param16", 0}}, {}},
    {"AdditionalCoolingOutput",
     ncQorReglerStellGroesseAusgabe,
     5,
     0,
     {{22, 0x10}},
     0,
     {{"Param14", 1}, {"Param11", 0}},
     {}},
    {"NoPwmStageLeavesCycleUnread",
     ncQorReglerStellGroesseAusgabe,
     1,
     0,
     {{24, 0}},
     0x300,
     {{"Param7", 0}, {"Param17", 0}, {"Param18", 0}},
     {}},
    {"PwmCycleOldFirmware",
     ncQorReglerStellGroesseAusgabe,
     1,
     1,
     {{24, 0}, {25, 99}},
     0x200,
     {{"Param7", 90}, {"Param17", 0}, {"Param18", 0}},
     {"Raumtemperaturmessung: Zykluszeit der schaltenden Stellgröße [x 10s] = 90"}},
    {"PwmLimits",
     ncQorReglerStellGroesseAusgabe,
     1,
     1,
     {{24, 30}, {25, 51}, {26, 49}},
     0x201,
     {{"Param7", 30}, {"Param17", 0}, {"Param18", 100}},
     {"Raumtemperaturmessung: PWM-Zyklus ist 0 % bis Stellgröße [0 .. 50%] = 0",
      "Raumtemperaturmessung: PWM-Zyklus ist 100 % ab Stellgröße [50 .. 100%] = 100"}},
};

class ControllerParts : public RecoFixture, public ::testing::WithParamInterface<PartCase> {};

TEST_P(ControllerParts, BytesBecomeColumns) {
  const PartCase& c = GetParam();
  QorImage image(false);
  const std::uint32_t r = image.controller();
  // Baseline values must be ones the decoder accepts. The report is compared in full, so a
  // baseline byte that had to be defaulted would add an unexpected line to the cases that decode
  // it.
  image.set(r, {c.mode, c.types, 50, 50, 150, 240, 5, 6});
  image.set(r + 8, {21, 20, 20, 40, 40, 7, 35, 10, 10});
  image.set(r + 18, {3, 0, 0, 0});
  image.set(r + 22, {0, 0, 90, 0, 100});
  for (auto [offset, byte] : c.bytes) image.at(r + offset) = byte;
  // Written only for a nonzero version, since 0 stands for leaving the section out.
  if (c.firmware) image.firmwareSection = static_cast<std::uint16_t>(c.firmware);
  ASSERT_TRUE(run(image)) << errorText;
  TDatenStruktur* record = first(c.typ);
  // Stops here when the mode produced no such record, because the checks below dereference it.
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->Parent, first(ncQorRegler)->Handle);
  EXPECT_EQ(record->Name, "Raumtemperaturmessung");
  EXPECT_EQ(record->Param1, -1);
  for (const auto& [column, value] : c.columns) EXPECT_EQ(record->intColumn(column), value) << column;
  EXPECT_EQ(lines(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControllerParts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qorreco::test
