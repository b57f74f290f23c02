// What the job decides before it writes: the identity of the device, the
// ETS road, the settings it reads and writes back, the result texts.
#include <gtest/gtest.h>

#include "DemoProject.h"
#include "DownloadFixture.h"
#include "Ets2Codes.h"
#include "TEibResult.h"

namespace qorload::test {
namespace {

std::size_t writes(const std::vector<std::uint16_t>& codes, std::size_t from) {
  std::size_t n = 0;
  for (std::size_t i = from; i < codes.size(); ++i)
    if (codes[i] == FKT_EibExecuteProcedure || codes[i] == FKT_EibWriteMemBlock || codes[i] == FKT_EibResetEibBcu) ++n;
  return n;
}

TEST_F(DownloadTest, IdentityMismatchStopsBeforeAnyWrite) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; one with a
    // capture would not convert.
    void (*change)(ets2sim::QorIdentity&);
    const char* text;
  };
  // Each row changes one field and leaves the others matching, so the box can come from that check
  // alone. The texts differ in base: mask version 0x0013 is shown as decimal 19, type data 0x1422
  // as the hex digits 1422.
  const Case cases[] = {
      {"mask version", [](ets2sim::QorIdentity& i) { i.maskVersion = 0x0013; },
       "BCU ROM Masken-Version ist nicht korrekt!\nETS=18   BCU=19"},
      {"manufacturer", [](ets2sim::QorIdentity& i) { i.moduleNumber = 245; },
       "Hersteller-Code ist nicht korrekt!\nETS=244   BCU=245"},
      {"type data", [](ets2sim::QorIdentity& i) { i.typeDataNumber = 0x1422; },
       "falsches Zielsystem!\nETS=1421   QOR=1422"},
      {"software id", [](ets2sim::QorIdentity& i) { i.softwareId = 2; },
       "Software-ID ist nicht korrekt!\nETS=1   BCU=2"},
      {"hardware id", [](ets2sim::QorIdentity& i) { i.hardwareId = 3; },
       "Hardware-ID ist nicht korrekt!\nETS=1   BCU=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto project = ets2sim::demoProject();
    c.change(project.busDevices[0].identity);
    start(project);
    // Parameters and meter are made anew from link after each start(), so that no row runs with
    // those of the row before.
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
    const std::size_t from = standIn->requestCodes().size(), shown = prompt.count();
    EXPECT_FALSE(download("", x19(sampleImage())));
    EXPECT_EQ(writes(standIn->requestCodes(), from), 0u);
    // The assertion ends the test here, since the next lines read the last box and would otherwise
    // judge an older one or none.
    ASSERT_EQ(prompt.count(), shown + 1);
    EXPECT_EQ(boxes().back().text, c.text);
    EXPECT_EQ(boxes().back().caption, "Download");
  }
}

TEST_F(DownloadTest, NewerFirmwareInTheDeviceIsOverwrittenOnlyOnYes) {
  auto project = ets2sim::demoProject();
  project.busDevices[0].identity.firmwareVersion = 262;
  for (auto answer : {platform::Answer::No, platform::Answer::Yes}) {
    start(project);
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
    // The answer is queued first because the question comes up inside the download call.
    prompt.push(answer);
    const std::size_t from = standIn->requestCodes().size();
    const bool ok = download("", x19(sampleImage()));
    // After No the abort notice follows the question, which is then second from the end (size -
    // 2); after Yes the question is the last box (size - 1).
    EXPECT_EQ(boxes()[boxes().size() - (answer == platform::Answer::No ? 2 : 1)].buttons, platform::Buttons::YesNo);
    if (answer == platform::Answer::No) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(writes(standIn->requestCodes(), from), 0u);
      EXPECT_EQ(boxes().back().text, "Bitte verwenden Sie eine aktuelle Version.\n\nDer Download wird abgebrochen.");
    } else {
      // The firmware file of version 261 is written ("Fast" against no file of 262: "Normal").
      EXPECT_TRUE(ok);
      EXPECT_EQ(differences(sampleImage()), "");
      // The first byte of the firmware area, page 8: (0x8400 - 0x8000) / 0x80 = 8.
      EXPECT_EQ(device().user(0x8400), 0x00);
    }
  }
}

