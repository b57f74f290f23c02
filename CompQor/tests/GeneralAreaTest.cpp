// The general area: LCD voltage and programming-mode time-out from the
// profile, displays, illumination, date and time, operating LED and the
// rules of the operating levels; 8 bytes (7700) or 15 bytes (7704), the rest
// of the window 0x00.
#include "AreaFixture.h"
#include "RecordTypes.h"
#include "TAllgemeineParameter.h"

namespace qorcomp::test {
namespace {

// Builds the root and controller records of a variant, runs the general-area code over them and
// compares the written bytes or the failure it raises. A test first calls device(), then changes
// single columns or profile entries, and calls compile() last, because the records are read only
// there. Tests that loop over cases clear the shared records first, so that no root or controller
// of the previous round remains.
class GeneralAreaTest : public AreaTest {
 public:
  // The block limits are inclusive: 0x839F to 0x83FF gives 97 bytes for 7700, 0x83D9 to 0x83FF
  // gives 39 for 7704. Einlesen() has to run before Erstellen(), which writes what was read. An
  // exception from either one passes through to the caller.
  Bytes compile(std::uint8_t variant) {
    TCompiler& c = compiler(variant);
    TAsmBlock* out = variant == kV7704 ? block(0x83D9, 0x83FF) : block(0x839F, 0x83FF);
    TAllgemeineParameter allgemein(&c, out);
    allgemein.Einlesen();
    allgemein.Erstellen();
    return bytes(out);
  }
  // Root and controller of the variant; answers the root's records 1 to 3 (3 only in 7704).
  std::vector<TDatenStruktur*> device(std::uint8_t variant) {
    TDatenStruktur& r1 = root(variant);
    regler(variant);
    std::vector<TDatenStruktur*> chain{&r1, &next(r1)};
    // Index 2 exists only for 7704; a 7700 test must stay with indexes 0 and 1.
    if (variant == kV7704) chain.push_back(&next(*chain[1]));
    return chain;
  }
};

TEST_F(GeneralAreaTest, DefaultsWithoutProfileEntries) {
  device(kV7700);
  const Bytes area = compile(kV7700);
  ASSERT_EQ(area.size(), 97u);
  // Without entries the voltage is 0x1600, high byte first, and the time-out in offset 7 is 0x14,
  // or 20.
  EXPECT_EQ(Bytes(area.begin(), area.begin() + 8), (Bytes{0x16, 0x00, 0, 0, 0, 0, 0, 0x14}));
  EXPECT_EQ(Bytes(area.begin() + 8, area.end()), Bytes(89, 0x00));
}

TEST_F(GeneralAreaTest, ProfileValuesKeepTheirLowBits) {
  device(kV7700);
  profile("LcdSpannungPwm", "70000");
  profile("ExitEibProgMode", "300");
  const Bytes area = compile(kV7700);
  // 70000 is 0x11170, of which the low 16 bits 0x1170 remain. The time-out 300 is 0x12C and keeps
  // 0x2C.
  EXPECT_EQ(area[0], 0x11);
  EXPECT_EQ(area[1], 0x70);
  EXPECT_EQ(area[7], 0x2C);
}

TEST_F(GeneralAreaTest, ProfileValueThatIsNoNumberEndsTheCompile) {
  device(kV7700);
  profile("ExitEibProgMode", "20s");
  // Leading digits are not enough: "20s" is not read as 20 but raises the conversion error.
  EXPECT_THROW(compile(kV7700), EConvertError);
}

TEST_F(GeneralAreaTest, Variant7700AllSettings) {
  auto chain = device(kV7700);
  // Displays time/date (3, 2), illumination on key press for 1 min, actuation display 3 s, return after 2 min.
  setParams(*chain[0], {{10, 3}, {11, 2}, {12, 2}, {13, 3}, {15, 4}, {16, 2}});
  setParams(*chain[1], {{6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}});
  // Level-2 permissions: standby heating (any non-zero value) and comfort.
  setParams(reglerRecord(2), {{13, 5}, {17, 1}});
  profile("LcdSpannungPwm", "4660");
  const Bytes area = compile(kV7700);
  // Offsets 0 and 1 are 4660 as 0x1234. Offset 2 joins the two displays, 3 + (2 << 2) = 0x0B.
  // Offset 7 keeps its default of 20, as the profile sets no time-out here.
  EXPECT_EQ(Bytes(area.begin(), area.begin() + 8), (Bytes{0x12, 0x34, 0x0B, 0x51, 0x43, 0x27, 0x79, 0x14}));
}

TEST_F(GeneralAreaTest, Variant7704MultiDisplay) {
  auto chain = device(kV7704);
  // Display 1 is the external value (4): only its low 2 bits reach offset 2.
  setParams(*chain[0], {{10, 4}, {11, 1}});
  // Columns 3 and 4 share offset 10, low half first: 2 + (3 << 4) = 0x32. Column 5 gives 0x04 in
  // offset 11 and column 11 gives 0x0A in offset 12. Offset 13 packs columns 6, 9 and 8 below the
  // reset mode: 1 + (1 << 1) + (2 << 2) + (1 << 5) = 0x2B.
  setParams(*chain[2], {{1, 5}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {11, 10}, {6, 1}, {9, 1}, {8, 2}});
  setParams(reglerRecord(3), {{15, 1}, {16, 0}});
  const Bytes area = compile(kV7704);
  ASSERT_EQ(area.size(), 39u);
  EXPECT_EQ(Bytes(area.begin(), area.begin() + 15),
            (Bytes{0x16, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x14, 0x05, 0x14, 0x32, 0x04, 0x0A, 0x2B, 0x01}));
  EXPECT_EQ(Bytes(area.begin() + 15, area.end()), Bytes(24, 0x00));
}

TEST_F(GeneralAreaTest, ModeAfterResetIsStoredPlusOne) {
  device(kV7704);
  reglerRecord(3).Param16 = 3;
  // The stored mode sits from bit 5 upwards: (3 + 1) << 5 = 0x80. Mode 0 would give 0x20, as in
  // the test above.
  EXPECT_EQ(compile(kV7704)[13], 0x80);
}

struct SettingCase {
  int record;  // 1..3 of the root chain, or 13 for the controller's third record
  int column;
  int value;
  const char* firstLine;
  // Needed besides the text, because two different checks report "unknown enAnzeigeBedienebene1 =
  // 5".
  int line;
};

TEST_F(GeneralAreaTest, EverySettingIsChecked) {
  // One row changes one column, so no other setting can cause the failure. The value 200 is
  // reported as -56 because it is shown as a signed byte, 200 - 256.
  const SettingCase cases[] = {
      {1, 12, 7, "unknown enLcdIllumination = 7", 213},
      {1, 13, 11, "unknown enLcdTime = 11", 237},
      {2, 6, 2, "unknown enLcdBeleuchtungObjekt = 2", 251},
      {1, 16, 3, "unknown enLeuchtdauerBetaetigungsanzeige = 3", 273},
      {1, 15, -1, "unknown enWechselBedienebeneZeit = -1", 290},
      {1, 10, 5, "unknown enAnzeigeBedienebene1 = 5", 319},
      {3, 2, 5, "unknown enAnzeigeBedienebene1 = 5", 332},
      {3, 3, 5, "unknown eabAnz1stBedienebene3 = 5", 349},
      {3, 4, 5, "unknown eabAnz1stBedienebene4 = 5", 362},
      {3, 5, 200, "unknown eabAnz1stBedienebene5 = -56", 379},
      {3, 6, 2, "unknown eewFormatExternerWertBedienebene1 = 2", 398},
      {3, 9, 2, "unknown ebExtWertVorzeichen = 2", 408},
      {3, 8, 3, "unknown eweEinheitExternerWertBedienebene1 = 3", 419},
      {13, 16, 4, "unknown DbRegler->ebrBetriebsmodusNachReset = 4", 431},
      {13, 15, 2, "unknown DbRegler->ebAendernBetriebsartBedEbene2 = 2", 445},
  };
  for (const SettingCase& c : cases) {
    records.clear();
    auto chain = device(kV7704);
    TDatenStruktur& rec = c.record == 13 ? reglerRecord(3) : *chain[c.record - 1];
    setParams(rec, {{c.column, c.value}});
    const Failure f = failure([&] { compile(kV7704); });
    EXPECT_EQ(f.caption, "TAllgemeineParameter::Erstellen-Error") << c.firstLine;
    EXPECT_EQ(f.text, report(c.firstLine, "AllgemeineParameter", c.line));
  }
}

TEST_F(GeneralAreaTest, Variant7700ChecksOnlyItsOwnSettings) {
  auto chain = device(kV7700);
  // Display 1 = 5 is written with its low 2 bits; only 7704 checks it.
  chain[0]->Param10 = 5;
  // 5 is binary 101, and its low two bits leave 0x01.
  EXPECT_EQ(compile(kV7700)[2], 0x01);
}

TEST_F(GeneralAreaTest, RootChainChecks) {
  struct ChainCase {
    std::uint8_t records;
    std::uint8_t variant;
    AnsiString caption;
    AnsiString text;
  };
  const ChainCase cases[] = {
      {kV7704, kV7700, "TAllgemeineParameter::Einlesen-Error",
       report("Anzahl der gefundenen Datensätze nicht korrekt. Gefunden: 3\nErwartet: 2\nAbbruch\n",
              "AllgemeineParameter", 120)},
      {kV7700, kV7704, "TAllgemeineParameter::Einlesen-Error",
       report("Anzahl der gefundenen Datensätze nicht korrekt. Gefunden: 2\nErwartet: 3\nAbbruch\n",
              "AllgemeineParameter", 112)},
  };
  for (const ChainCase& c : cases) {
    records.clear();
    // The root chain gets the length of one variant while controller and compile use the other, so
    // the number of root records is the sole mismatch.
    root(c.records);
    regler(c.variant);
    const Failure f = failure([&] { compile(c.variant); });
    EXPECT_EQ(f.caption, c.caption);
    EXPECT_EQ(f.text, c.text);
  }

  records.clear();
  // A controller without any root: the search for the root record itself fails, before records can
  // be counted.
  regler(kV7700);
  Failure f = failure([&] { compile(kV7700); });
  EXPECT_EQ(f.caption, "TAllgemeineParameter::DsTastenEinlesen-Error");
  EXPECT_EQ(f.text, report("Suchfehler: Compiler->Src->Find<int>('Typ', ncQorSytem)", "AllgemeineParameter", 93));

  records.clear();
  // The second record now points to 55, a record that was not added. The chain is followed beyond
  // the two records 7700 needs, so the dangling link is an error of its own and not a wrong count.
  next(root(kV7700)).Next = 55;
  regler(kV7700);
  f = failure([&] { compile(kV7700); });
  EXPECT_EQ(f.caption, "TAllgemeineParameter::DsTastenEinlesen-Error");
  EXPECT_EQ(f.text, report("Suchfehler: Compiler->Src->Find<int>('Typ', Parent)", "AllgemeineParameter", 101));
}

TEST_F(GeneralAreaTest, ControllerIsReadFirst) {
  // The root chain is complete here, so the failure comes from the absent controller records and
  // carries the caption of TDbRegler.
  root(kV7700);
  const Failure f = failure([&] { compile(kV7700); });
  EXPECT_EQ(f.caption, "TDbRegler::Get()-Error");
  EXPECT_EQ(f.text, report("keine Basis-Daten!", "DbRegler", 151));
}

}  // namespace
}  // namespace qorcomp::test
