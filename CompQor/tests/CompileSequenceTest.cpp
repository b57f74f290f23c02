// The compile sequence: its meter positions and texts, the cancel of the
// ETS2 meter, the entry's refusal of missing arguments, the variant flag,
// and a failure that only the sequence itself can report.
#include <gtest/gtest.h>

#include <algorithm>

#include "CompilerFixture.h"
#include "Cp1252.h"
#include "Ets2Codes.h"
#include "QorCompiler.h"

namespace qorcomp::test {
namespace {

using CompileSequenceTest = CompilerTest;

// Pins the order as well as the values: 2 goes out first, then 0, and from there the positions
// only rise, up to 100. The meter is read after the compile, so both texts are the ones left
// standing at the end.
TEST_F(CompileSequenceTest, MeterShowsEveryStepAndEndsAtFertig) {
  ASSERT_TRUE(compile(0));
  const auto m = server().meters().at(0);
  EXPECT_EQ(m.positions, (std::vector<std::uint16_t>{2,  0,  6,  7,  8,  9,  10, 11, 12, 13, 14, 20,
                                                     21, 22, 23, 24, 25, 26, 27, 30, 82, 86, 89, 100}));
  EXPECT_EQ(m.text1, "Compiler");
  EXPECT_EQ(m.text2, "fertig");
  EXPECT_TRUE(errorBoxes().empty());
}

// Stops the compile once at each listed step and reads what the meter shows then: the last
// position must be that step's, and its text must already be set.
TEST_F(CompileSequenceTest, EachStepShowsItsTextBeforeItsAbortCheck) {
  struct StepCase {
    std::uint16_t position;
    const char* text;
  };
  const StepCase steps[] = {
      {2, "ETS Datenbank vorbereiten"},
      {6, "Compiler initialisieren"},
      {7, "Sperrinfo einlesen"},
      {8, "Geräteparameter einlesen"},
      {9, "Tastenparameter einlesen"},
      {10, "Objekttabelle einlesen"},
      {11, "Gruppenadresstabelle einlesen"},
      {12, "Verbindungstabelle einlesen"},
      {13, "Regler-Parameter einlesen"},
      {14, "Anwenderdaten einlesen"},
      {20, "Sperrinfo compilieren"},
      {21, "Geräteparameter compilieren"},
      {22, "Tastenparameter compilieren"},
      {23, "Objekttabelle erstellen"},
      {24, "Gruppenadresstabelle erstellen"},
      {25, "Verbindungstabelle erstellen"},
      {26, "Regler-Parameter erstellen"},
      {27, "Anwenderdaten erstellen"},
      {30, "Compilerdaten auffüllen"},
      {82, "Linker"},
      {86, "BCU Firmware einlesen"},
      {89, "Ergebnis speichern"},
      {100, "fertig"},
  };
  // A cancel at the nth position sent is seen by the check of that step; step 2
  // sends the position 0 after its check.
  std::uint32_t nth = 1;
  // Every step starts a fresh device and meter, so the count of sent positions begins again at 1.
  // Position 2 is the 1st sent, 6 the 3rd, 7 the 4th and 100 the 24th.
  for (const StepCase& s : steps) {
    startDevice(setup);
    ets2sim::Fault abort{ets2sim::FaultKind::UserAbort, 0, FKT_CoMeterSetPosition};
    abort.nth = nth;
    nth += s.position == 2 ? 2 : 1;
    inject(abort);
    EXPECT_FALSE(compile(0)) << s.position;
    const auto m = server().meters().at(0);
    EXPECT_EQ(m.positions.back(), s.position);
    // The table is written in UTF-8 while the meter holds Windows-1252, so texts with umlauts
    // match only after the conversion.
    EXPECT_EQ(m.text2, platform::utf8ToCp1252(s.text)) << s.position;
  }
}

// Requests that the fixture sent while starting the device are skipped by counting from the
// earlier size; exactly one FKT_GetEtsInfo may follow.
TEST_F(CompileSequenceTest, EtsInformationIsAskedOnceAndTheProfileReadWithoutETS2) {
  const auto before = standIn->requestCodes().size();
  ASSERT_TRUE(compile(0));
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end(), FKT_GetEtsInfo), 1);
}

// The meter is already cancelled when the entry is called, so the compile has to stop before it
// touches the stream, and the old text survives.
TEST_F(CompileSequenceTest, CancelBeforeTheCallKeepsTheStreamAndShowsNoBox) {
  stream.assign("altes Image");
  server().cancelMeter(server().meters().at(0).handle);
  EXPECT_FALSE(compile(0));
  EXPECT_EQ(stream.str(), "altes Image");
  EXPECT_TRUE(errorBoxes().empty());
}

