// The controller's stored values for one compile: its record chain and the
// first record of each part, read into plain fields.
#include "AreaFixture.h"
#include "RecordTypes.h"
#include "TDbRegler.h"

namespace qorcomp::test {
namespace {

// Tests how TDbRegler gathers stored values before anything is checked or converted for the
// device. Constructing it reads the controller's record chain and then the first record of each
// part, so read() either returns filled fields or fails. The tests cover the mapping from columns
// to fields, the choice among several records, the ways a chain may end, and the failures for
// missing or looping records.
class ControllerRecordsTest : public AreaTest {
 public:
  std::unique_ptr<TDbRegler> read(std::uint8_t variant) { return std::make_unique<TDbRegler>(&compiler(variant)); }
};

TEST_F(ControllerRecordsTest, ColumnsOfTheChainAndTheParts) {
  TDatenStruktur& r1 = regler(kV7704);
  setParams(r1, {{5, 3}, {6, 8}, {9, 1}, {14, 300}, {18, 120}});
  // Param13 is 5 and Param17 is 0 to show that flags test for non-zero and do not compare with 1.
  setParams(reglerRecord(2), {{1, 5}, {8, 250}, {12, 90}, {13, 5}, {17, 0}});
  setParams(reglerRecord(3), {{2, 1}, {6, 90}, {16, 2}});
  setParams(add(200, ncQorReglerSollWert, kRegler), {{4, 21}, {12, 99}, {13, 15}});
  setParams(add(201, ncQorReglerRaumTempMessung, kRegler), {{4, 1}, {6, -20}, {10, 50}});
  setParams(add(202, ncQorReglerStellGroesseAusgabe, kRegler), {{5, 0}, {14, 1}, {18, 100}});
  const auto r = read(kV7704);
  EXPECT_EQ(r->ebaBetriebsart, 3);
  EXPECT_EQ(r->efsFktStatusObjekt, 8);
  EXPECT_EQ(r->ekvKomfortVerlDauer, 1);
  EXPECT_EQ(r->ehaHeizungsArt, 44);  // 300: the low byte
  EXPECT_EQ(r->nKomfortVerlDauer, 120);
  EXPECT_EQ(r->nHystereseHeizen, 5);
  EXPECT_EQ(r->nPBandZusatzKuehlen, 250);
  EXPECT_EQ(r->nNachstellzeitZusatzKuehlen, 90);
  EXPECT_TRUE(r->bAendernStandbyHeizen);  // any value but 0
  EXPECT_FALSE(r->bAendernKomfort);
  EXPECT_EQ(r->ealAnzahlLuefterstufen, 1);
  EXPECT_EQ(r->nSchwellwert34, 90);
  EXPECT_EQ(r->ebrBetriebsmodusNachReset, 2);
  EXPECT_EQ(r->nKomfortTemperatur, 21);
  EXPECT_EQ(r->nStufenabstand, 15);  // Param13, not Param12
  EXPECT_TRUE(r->bSendenBeiAenderung);
  EXPECT_EQ(r->nAbgleichwert, -20);
  EXPECT_EQ(r->nWertungExtern, 50);
  EXPECT_FALSE(r->bAutomatischSenden);
  EXPECT_EQ(r->ebAusgabeZusatzKuehlenInvertiert, 1);
  EXPECT_EQ(r->nPwm100Prozent, 100);
}

TEST_F(ControllerRecordsTest, FirstRecordOfEachTypeCounts) {
  regler(kV7700).Param5 = 2;
  // A second controller with a chained record of its own, so it is complete enough to be read; its
  // mode 4 must still not replace the 2 of the first.
  add(300, ncQorRegler, kRoot, 301).Param5 = 4;
  add(301, recordtype::kNextRecord, 300);
  add(200, ncQorReglerSollWert, kRegler).Param4 = 21;
  add(210, ncQorReglerSollWert, kRegler).Param4 = 18;
  const auto r = read(kV7700);
  EXPECT_EQ(r->ebaBetriebsart, 2);
  EXPECT_EQ(r->nKomfortTemperatur, 21);
  // The second set-point record is not even collected, so its 18 cannot reach a field later.
  EXPECT_EQ(r->vDsSollWert.size(), 1u);
}

TEST_F(ControllerRecordsTest, ThirdRecordOnlyIn7704) {
  regler(kV7704);
  reglerRecord(3).Param16 = 3;
  auto r = read(kV7700);
  // The chain is followed to its end for the 7700 too; what differs is that the fields of the
  // third record stay 0.
  EXPECT_EQ(r->vDsRegler.size(), 3u);
  EXPECT_EQ(r->ebrBetriebsmodusNachReset, 0);
  r = read(kV7704);
  EXPECT_EQ(r->ebrBetriebsmodusNachReset, 3);
}

TEST_F(ControllerRecordsTest, MissingPartsAndMissingThirdRecordLeaveZeros) {
  regler(kV7700);
  // A record under handle 0 must not be taken for the third one: Next = 0 ends the chain.
  add(0, recordtype::kNextRecord, kRegler).Param16 = 2;
  // Reading a two-record chain as 7704 is no failure, although that variant uses a third record.
  const auto r = read(kV7704);
  EXPECT_EQ(r->vDsRegler.size(), 2u);
  EXPECT_EQ(r->ebrBetriebsmodusNachReset, 0);
  EXPECT_EQ(r->nKomfortTemperatur, 0);
  EXPECT_EQ(r->nWertungExtern, 0);
  EXPECT_EQ(r->nPwm100Prozent, 0);
}

TEST_F(ControllerRecordsTest, NextThatNamesNoRecordEndsTheChain) {
  regler(kV7700);
  // Handle 4242 does not exist. After the second record this counts as a normal end of the chain,
  // like Next = 0.
  reglerRecord(2).Next = 4242;
  EXPECT_EQ(read(kV7704)->vDsRegler.size(), 2u);
}

TEST_F(ControllerRecordsTest, Checks) {
  Failure f = failure([&] { read(kV7700); });
  EXPECT_EQ(f.caption, "TDbRegler::Get()-Error");
  EXPECT_EQ(f.text, report("keine Basis-Daten!", "DbRegler", 151));

  // One record is too few: the second is required in either variant, while only the third may be
  // absent.
  regler(kV7700).Next = 0;
  f = failure([&] { read(kV7700); });
  EXPECT_EQ(f.caption, "TDbRegler::Get()-Error");
  EXPECT_EQ(f.text, report("vDs: zu wenige Ds", "DbRegler", 166));
}

TEST_F(ControllerRecordsTest, ChainThatComesBackEndsTheCompile) {
  regler(kV7704);
  // Closes the chain from the third record back to the first. Following Next without a loop check
  // would never finish, so this must end in a report, unlike a handle that names no record.
  reglerRecord(3).Next = kRegler;
  const Failure f = failure([&] { read(kV7704); });
  EXPECT_EQ(f.caption, "TDbRegler::Get()-Error");
  EXPECT_NE(f.text.find("Record chain loops"), AnsiString::npos) << f.text;
}

}  // namespace
}  // namespace qorcomp::test
