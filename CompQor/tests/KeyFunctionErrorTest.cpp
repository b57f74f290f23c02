// Every check of the key-function area: the box caption and the first line of
// the error report, and the order in which the checks of one key run.
#include "E_ErrorStr.h"
#include "KeyFunctionFixture.h"

namespace qorcomp::test {
namespace {

// Gives a key one function record with invalid columns and checks which error ends the compile.
// Many rows hold several invalid columns at once, and the expected text names the one whose check
// runs first, so the table fixes the order of the checks as well as their wording. A following row
// often corrects the reported column and so brings the next check to light. The last tests leave
// the functions aside and check the limits on key positions and on the number of key records.
struct ErrorCase {
  const char* name;
  int typ;
  Params params;
  const char* caption;
  const char* detail;
  const char* file;
};

class KeyFunctionErrorTest : public KeyFunctionTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(KeyFunctionErrorTest, EndsTheCompileWithItsText) {
  const ErrorCase& c = GetParam();
  key(5);
  // Columns that a row does not name keep the value of a new record. They must be valid for the
  // kind, or their check could hide the expected one.
  function(5, c.typ, c.params);
  // Covers reading and writing together, since some kinds reject a column in Einlesen() and others
  // not before Erstellen().
  const Failure f = failure([&] { compile(); });
  // The rows store the caption without its "-Error" ending, which is added here.
  EXPECT_EQ(f.caption, AnsiString(c.caption) + "-Error");
  // The row supplies the first line and the source name but no line number, so moving a check
  // within its source needs no change in the table. The full text is printed when the comparison
  // fails.
  EXPECT_TRUE(isReport(f.text, c.detail, c.file)) << f.text;
}

// Checks run in the order press (column 3), release (4), LED (5). SwitchPress has all three wrong
// and reports the press; SwitchRelease has a valid press and reports -1 in column 4 before the LED
// value 9.
constexpr const char* kSchalten = "TTastenFunktionSchalten::Einlesen()";
// The order is not that of the columns: 4, 5, LED in 6, then 7, 8, 9, and only then 3 and 11. That
// is why rows such as DimBrighter can carry an invalid 9 in column 3 and still report a step.
// DimRepetition shows column 3 being checked before the telegram time in column 11.
constexpr const char* kDimmen = "TTastenFunktionDimmen::Erstellen()";
// Checks follow the columns: concept (3), key function (4), LED (5), slat base (6), step base (8).
// Each blinds row but the last also spoils the next column in this order, which proves the
// sequence pair by pair.
constexpr const char* kJalousie = "TTastenFunktionJalousie::Erstellen()";
// The same pairwise scheme for columns 3, 4, 5 and 6. The LED check stands in the middle, after
// the key function and before the telegram time.
constexpr const char* kWertgeber = "TTastenFunktionWertgeber::Erstellen()";
// These rows hold a single wrong column each, so they fix the texts but not the order of the
// checks.
constexpr const char* kAnalog = "TTastenFunktionAnalogwertgeber::Erstellen()";
// 256 in column 3 has the low byte 0, which would be a valid kind. The row expects an error, so
// the check must look at the whole column before anything is cut to a byte. The wrong LED value 9
// in column 4 is reported only once the kind is valid.
constexpr const char* kLicht = "TTastenFunktionLichtszenennebenstelle::Erstellen()";
// Here the LED in column 3 is checked before the press function in column 4: with 8 and 7 both
// invalid, the LED is reported.
constexpr const char* kPraesenz = "TTastenFunktionPraesenz::Erstellen()";
// The step in column 5 is checked first, then clearing in 6, and the direction in 4 last. The
// three rows correct the columns in that sequence: 5 drops from 4 to the valid 3, then 6 is left
// out.
constexpr const char* kOffset = "TTastenFunktionSollwertOffset::Erstellen()";
// Caption shared by the kinds, because the status LED is checked in one common place. The dimming
// rows show that this check can run after others captioned Erstellen(), although its own caption
// names Einlesen().
constexpr const char* kLed = "TTastenFunktionBasis::Einlesen()";
// Expected for the modes 8 and -1, the first values on either side of the accepted range 0 to 7.
constexpr const char* kLedText = "Dieses enum 'enFktStatusLed' wird nicht unterstuetzt!";

// Values just outside a range, such as 4 after a highest valid 3, catch a limit that is off by
// one; -1 catches a check that tests only the upper end. FanPress255ShownSigned expects -1 for
// 255, as the value is shown as a signed byte. A new row needs a unique name of letters and
// digits, since the name becomes part of the test name.
INSTANTIATE_TEST_SUITE_P(
    Checks, KeyFunctionErrorTest,
    ::testing::Values(
        ErrorCase{"NoFunctionLed8", ncQorFunktionKeineFkt, {{3, 8}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{"NoFunctionLedNegative", ncQorFunktionKeineFkt, {{3, -1}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{"SwitchPress",
                  ncQorFunktionSchalten,
                  {{3, 4}, {4, 9}, {5, 9}},
                  kSchalten,
                  "Dieses enum 'TEnumFktTasteGedrueckt' wird nicht unterstuetzt!",
                  "TastenFunktionSchalten"},
        ErrorCase{"SwitchRelease",
                  ncQorFunktionSchalten,
                  {{3, 0}, {4, -1}, {5, 9}},
                  kSchalten,
                  "Dieses enum 'TEnumFktTasteLosgelassen' wird nicht unterstuetzt!",
                  "TastenFunktionSchalten"},
        ErrorCase{"SwitchLedAfterPressAndRelease",
                  ncQorFunktionSchalten,
                  {{3, 3}, {4, 3}, {5, 8}},
                  kLed,
                  kLedText,
                  "TastenFunktionBasis"},
        ErrorCase{"DimStopTelegram",
                  ncQorFunktionDimmen,
                  {{3, 9}, {4, 2}, {5, 9}, {6, 9}},
                  kDimmen,
                  "Dieses enum 'TEnumBool' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"DimKeyFunction",
                  ncQorFunktionDimmen,
                  {{3, 9}, {5, 3}, {6, 9}},
                  kDimmen,
                  "Dieses enum 'TEnumDimmenTastenFunktion' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"DimLedBeforeSteps", ncQorFunktionDimmen, {{6, 8}, {7, 7}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{"DimBrighter",
                  ncQorFunktionDimmen,
                  {{3, 9}, {7, 7}, {8, 7}},
                  kDimmen,
                  "Dieses enum 'TEnumHellerDimmen' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"DimDarkerNegative",
                  ncQorFunktionDimmen,
                  {{3, 9}, {8, -1}, {9, 1}},
                  kDimmen,
                  "Dieses enum 'TEnumDunklerDimmen' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"DimTimeBaseNotOffered",
                  ncQorFunktionDimmen,
                  {{3, 9}, {9, 1}, {11, 8}},
                  kDimmen,
                  "Dieses enum 'TEnumSchaltenDimmenBasis' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"DimRepetition",
                  ncQorFunktionDimmen,
                  {{3, 2}, {11, 8}},
                  kDimmen,
                  "Dieses enum 'TEnumTelegrammWiederholung' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"DimTelegramTime",
                  ncQorFunktionDimmen,
                  {{11, 8}},
                  kDimmen,
                  "Dieses enum 'TEnumZeitZwischenDimmtelegrammen' wird nicht unterstuetzt!",
                  "TastenFunktionDimmen"},
        ErrorCase{"BlindsConcept",
                  ncQorFunktionJalousie,
                  {{3, 4}, {4, 3}},
                  kJalousie,
                  "Dieses enum 'TEnumBedienKonzept' wird nicht unterstuetzt!",
                  "TastenFunktionJalousie"},
        ErrorCase{"BlindsKeyFunction",
                  ncQorFunktionJalousie,
                  {{4, 3}, {5, 9}},
                  kJalousie,
                  "Dieses enum 'TEnumJalousieTastenFunktion' wird nicht unterstuetzt!",
                  "TastenFunktionJalousie"},
        ErrorCase{"BlindsLed", ncQorFunktionJalousie, {{5, 9}, {6, 4}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{"BlindsSlatBase",
                  ncQorFunktionJalousie,
                  {{6, 4}, {8, 4}},
                  kJalousie,
                  "Dieses enum 'TEnumLamellenverstellzeitBasis' wird nicht unterstuetzt!",
                  "TastenFunktionJalousie"},
        ErrorCase{"BlindsStepMoveBase",
                  ncQorFunktionJalousie,
                  {{8, 4}},
                  kJalousie,
                  "Dieses enum 'TEnumStepMoveZeitBasis' wird nicht unterstuetzt!",
                  "TastenFunktionJalousie"},
        ErrorCase{"ValueAdjustment",
                  ncQorFunktionWertgeber,
                  {{3, 2}, {4, 1}},
                  kWertgeber,
                  "Dieses enum 'TEnumWerteVerstellungLang' wird nicht unterstuetzt!",
                  "TastenFunktionWertgeber"},
        ErrorCase{"ValueKeyFunction",
                  ncQorFunktionWertgeber,
                  {{4, 1}, {5, 9}},
                  kWertgeber,
                  "Dieses enum 'TEnumWertgeberTastenFunktion' wird nicht unterstuetzt!",
                  "TastenFunktionWertgeber"},
        ErrorCase{"ValueLed", ncQorFunktionWertgeber, {{5, 9}, {6, 4}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{"ValueTelegramTime",
                  ncQorFunktionWertgeber,
                  {{6, 4}},
                  kWertgeber,
                  "Dieses enum 'TEnumZeitZwTelegrammen' wird nicht unterstuetzt!",
                  "TastenFunktionWertgeber"},
        ErrorCase{"BrightnessAdjustment",
                  ncQorFunktionAnalogWertgeber,
                  {{3, -1}},
                  kAnalog,
                  "Dieses enum 'TEnumWerteVerstellungLang' wird nicht unterstuetzt!",
                  "TastenFunktionAnalogwertgeber"},
        ErrorCase{"BrightnessKeyFunction",
                  ncQorFunktionAnalogWertgeber,
                  {{4, 1}},
                  kAnalog,
                  "Dieses enum 'TEnumAnalogWertgeberTastenFunktion' wird nicht unterstuetzt!",
                  "TastenFunktionAnalogwertgeber"},
        ErrorCase{"BrightnessTelegramTime",
                  ncQorFunktionAnalogWertgeber,
                  {{6, 4}},
                  kAnalog,
                  "Dieses enum 'TEnumZeitZwTelegrammen' wird nicht unterstuetzt!",
                  "TastenFunktionAnalogwertgeber"},
        ErrorCase{"SceneRecallKindWholeColumn",
                  ncQorFunktionLichtszenennebenstelle,
                  {{3, 256}, {4, 9}},
                  kLicht,
                  "Dieses enum 'TEnumLzNebenStTastenFunktion' wird nicht unterstuetzt!",
                  "TastenFunktionLichtszenennebenstelle"},
        ErrorCase{
            "SceneLed", ncQorFunktionLichtszenennebenstelle, {{3, 1}, {4, 9}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{
            "PresenceLedFirst", ncQorFunktionPraesenzTaste, {{3, 8}, {4, 7}}, kLed, kLedText, "TastenFunktionBasis"},
        ErrorCase{"PresencePress7",
                  ncQorFunktionPraesenzTaste,
                  {{4, 7}},
                  kPraesenz,
                  "Dieses enum 'TEnumFktDruckPraesenztaste' wird nicht unterstuetzt!",
                  "TastenFunktionPraesenz"},
        ErrorCase{"ShiftStepBeforeClearing",
                  ncQorFunktionSollwertOffset,
                  {{4, 3}, {5, 4}, {6, 3}},
                  kOffset,
                  "Dieses enum 'TEnumSollwertSchrittweite' wird nicht unterstuetzt!",
                  "TastenFunktionSollwertOffset"},
        ErrorCase{"ShiftClearing",
                  ncQorFunktionSollwertOffset,
                  {{4, 3}, {5, 3}, {6, 3}},
                  kOffset,
                  "Dieses enum 'TEnumOffsetLoeschen' wird nicht unterstuetzt!",
                  "TastenFunktionSollwertOffset"},
        ErrorCase{"ShiftDirection",
                  ncQorFunktionSollwertOffset,
                  {{4, 3}},
                  kOffset,
                  "Dieses enum 'TEnumSollwertRichtung' wird nicht unterstuetzt!",
                  "TastenFunktionSollwertOffset"},
        ErrorCase{"FanPress2",
                  ncQorFunktionLuefterstufen,
                  {{3, 4}, {4, 2}},
                  "TTastenFunktionLuefterstufen::Erstellen",
                  "unknown eFktDruckLuefterstufenTaste = 2",
                  "TastenFunktionLuefterstufen"},
        ErrorCase{"FanPress255ShownSigned",
                  ncQorFunktionLuefterstufen,
                  {{3, 4}, {4, 255}},
                  "TTastenFunktionLuefterstufen::Erstellen",
                  "unknown eFktDruckLuefterstufenTaste = -1",
                  "TastenFunktionLuefterstufen"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyFunctionTest, KeyRecordChecks) {
  constexpr const char* kCaption = "TTastenFunktionen::TastenFunktionEinlesen()-Error";
  // Positions count from 1, so 0 is the first value below the range.
  key(0);
  Failure f = failure([&] { compile(); });
  EXPECT_EQ(f.caption, kCaption);
  EXPECT_TRUE(isReport(f.text, "DsTaste.TDATABASIS_DS0_PosId < 1", "TastenFunktionen")) << f.text;

  // Without clearing, the record at position 0 would still be there and could raise its own error
  // again.
  records.clear();
  // 17 is the first position above the range; 16 is accepted, as the last test shows.
  key(17);
  f = failure([&] { compile(); });
  EXPECT_EQ(f.caption, kCaption);
  EXPECT_TRUE(isReport(f.text, "DsTaste.TDATABASIS_DS0_PosId > MAX_TASTEN_FUNKTIONEN", "TastenFunktionen")) << f.text;

  // 17 key records fail even when two of them share a position.
  records.clear();
  for (int p = 1; p <= 16; ++p) key(p);
  // Handle 500 lies outside the 10 to 160 used by the sixteen keys, so only the position 3 is a
  // duplicate. No position exceeds 16 here, which means the error must come from counting the
  // records; its caption differs from that of the position checks.
  add(500, ncQorTaste, kRoot).Param1 = 3;
  f = failure([&] { compile(); });
  EXPECT_EQ(f.caption, "TTastenFunktionen::TastenFunktionenEinlesen()-Error");
  EXPECT_TRUE(isReport(f.text, "vDsTasten.size() > MAX_TASTEN_FUNKTIONEN", "TastenFunktionen")) << f.text;
}

TEST_F(KeyFunctionTest, SixteenKeysAreAccepted) {
  for (int p = 1; p <= 16; ++p) key(p);
  // Sixteen slots of 6 bytes are 96. The keys have no function records, which is no error.
  EXPECT_EQ(compile().size(), 96u);
}

}  // namespace
}  // namespace qorcomp::test
