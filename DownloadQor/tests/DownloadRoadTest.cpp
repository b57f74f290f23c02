// The download's own road against the stand-in's simulated device: a first
// download and a one-parameter change leave the device equal to the image,
// the change writes only the pages that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "DownloadFixture.h"
#include "Ets2Codes.h"
#include "QorMemoryMap.h"

namespace qorload::test {
namespace {

std::size_t procedures(const std::vector<std::uint16_t>& codes) {
  return static_cast<std::size_t>(std::count(codes.begin(), codes.end(), FKT_EibExecuteProcedure));
}

TEST_F(DownloadTest, FirstDownloadThenOneChangeBringTheDeviceToTheImage) {
  const Image first = sampleImage();
  ASSERT_TRUE(downloadAndKeep(x19(first)));
  EXPECT_EQ(differences(first), "");
  EXPECT_EQ(device().restarts(), 1);
  EXPECT_EQ(device().user(0x7100), 3) << "the end list hands the device back with WatchDogReset";
  EXPECT_TRUE(boxes().empty());

  Image changed = first;
  changed.user[0x8300] = 0x13;
  const auto before = standIn->requestCodes().size();
  ASSERT_TRUE(downloadAndKeep(x19(changed)));
  EXPECT_EQ(differences(changed), "");
  // The BCU list, page 0 (always written: the checksum word), page 6 and the end list.
  const auto codes = standIn->requestCodes();
  EXPECT_EQ(procedures({codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()}), 4u);
  EXPECT_EQ(device().user(0x7006), device().pageChecksum(6));
}

// An old image that does not read (damaged in the BLOB it was kept in) is no
// picture of the device: the download compares against nothing and writes
// every page, as with no old image, and says nothing. The damage of each row
// showed English error boxes and failed the download before.
TEST_F(DownloadTest, OldImageThatDoesNotReadIsComparedAgainstNothing) {
  const Image first = sampleImage();
  Image changed = first;
  changed.user[0x8300] = 0x13;
  const std::string old = x19(first);
  auto replaced = [&](const std::string& from, const std::string& to) {
    const std::size_t at = old.find(from);
    return at == std::string::npos ? std::string() : old.substr(0, at) + to + old.substr(at + from.size());
  };
  const struct {
    const char* what;
    std::string text;
  } rows[] = {
      {"a hex digit changed", replaced("S113800000070E", "S113800000070F")},
      {"a record cut", replaced("S1138010", "S11380")},
      {"its tag changed", replaced("<UserSoftware>", "<UserSoftwarf>")},
      {"cut inside the user software", old.substr(0, old.find("S1138010"))},
      {"an Intel-HEX line", replaced("S1138010", ":00000001FF\r\nS1138010")},
      {"a line end cut to CR alone", replaced("\r\nS1138010", "\rS1138010")},
      {"a BCU record's digit changed", replaced("S10B0100", "S10B0101")},
  };
  // What a download with no old image costs: every page written.
  ASSERT_TRUE(download("", x19(first)));
  auto before = standIn->requestCodes().size();
  ASSERT_TRUE(download("", x19(changed)));
  const auto all = standIn->requestCodes();
  const std::size_t everyPage = procedures({all.begin() + static_cast<std::ptrdiff_t>(before), all.end()});
  ASSERT_TRUE(download("", x19(first)));
  before = standIn->requestCodes().size();
  ASSERT_TRUE(download(old, x19(changed)));
  const auto whole = standIn->requestCodes();
  ASSERT_LT(procedures({whole.begin() + static_cast<std::ptrdiff_t>(before), whole.end()}), everyPage)
      << "against the whole old image only what changed is written";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.text.empty()) << "the image lacks what the row changes";
    ASSERT_TRUE(download("", x19(first)));
    const std::size_t shown = boxes().size();
    before = standIn->requestCodes().size();
    EXPECT_TRUE(download(row.text, x19(changed)));
    const auto codes = standIn->requestCodes();
    EXPECT_EQ(procedures({codes.begin() + static_cast<std::ptrdiff_t>(before), codes.end()}), everyPage);
    EXPECT_EQ(differences(changed), "");
    EXPECT_EQ(boxes().size(), shown) << boxes().back().caption << ": " << boxes().back().text;
  }
}

