// The controller area: 32 bytes (7700) or 42 bytes (7704); each control loop
// gets the stage its operating mode gives it; percentages are scaled to 255
// with integer rounding.
#include "ControllerFixture.h"

namespace qorcomp::test {
namespace {

// Compiles a controller built from in-memory records and compares the resulting bytes, or the
// reported failure, with fixed expectations. A test builds the records with device(), changes
// numbered columns through setParams and may add a profile entry; compile() then reads everything
// with Einlesen and writes the area with Erstellen. The records belong to the fixture, so
// table-driven tests clear them before building the next case. The variant given to device()
// decides the record chain, the one given to compile() the layout, and the two may differ on
// purpose.
class ControllerBlockTest : public ControllerTest {
 public:
  // Heating and cooling with every setting of the first 32 bytes in use.
  void fullDevice(std::uint8_t variant) {
    device(variant);
    // Type 0 in Param14 and Param16 selects presets, so offsets 2 to 5 become 50, 50, 150 and 240
    // (0x32, 0x32, 0x96, 0xF0).
    setParams(reglerRecord(1), {{5, 3},
                                {6, 4},
                                {7, 1},
                                {8, 1},
                                {9, 0},
                                {10, 1},
                                {11, 0},
                                {12, 3},
                                {13, 2},
                                {14, 0},
                                {15, 2},
                                {16, 0},
                                {17, 1},
                                {18, 120}});
    // Only two of these four hysteresis values come out: mode 3 gives channel A the heating stage
    // and channel B the cooling stage, so offsets 6 and 7 hold 5 and 7.
    setParams(reglerRecord(2), {{1, 5}, {2, 6}, {3, 7}, {4, 8}});
    // The 99 in Param12 must not show up in the area; the last set-point byte, offset 16, comes
    // from Param13 (10, 0x0A).
    setParams(record(kSollWert),
              {{4, 21}, {5, 20}, {6, 40}, {7, 7}, {8, 20}, {9, 15}, {10, 30}, {11, 35}, {12, 99}, {13, 10}});
    setParams(record(kMessung), {{4, 1}, {5, 5}, {6, -20}, {7, 1}, {8, 1}, {9, 2}, {10, 50}});
    setParams(record(kAusgabe), {{5, 1},
                                 {6, 100},
                                 {7, 18},
                                 {8, 2},
                                 {9, 1},
                                 {10, 1},
                                 {11, 1},
                                 {12, 0},
                                 {13, 0},
                                 {14, 0},
                                 {15, 1},
                                 {16, 0},
                                 {17, 10},
                                 {18, 90}});
    // The correction is added to the calibration value in Param6 of the measurement record: -20 +
    // 5 = -15, the 0xF1 at offset 19.
    profile("Regler-Offset-Korrektur", "5");
  }
};

// Expected by both variants, since the 7704 area begins with the same 32 bytes for the same
// settings.
const Bytes kFirst32 = {0x23, 0x5D, 0x32, 0x32, 0x96, 0xF0, 0x05, 0x07, 0x15, 0x14, 0x0F, 0x28, 0x1E, 0x07, 0x23, 0x14,
                        0x0A, 0x78, 0x05, 0xF1, 0x32, 0x92, 0x9D, 0x64, 0x12, 0x0A, 0x5A, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST_F(ControllerBlockTest, Variant7700) {
  fullDevice(kV7700);
  // The 7700 never reads the third record, whatever it holds.
  add(kRegler + 2, recordtype::kNextRecord, kRegler).Param1 = 9;
  // Links the added record into the chain, which otherwise ends after two; only then does the
  // unchanged result show that the 7700 ignores it.
  reglerRecord(2).Next = kRegler + 2;
  EXPECT_EQ(compile(kV7700), kFirst32);
}

TEST_F(ControllerBlockTest, Variant7704AddsTheFanBlock) {
  fullDevice(kV7704);
  setParams(reglerRecord(3), {{1, 3},
                              {2, 1},
                              {3, 20},
                              {4, 10},
                              {5, 70},
                              {6, 100},
                              {7, 35},
                              {8, 2},
                              {9, 5},
                              {10, 1},
                              {11, 1},
                              {12, 30},
                              {13, 2},
                              {14, 1}});
  Bytes expected = kFirst32;
  // Offsets 33 to 36 are the percentages 20, 10, 70 and 100 scaled to 51, 25, 178 and 255. Offset
  // 37 is Param12, 30 scaled to 76 (0x4C), while the 35 of Param7 goes out unscaled as 0x23.
  for (std::uint8_t b : {0x5B, 0x33, 0x19, 0xB2, 0xFF, 0x4C, 0x23, 0x00, 0x52, 0x01}) expected.push_back(b);
  EXPECT_EQ(compile(kV7704), expected);
}

TEST_F(ControllerBlockTest, Variant7704WithTwoChainRecordsHasZeroFanBlock) {
  // A 7700 chain has no third record, yet the area is compiled as 7704: it must keep its full
  // length with zeros in the last ten bytes, and not fail.
  device(kV7700);
  const Bytes area = compile(kV7704);
  ASSERT_EQ(area.size(), 42u);
  EXPECT_EQ(Bytes(area.begin() + 32, area.end()), Bytes(10, 0x00));
}

// Offset 1 packs the control types of both channels, A in bits 0 and 1, B in bits 2 and 3. Then
// follow P-band, reset time and hysteresis, each for A and then B.
struct ChannelCase {
  int mode;
  Bytes offsets1to7;
  std::uint8_t inversionBits;  // offset 22, bits 4 (channel A) and 5 (channel B)
};

TEST_F(ControllerBlockTest, StagesOfTheTwoChannelsByMode) {
  // Stage values told apart: control types H 1, ZH 2, K 3, ZK 3; own P-bands 21..24,
  // own reset times 31..34, hysteresis 11..14; every output inverted.
  const ChannelCase cases[] = {
      {0, {0x00, 0, 0, 0, 0, 0, 0}, 0x00},       {1, {0x01, 21, 22, 31, 32, 11, 0}, 0x10},
      {2, {0x0C, 0, 23, 0, 33, 0, 13}, 0x20},    {3, {0x0D, 21, 23, 31, 33, 11, 13}, 0x30},
      {4, {0x09, 21, 22, 31, 32, 11, 12}, 0x30}, {5, {0x0F, 24, 23, 34, 33, 14, 13}, 0x30},
  };
  // Mode 4 puts heating on A and additional heating on B: types 1 and 2 give 0x09. Mode 5 puts
  // additional cooling on A (24, 34, 14) and cooling on B (23, 33, 13). In mode 1, channel B still
  // gets P-band 22 and reset time 32, but no type, hysteresis or inversion.
  for (const ChannelCase& c : cases) {
    records.clear();
    device(kV7700);
    // Heating type 5 and cooling type 3 select the own values of the second record; with presets,
    // several stages would share the same numbers and a swapped stage could go unnoticed.
    setParams(reglerRecord(1), {{5, c.mode}, {10, 1}, {11, 2}, {12, 3}, {13, 3}, {14, 5}, {15, 5}, {16, 3}, {17, 3}});
    setParams(reglerRecord(2), {{1, 11},
                                {2, 12},
                                {3, 13},
                                {4, 14},
                                {5, 21},
                                {6, 22},
                                {7, 23},
                                {8, 24},
                                {9, 31},
                                {10, 32},
                                {11, 33},
                                {12, 34}});
    setParams(record(kAusgabe), {{11, 1}, {12, 1}, {13, 1}, {14, 1}});
    const Bytes area = compile(kV7700);
    EXPECT_EQ(Bytes(area.begin() + 1, area.begin() + 8), c.offsets1to7) << "mode " << c.mode;
    // The mask leaves out the other bits of this byte, which do not depend on the channel
    // assignment tested here.
    EXPECT_EQ(area[22] & 0x30, c.inversionBits) << "mode " << c.mode;
  }
}

TEST_F(ControllerBlockTest, SwitchedOffValuesAndLimits) {
  device(kV7700);
  // Unlimited comfort extension, no sending on change, automatic sending off.
  setParams(reglerRecord(1), {{9, 1}, {18, 120}});
  // Param4 here and Param5 of the output record are 0 while their values stay at 5 and 100, so
  // 0xFF and 0x00 must come from the switches and not from the values.
  setParams(record(kMessung), {{4, 0}, {5, 5}, {6, 195}});
  setParams(record(kAusgabe), {{5, 0}, {6, 100}});
  profile("Regler-Offset-Korrektur", "5");
  Bytes area = compile(kV7700);
  EXPECT_EQ(area[17], 0x00);
  EXPECT_EQ(area[18], 0xFF);
  EXPECT_EQ(area[19], 0x7F);  // 200 is limited to 127
  EXPECT_EQ(area[23], 0x00);

  // The profile entry is still in force for the second compile, so the sum is -305 + 5.
  record(kMessung).Param6 = -305;
  setParams(record(kAusgabe), {{5, 1}, {6, 150}});
  area = compile(kV7700);
  EXPECT_EQ(area[19], 0x80);  // -300 is limited to -128
  EXPECT_EQ(area[23], 0x16);  // 150 keeps its low 7 bits
}

TEST_F(ControllerBlockTest, PercentagesScaleWithIntegerRounding) {
  // The fraction is dropped: 50 * 255 / 100 gives 127. The percentage is cut to a byte before
  // scaling, so 256 counts as 0, and the result is cut again: 255 * 255 / 100 is 650, whose low
  // byte is 138.
  const std::pair<int, std::uint8_t> cases[] = {{0, 0},    {10, 25},  {20, 51},   {30, 76}, {50, 127},
                                                {70, 178}, {90, 229}, {100, 255}, {256, 0}, {255, 138}};
  for (const auto& [percent, scaled] : cases) {
    records.clear();
    device(kV7704);
    reglerRecord(3).Param3 = percent;
    EXPECT_EQ(compile(kV7704)[33], scaled) << percent;
  }
}

// The spoiling step runs after the device is built, because it changes records that must already
// exist.
struct BlockCheckCase {
  std::function<void(ControllerTest&)> spoil;
  std::uint8_t variant;
  const char* caption;
  const char* firstLine;
  int line;
};

TEST_F(ControllerBlockTest, EveryEnumerationIsChecked) {
  // Id 3 means the third record of the controller chain, any other id a record handle. The
  // parameters are captured by value because the returned function outlives this call.
  auto spoil = [](int id, Params params) {
    return [id, params](ControllerTest& t) { setParams(id == 3 ? t.reglerRecord(3) : t.record(id), params); };
  };
  constexpr const char* kErstellen = "TReglerParameter::Erstellen()";
  // Failures in the fan block carry a caption without the parentheses, unlike those of the first
  // 32 bytes.
  constexpr const char* kFan = "TReglerParameter::Erstellen";
  const BlockCheckCase cases[] = {
      {spoil(kMessung, {{9, 4}, {8, 3}}), kV7700, kErstellen, "ungültig: TEnumReturnTempSturz", 418},
      {spoil(kMessung, {{8, 3}}), kV7700, kErstellen, "ungültig: TEnumTempSturz", 427},
      {spoil(kAusgabe, {{15, 2}, {16, 2}}), kV7700, kErstellen, "ungültig: TEnumSendeArt", 441},
      {spoil(kAusgabe, {{16, 2}, {9, 2}}), kV7700, kErstellen, "ungültig: TEnumUmschalten", 449},
      {spoil(kAusgabe, {{9, 2}, {8, 4}}), kV7700, kErstellen, "ungültig: TEnumTelegrammbegrenzung", 457},
      {spoil(kAusgabe, {{8, 4}}), kV7700, kErstellen, "ungültig: TEnumZykluszeitAutomatisch", 493},
      {spoil(3, {{1, 4}, {11, 3}}), kV7704, kFan, "unknown ebaBetriebsartLuefterstufen = 4", 546},
      {spoil(3, {{11, 3}, {2, 2}}), kV7704, kFan, "unknown ebmLuefterBetriebsModus = 3", 560},
      {spoil(3, {{2, 2}, {10, 2}}), kV7704, kFan, "unknown ealAnzahlLuefterstufen = 2", 571},
      {spoil(3, {{10, 2}, {13, 3}}), kV7704, kFan, "unknown ebObjektwertAutomatikbetrieb = 2", 582},
      {spoil(3, {{13, -3}, {8, 4}}), kV7704, kFan, "unknown ebmReglerBetriebsModus = -3", 596},
      {spoil(3, {{8, 4}, {9, 6}}), kV7704, kFan, "unknown esbStufenbegrenzung = 4", 646},
      {spoil(3, {{9, 6}, {14, 2}}), kV7704, kFan, "unknown evzVerhaltenZwangsstellung = 6", 661},
      {spoil(3, {{14, 2}}), kV7704, kFan, "unknown ebAussenTemperaturErfassung = 2", 675},
  };
  // Except for the last row of each group, a row also spoils a check that comes later, so the
  // expected text pins the order of the checks. In the first row Param9 and Param8 are both
  // invalid, and only Param9 may be reported.
  for (const BlockCheckCase& c : cases) {
    records.clear();
    device(c.variant);
    c.spoil(*this);
    const Failure f = failure([&] { compile(c.variant); });
    EXPECT_EQ(f.caption, AnsiString(c.caption) + "-Error") << c.firstLine;
    EXPECT_EQ(f.text, report(c.firstLine, "ReglerParameter", c.line));
  }
}

TEST_F(ControllerBlockTest, ModeIsCheckedAgainForEachByteThatDependsOnIt) {
  device(kV7700);
  TReglerParameter& r = einlesen(kV7700);
  // Einlesen would already reject mode 6, so it is put into the stored values after reading has
  // succeeded; Erstellen has to find it on its own.
  r.DbRegler->ebaBetriebsart = 6;
  const Failure f = failure([&] { r.Erstellen(); });
  EXPECT_EQ(f.caption, "TReglerParameter::Erstellen()-Error");
  EXPECT_EQ(f.text, report("ungültig: TEnumBetriebsart", "ReglerParameter", 259));
}

TEST_F(ControllerBlockTest, WritingAfterAFailedReadingStepIsRefused) {
  device(kV7700);
  reglerRecord(1).Next = 0;
  TCompiler& c = compiler(kV7700);
  TAsmBlock* out = block(0x8378, 0x839E);
  // A local object instead of the fixture's einlesen(), so that Erstellen can still be called on
  // it after reading has failed.
  TReglerParameter regler(&c, out);
  failure([&] { regler.Einlesen(); });
  const Failure f = failure([&] { regler.Erstellen(); });
  EXPECT_EQ(f.caption, "TReglerParameter::Erstellen()-Error");
  EXPECT_TRUE(isReport(f.text, "DbRegler == NULL", "ReglerParameter")) << f.text;
  // The refusal must come before the first byte is written.
  EXPECT_EQ(out->dwSize(), 0u);
}

}  // namespace
}  // namespace qorcomp::test