// A cancel is not an error: the compile answers false but shows no box. The image is in the stream
// before position 100 goes out, so a cancel there still leaves the closing UserFirmware tag
// behind.
TEST_F(CompileSequenceTest, CancelAtAStepEndsTheCompileWithoutABox) {
  struct Case {
    std::uint32_t nthPosition;
    bool imageComplete;
  };
  // The 5th position sent is 7 (after 2, 0, 6), the 24th is 100: the image is then complete.
  for (const Case c : {Case{5, false}, Case{24, true}}) {
    startDevice(setup);
    ets2sim::Fault abort{ets2sim::FaultKind::UserAbort, 0, FKT_CoMeterSetPosition};
    abort.nth = c.nthPosition;
    inject(abort);
    EXPECT_FALSE(compile(0)) << c.nthPosition;
    EXPECT_EQ(stream.str().find("</UserFirmware>\r\n") != std::string::npos, c.imageComplete) << c.nthPosition;
    EXPECT_TRUE(errorBoxes().empty()) << c.nthPosition;
  }
}

// Each case leaves out one argument, and the report must name that one. The loop does not restart
// the device, so boxes pile up and every case compares with the count taken just before its call.
TEST_F(CompileSequenceTest, EntryRefusesMissingArgumentsWithAReport) {
  struct Case {
    const char* missing;
    bool cdi, recordSet, deviceParam, out, map;
  };
  const Case cases[] = {{"!Ets2Cdi", false, true, true, true, true},
                        {"!DatenManager", true, false, true, true, true},
                        {"!EtsDeviceParam", true, true, false, true, true},
                        {"!NewData", true, true, true, false, true},
                        {"!pmAssociationsTable", true, true, true, true, false}};
  stream.assign("bleibt");
  for (const Case& c : cases) {
    const auto boxes = errorBoxes().size();
    EXPECT_EQ(_QorCompiler(c.cdi ? link.get() : nullptr, 0, kDeviceId, kPhysAdr, c.recordSet ? &records : nullptr,
                           c.deviceParam ? params.get() : nullptr, c.out ? &stream : nullptr,
                           c.map ? &associations : nullptr, 0),
              0)
        << c.missing;
    ASSERT_EQ(errorBoxes().size(), boxes + 1) << c.missing;
    EXPECT_NE(errorBoxes().back().text.find(c.missing), std::string::npos) << errorBoxes().back().text;
    EXPECT_EQ(errorBoxes().back().caption, "_QorCompiler-Error");
  }
  // The refusals come before the stream is cleared, even in the cases that do pass it.
  EXPECT_EQ(stream.str(), "bleibt");
}

// Compares whole images: 2 and 255 must give the same text as 1, and 0 a different one, so the
// flag is tested for nonzero and not for a particular number.
TEST_F(CompileSequenceTest, EveryVariantButZeroIs7704) {
  ASSERT_TRUE(compile(1));
  const std::string v7704 = stream.str();
  for (std::uint8_t variant : {2, 255}) {
    ASSERT_TRUE(compile(variant));
    EXPECT_EQ(stream.str(), v7704) << int(variant);
  }
  ASSERT_TRUE(compile(0));
  EXPECT_NE(stream.str(), v7704);
}

// The records include a device root, so the fixture's compile() passes this very set and not a
// completed copy; only then do the count and the child list say something about the caller's
// records. Equal streams show that the second image replaces the first and is not appended.
TEST_F(CompileSequenceTest, ALaterCompileReplacesTheStreamAndLeavesTheCallersRecords) {
  addKeyAndController(records, false);
  addObjectRecord(records, 1, 2, true, true, true, true, true);
  const int count = records.Count();
  ASSERT_TRUE(compile(0));
  const std::string first = stream.str();
  ASSERT_TRUE(compile(0));
  EXPECT_EQ(stream.str(), first);
  EXPECT_EQ(records.Count(), count);
  EXPECT_TRUE(records.GetChildren().empty());
}

TEST_F(CompileSequenceTest, FailureOfTheEtsInformationIsReportedOnce) {
  inject({ets2sim::FaultKind::WrongReplySize, 4, FKT_GetEtsInfo});
  EXPECT_FALSE(compile(0));
  ASSERT_EQ(errorBoxes().size(), 1u);
  EXPECT_EQ(errorBoxes()[0].caption, "TCompiler::Compile()-Error");
  // rfind with position 0 tests only the start of the text, which leaves the lines after the first
  // one open.
  EXPECT_EQ(errorBoxes()[0].text.rfind("Ets2Cdi->GetEtsInfo()\n", 0), 0u) << errorBoxes()[0].text;
  EXPECT_TRUE(stream.str().empty());
}

}  // namespace
}  // namespace qorcomp::test