// Where nothing is known of the device (no old image, or one that does not
// read), the download writes every page of the software, with the "Normal"
// correction on or off: a page the new image leaves all 0xFF is erased, not
// left with what the device held there.
TEST_F(DownloadTest, WithoutAPictureOfTheDeviceEveryPageOfTheSoftwareIsWrittenWhateverTheCorrection) {
  const Image image = sampleImage();
  std::string damaged = x19(image);
  const std::size_t digit = damaged.find("S113800000070E");
  ASSERT_NE(digit, std::string::npos);
  damaged[digit + 13] = 'F';
  const struct {
    const char* what;
    std::string old;
  } rows[] = {{"no old image", ""}, {"an old image that does not read", damaged}};
  const qormemory::Range areas[] = {qormemory::kUserImage, qormemory::kUserData};
  for (const char* correction : {"1", "0"}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.what) + ", DownloadNormalKorrektur=" + correction);
      setProfile("Download", "DownloadNormalKorrektur", correction);
      // The device holds code in every byte of the software's areas.
      server().withBus([&](ets2sim::SimBus& b) {
        for (const auto& area : areas)
          for (std::uint32_t a = area.first; a <= area.last; ++a)
            b.device(ets2sim::kDemoPhysicalAddress)->writeUser(a, static_cast<std::uint8_t>(a * 7 + 3));
        return 0;
      });
      const std::size_t shown = boxes().size();
      EXPECT_TRUE(download(row.old, x19(image)));
      EXPECT_EQ(boxes().size(), shown) << boxes().back().caption << ": " << boxes().back().text;
      // Every byte of the software's areas: the image's, 0xFF where it gives none.
      EXPECT_EQ(differences(image), "");
    }
  }
}

}  // namespace
}  // namespace qorload::test

namespace qorload::test {
namespace {

using ets2sim::Fault;
using ets2sim::FaultKind;

// Faults injected at each request of a one-parameter change in turn: the
// download never reports success unless the device holds the image, and the
// next download brings the device to the image.
TEST_F(DownloadTest, FaultAtEveryRequestNeverGivesFalseSuccess) {
  const Image first = sampleImage();
  Image changed = first;
  changed.user[0x8300] = 0xFF;  // a byte going back to 0xFF: only an erased page gets it there
  changed.bcu[0x11D] = 0x02;
  ASSERT_TRUE(downloadAndKeep(x19(first)));
  const auto before = standIn->requestCodes().size();
  ASSERT_TRUE(downloadAndKeep(x19(changed)));
  const std::vector<std::uint16_t> all = standIn->requestCodes();
  const std::vector<std::uint16_t> codes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  ASSERT_TRUE(downloadAndKeep(x19(first)));

  const struct {
    const char* what;
    FaultKind kind;
    int value;
  } kinds[] = {{"no reply", FaultKind::NoReply, 0},
               {"refused", FaultKind::Result, 5},
               {"verify mismatch", FaultKind::VerifyMismatch, 0},
               {"power loss", FaultKind::PowerLoss, 1},
               {"user abort", FaultKind::UserAbort, 1}};
  // Each round starts from the device holding one image and downloads the other.
  const Image* images[2] = {&changed, &first};
  int target = 0;
  for (std::size_t n = 1; n <= codes.size(); ++n) {
    // Faults of the bus requests, and the user's cancel seen by the meter's cancel poll.
    const std::uint16_t code = codes[n - 1];
    const bool bus = code >= 5100 && code < 5400;
    for (const auto& k : kinds) {
      const bool meterRequest = code >= FKT_CoMeterDlgOpen && code <= FKT_CoMeterSetText2;
      if (!bus && !(k.kind == FaultKind::UserAbort && meterRequest)) continue;
      SCOPED_TRACE(std::string(k.what) + " at request " + std::to_string(n) + " (code " + std::to_string(code) + ")");
      const Image& image = *images[target];
      target = 1 - target;
      Fault f{k.kind, k.value};
      f.nth = static_cast<std::uint32_t>(n);
      server().faults().clear();
      server().faults().add(f);
      const std::size_t shown = prompt.count();
      if (downloadAndKeep(x19(image))) {
        EXPECT_EQ(differences(image), "");
        continue;
      }
      // The user's cancel is no failure to report: the download is given up as at an end.
      if (k.kind == FaultKind::UserAbort) {
        EXPECT_EQ(prompt.count(), shown) << "a box after the user's cancel: "
                                         << (prompt.count() > shown ? std::string(prompt.requests().back().text.c_str())
                                                                    : "");
      }
      // The device back on, a fresh meter (a cancelled one stays cancelled): the next download mends all.
      server().faults().clear();
      device().setPowered(true);
      meter = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(link->CoMeterDlgOpen(nullptr, 2)));
      EXPECT_TRUE(downloadAndKeep(x19(image)));
      // Every byte of the software's areas: the image's, 0xFF where it gives none.
      EXPECT_EQ(differences(image), "");
    }
  }
}

}  // namespace
}  // namespace qorload::test