TEST_F(DownloadTest, EtsRoadAndRefusedFlag) {
  // ETS2 downloads from its database: one request, whatever the image.
  server().setDbDownload({0, {}, {}});
  std::size_t from = standIn->requestCodes().size();
  // Bit 0 of the flags selects the ETS road, so the image can stay empty.
  EXPECT_TRUE(download("", "", 0x0001));
  auto codes = standIn->requestCodes();
  EXPECT_EQ(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), FKT_EibDbDoDownload2), 1);
  EXPECT_EQ(writes(codes, from), 0u);

  // A device of another manufacturer is a failure.
  server().setDbDownload({42, {}, {}});
  EXPECT_FALSE(download("", "", 0x0001));
  // The box joins the ETS text for the result code, a blank line and the download's own German
  // sentence.
  EXPECT_EQ(boxes().back().text,
            "ETS: The manufacturer of the target device is not identical with the projected device manufacturer!\n\n"
            "Hersteller-Code ist nicht korrekt!");
  server().setDbDownload({14, {}, {}});
  EXPECT_FALSE(download("", "", 0x0001));
  EXPECT_EQ(
      boxes().back().text,
      "ETS: Physical address is used by another device.\n\nPhysikalische Adresse konnte nicht geschrieben werden!");

  // Bit 3 wins over bit 0: nothing is asked of ETS2's bus, nothing shown.
  from = standIn->requestCodes().size();
  const std::size_t shown = prompt.count();
  // 0x0009 is bit 3 (0x0008) together with bit 0 (0x0001).
  EXPECT_FALSE(download("", x19(sampleImage()), 0x0009));
  // codes is a copy from the first download, so it has to be fetched again to hold the requests of
  // this one.
  codes = standIn->requestCodes();
  EXPECT_EQ(std::count_if(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(),
                          [](std::uint16_t c) { return c >= 5100 && c < 5400; }),
            0);
  EXPECT_EQ(prompt.count(), shown);
}

TEST_F(DownloadTest, SettingsAreWrittenBackAndSuppressedPartsFailTheJob) {
  setProfile("Download", "WatchDogTime", "300");
  // Text that is not a number counts as 0, which leaves the identity read without a try.
  setProfile("Download", "MaxRepeat", "abc");
  setProfile("Download", "UserMemAlles", "1");
  setProfile("Debug: Download", "fForceUserFirmwareDownload", "1");
  // MaxRepeat 0: no try is made, so the identity read fails quietly.
  EXPECT_FALSE(download("", x19(sampleImage())));
  EXPECT_EQ(profileValue("Download", "WatchDogTime"), "300");
  // The two force switches were set to 1 and read 0 after the job, even though it failed;
  // WatchDogTime keeps its 300.
  EXPECT_EQ(profileValue("Download", "UserMemAlles"), "0");
  // This test sets none of the keys DelayAfterADM1Error, WriteBcuMemory and sFortschrittProtokoll,
  // yet the profile holds their values after the job.
  EXPECT_EQ(profileValue("Download", "DelayAfterADM1Error"), "1000");
  EXPECT_EQ(profileValue("Download", "WriteBcuMemory"), "1");
  EXPECT_EQ(profileValue("Debug: Download", "fForceUserFirmwareDownload"), "0");
  EXPECT_EQ(profileValue("Debug: Download", "sFortschrittProtokoll"), "QorFortschritt");

  // With the user memory switched off the BCU is written, but the job is no success.
  setProfile("Download", "MaxRepeat", "3");
  setProfile("Download", "WriteUserMemory", "0");
  EXPECT_FALSE(download("", x19(sampleImage())));
  EXPECT_EQ(device().bcu(0x11D), 0x01);
  // 0xFF is the untouched state: no software page was written. The 3 at 0x7100 is the end list's
  // value, so that list still ran.
  EXPECT_EQ(device().user(0x8000), 0xFF);
  EXPECT_EQ(device().user(0x7100), 3);

  // A module profile without the compiler's firmware version names it.
  setProfile("Download", "WriteUserMemory", "1");
  setProfile("Compiler7700", "UserFirmwareVersion", "");
  EXPECT_FALSE(download("", x19(sampleImage())));
  // Looks for the key's name alone, so the rest of the wording may change.
  EXPECT_NE(boxes().back().text.find("UserFirmwareVersion"), std::string::npos);
}

// Needs no device, hence no fixture. Codes without a text appear in hex with at least four digits:
// 68 gives 0x0044, and -508 its 32-bit two's complement, 0xFFFFFE04. -1 is negative too but has a
// text of its own.
TEST(EibResultTest, TextsOfTheCodes) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{-1, "Special failure result from some functions."},
               {0, "No error"},
               {10, "User break."},
               {67, "warning: different PEI type."},
               {68, "EibResult-0x0044"},
               {-508, "EibResult-0xFFFFFE04"},
               {4096, "EibResult-0x1000"}};
  TEibResult r;
  for (const auto& c : cases) EXPECT_EQ(r.Text(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace qorload::test
