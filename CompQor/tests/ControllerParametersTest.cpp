// The controller's stored enumerations checked and turned into device codes:
// status-object codes, the P-band and reset-time presets of the heating and
// cooling types, and the calibration correction of the profile.
#include "ControllerFixture.h"

namespace qorcomp::test {
namespace {

// Tests the reading step alone: records and profile go in, Einlesen runs, and the converted fields
// or the reported failure are compared; no area is written. Conversions are checked through tables
// of stored values and expected device codes. The failure tests also fix the order of the checks,
// since only the first invalid value is reported. Records are rebuilt for each table row where
// they change.
TEST_F(ControllerTest, OffsetCorrectionFromTheProfile) {
  // Parsing accepts a leading blank and sign and stops at the first character that is no digit;
  // text without leading digits counts as 0. The row without an entry must stay first, because a
  // profile entry set by one row remains for the next.
  const std::pair<const char*, int> cases[] = {{nullptr, 0}, {"-7", -7}, {"12abc", 12}, {"abc", 0}, {" +3", 3}};
  device(kV7700);
  for (const auto& [text, correction] : cases) {
    if (text != nullptr) profile("Regler-Offset-Korrektur", text);
    EXPECT_EQ(einlesen(kV7700).nOffsetKorrektur, correction) << (text ? text : "no entry");
  }
}

TEST_F(ControllerTest, StatusObjectCodes) {
  // Indexed by the stored value: 0 and 2 both give code 0, 1 gives 7, and 3 to 8 give the value
  // less 2.
  const std::uint8_t codes[] = {0, 7, 0, 1, 2, 3, 4, 5, 6};
  for (int stored = 0; stored <= 8; ++stored) {
    records.clear();
    device(kV7700);
    reglerRecord(1).Param6 = stored;
    EXPECT_EQ(einlesen(kV7700).bStatusObjekt, codes[stored]) << stored;
  }
}

// One expected pair serves the main and the additional stage, as both are given the same type.
struct PresetCase {
  int heizungsArt;
  int kuehlungsArt;
  std::uint8_t pBandHeizen, nachstellHeizen, pBandKuehlen, nachstellKuehlen;
};

TEST_F(ControllerTest, PresetsOfHeatingAndCoolingTypes) {
  // Own values: P-band 30.0 K (300, low byte 44) and 20 min for heating, 12 and 200 for cooling.
  const PresetCase cases[] = {{0, 0, 50, 150, 50, 240}, {1, 1, 50, 250, 40, 90}, {2, 2, 40, 100, 40, 90},
                              {3, 3, 40, 100, 12, 200}, {4, 0, 40, 90, 50, 240}, {5, 0, 44, 20, 50, 240}};
  // Heating types 2 and 3 share the preset 40 and 100, and cooling types 1 and 2 share 40 and 90.
  // Only heating type 5 and cooling type 3 take the own values, so the same cooling number 3 that
  // selects them means a preset for heating.
  for (const PresetCase& c : cases) {
    records.clear();
    device(kV7700);
    setParams(reglerRecord(1), {{14, c.heizungsArt}, {15, c.heizungsArt}, {16, c.kuehlungsArt}, {17, c.kuehlungsArt}});
    setParams(reglerRecord(2), {{5, 300}, {6, 300}, {7, 12}, {8, 12}, {9, 20}, {10, 20}, {11, 200}, {12, 200}});
    const TReglerParameter& r = einlesen(kV7700);
    EXPECT_EQ(r.bPBandHeizen, c.pBandHeizen) << c.heizungsArt;
    EXPECT_EQ(r.bNachstellzeitHeizen, c.nachstellHeizen) << c.heizungsArt;
    EXPECT_EQ(r.bPBandZusatzHeizen, c.pBandHeizen) << c.heizungsArt;
    EXPECT_EQ(r.bNachstellzeitZusatzHeizen, c.nachstellHeizen) << c.heizungsArt;
    EXPECT_EQ(r.bPBandKuehlen, c.pBandKuehlen) << c.kuehlungsArt;
    EXPECT_EQ(r.bNachstellzeitKuehlen, c.nachstellKuehlen) << c.kuehlungsArt;
    EXPECT_EQ(r.bPBandZusatzKuehlen, c.pBandKuehlen) << c.kuehlungsArt;
    EXPECT_EQ(r.bNachstellzeitZusatzKuehlen, c.nachstellKuehlen) << c.kuehlungsArt;
  }
}

// Holds the columns to spoil and the one report expected, with the source line that tells apart
// checks sharing the same text.
struct CheckCase {
  Params params;  // of the controller record
  const char* firstLine;
  int line;
};

TEST_F(ControllerTest, EveryEnumerationIsChecked) {
  // Each case also spoils a later check, which must not be the one reported.
  const CheckCase cases[] = {
      {{{5, 6}, {14, 9}}, "ungültig: TEnumBetriebsart", 87},
      {{{5, -1}}, "ungültig: TEnumBetriebsart", 87},
      {{{6, 9}, {7, 2}}, "ungültig: TEnumFktStatusObject", 101},
      {{{7, 2}, {8, 2}}, "ungültig: TEnumNachtStandbyToNull", 108},
      {{{8, 2}, {9, 2}}, "ungültig: TEnumKomfortToNull", 115},
      {{{9, 2}, {10, 4}}, "ungültig: TEnumKomfortVerlDauer", 123},
      {{{10, 4}, {11, 4}}, "ungültig: TEnumRegelArt", 132},
      {{{11, 4}, {12, 4}}, "ungültig: TEnumRegelArt", 141},
      {{{12, 4}, {13, 4}}, "ungültig: TEnumRegelArt", 150},
      {{{13, 4}, {14, 6}}, "ungültig: TEnumRegelArt", 159},
      {{{14, 6}, {15, 6}}, "ungültig: TEnumHeizungsArt", 175},
      // Mode 2 (cooling) has no heating stage; its types are checked all the same.
      {{{5, 2}, {15, 6}, {16, 4}}, "ungültig: TEnumHeizungsArt", 192},
      {{{16, 4}, {17, 4}}, "ungültig: TEnumKuehlungsArt", 207},
      {{{17, -1}}, "ungültig: TEnumKuehlungsArt", 222},
  };
  for (const CheckCase& c : cases) {
    records.clear();
    device(kV7700);
    setParams(reglerRecord(1), c.params);
    const Failure f = failure([&] { einlesen(kV7700); });
    EXPECT_EQ(f.caption, "TReglerParameter::Einlesen()-Error") << c.firstLine;
    EXPECT_EQ(f.text, report(c.firstLine, "ReglerParameter", c.line));
  }
}

TEST_F(ControllerTest, ControllerWithoutChainedRecordFailsInTheReader) {
  device(kV7700);
  // The invalid mode is a decoy: the chain is read before the enumerations are checked, so the
  // missing second record must be reported instead.
  setParams(reglerRecord(1), {{5, 6}});
  reglerRecord(1).Next = 0;
  const Failure f = failure([&] { einlesen(kV7700); });
  EXPECT_EQ(f.caption, "TDbRegler::Get()-Error");
  EXPECT_EQ(f.text, report("vDs: zu wenige Ds", "DbRegler", 166));
}

}  // namespace
}  // namespace qorcomp::test
