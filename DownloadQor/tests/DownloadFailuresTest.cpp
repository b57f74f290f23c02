// Bad images and files refused before anything is written, the end list's
// tries, the fallbacks for partial firmware and type-data files, the progress log.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DownloadFixture.h"
#include "Ets2Codes.h"

namespace qorload::test {
namespace {

using ets2sim::Fault;
using ets2sim::FaultKind;

std::size_t count(const std::vector<std::uint16_t>& codes, std::size_t from, std::uint16_t code) {
  return static_cast<std::size_t>(std::count(codes.begin() + static_cast<std::ptrdiff_t>(from), codes.end(), code));
}

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST_F(DownloadTest, BadUserSoftwareIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    std::string image;
    const char* caption;
  };
  Image outside = sampleImage();
  outside.user[0x9000] = 0x01;  // firmware memory
  std::string intelHex = x19(sampleImage());
  intelHex.insert(intelHex.find("S9030000FC\r\n</UserSoftware>"), ":0180000011EE\r\n");
  const Case cases[] = {
      {"bytes outside the user software", x19(outside), "TDownloadUserSoftware::NewSoftwareEinlesen()-Error"},
      {"Intel-HEX", intelHex, "TDownloadUserSoftware::NewSoftwareEinlesen()-Error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t from = standIn->requestCodes().size();
    EXPECT_FALSE(download("", c.image));
    EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 0u);
    EXPECT_EQ(boxes().back().caption, c.caption);
    EXPECT_EQ(device().bcu(0x116), 0xFF);
  }
}

TEST_F(DownloadTest, EndListFailingEveryTryGivesFalseAfterItsWaits) {
  ASSERT_TRUE(downloadAndKeep(x19(sampleImage())));
  Fault f{FaultKind::Result, 71, FKT_EibExecuteProcedure, 0x7110};
  f.userMemory = true;
  f.rangeLast = 0x7111;
  f.times = 0;
  server().faults().add(f);
  const std::size_t shown = prompt.count();
  const auto start = clock.nowMs();
  EXPECT_FALSE(downloadAndKeep(x19(sampleImage())));
  // MaxRepeat runs of the end list, each followed by the wait after a failed list.
  EXPECT_EQ(clock.nowMs() - start, 3 * 1000);
  EXPECT_EQ(prompt.count(), shown);
}

TEST_F(DownloadTest, PartialTypeDataFailsTheStepUnreadableOldFirmwareMeansNormal) {
  const std::string work = server().workDir();
  // A type-data file whose second record is cut: in mode "Alles" the firmware step fails.
  writeFile(work + "typ5153.s19", "S113EE00000102030405060708090A0B0C0D0E0F86\r\nS113EE10\r\n");
  setProfile("Typendaten", "5153", "typ5153.s19");
  setProfile("Download", "UserMemAlles", "1");
  std::size_t from = standIn->requestCodes().size();
  EXPECT_FALSE(download("", x19(sampleImage())));
  EXPECT_EQ(device().user(0x8000), 0xFF) << "the user download did not run";
  EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 1u) << "the BCU list only";

  // The device reports firmware 262 whose file is cut or cannot be loaded at all: no picture of the
  // device, every firmware page is written, and the device ends with the image.
  for (const bool present : {true, false}) {
    SCOPED_TRACE(present ? "cut file" : "no file");
    auto project = ets2sim::demoProject();
    project.busDevices[0].identity.firmwareVersion = 262;
    start(project);
    params = std::make_unique<TEtsDeviceParam>(link.get(), ets2sim::kDemoDeviceId);
    meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
    const std::string old = server().workDir() + "old262.s19";
    std::filesystem::remove(old);
    if (present) writeFile(old, "S1138400000102030405060708090A0B0C0D0E0F6E\r\nS1138410zz\r\n");
    setProfile("UserFirmware7700", "262", "old262.s19");
    prompt.push(platform::Answer::Yes);
    from = standIn->requestCodes().size();
    const std::size_t shown = prompt.count();
    EXPECT_TRUE(download("", x19(sampleImage())));
    // The question about the newer firmware; a cut file also the reader's box about its bad record.
    ASSERT_EQ(prompt.count(), shown + (present ? 2 : 1));
    EXPECT_EQ(boxes()[shown].buttons, platform::Buttons::YesNo);
    // BCU list, the firmware pages 8 to 218 ("Normal" with its correction), the software pages, the end list.
    EXPECT_EQ(count(standIn->requestCodes(), from, FKT_EibExecuteProcedure), 1u + 211u + 9u + 1u);
    EXPECT_EQ(differences(sampleImage()), "");
  }
}

TEST_F(DownloadTest, ProgressLogHoldsTheLastImagesPages) {
  const std::string log = dir.path() + "/fortschritt.csv";
  setProfile("Debug: Download", "fFortschrittProtokoll", "1");
  setProfile("Debug: Download", "sFortschrittProtokoll", log);
  ASSERT_TRUE(download("", x19(sampleImage())));
  std::ifstream in(log);
  std::string header, line;
  std::getline(in, header);
  EXPECT_EQ(header, "TickCount,Page,Zeit,Rest,ToWrite,Written,Prozent");
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 9u);  // the software pages 0 to 7 and 220
  // Page 0 first, nothing written yet: no estimate, 0 %.
  EXPECT_EQ(lines[0].substr(lines[0].find(',')), ",0,0,0,0,75,0");
  EXPECT_EQ(lines[8].substr(lines[8].find(',') + 1, 4), "220,");
}

}  // namespace
}  // namespace qorload::test
