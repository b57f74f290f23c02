// The ADM1 lists of the download byte for byte, and the page plan of each
// mode for given old and new images.
#include <gtest/gtest.h>

#include <memory>

#include "DownloadFixture.h"
#include "TCdiHexData.h"
#include "TDownload.h"
#include "TDownloadBcu.h"
#include "TDownloadUser.h"
#include "TDownloadUserFirmware.h"
#include "TDownloadUserSoftware.h"

namespace qorload::test {
namespace {

using Entry = std::vector<std::uint8_t>;

class DownloadListsTest : public DownloadTest {
 protected:
  std::unique_ptr<TDownload> job(const std::string& newText, const std::string& oldText = "") {
    oldData.assign(oldText);
    newData.assign(newText);
    return std::make_unique<TDownload>(link.get(), &oldData, &newData, meter, ets2sim::kDemoDeviceId,
                                       ets2sim::kDemoPhysicalAddress, 0, 0, 0, 0, 0, params.get(), 0);
  }
  // The entries after the header, each cut to its used bytes (trailing zeros dropped).
  static std::vector<Entry> entries(TDownload& j) {
    std::vector<Entry> out;
    const TADM1_Programm& p = *j.Treiber.Procedure();
    const std::uint8_t header[16] = {0xE0, 0xAD, 0x08, 0xA7, 0x6F, 0xC7, 0xD3, 0x11,
                                     0xB2, 0x61, 0x00, 0x10, 0x4B, 0x09, 0x1E, 0x6B};
    EXPECT_TRUE(std::equal(header, header + 16, p.Entry(0).abEntry));
    for (std::uint32_t i = 1; i < p.Count(); ++i) {
      Entry e(p.Entry(i).abEntry, p.Entry(i).abEntry + 16);
      while (e.size() > 1 && e.back() == 0) e.pop_back();
      out.push_back(e);
    }
    return out;
  }
  // The pages with bytes to write and their counts.
  static std::map<int, std::uint32_t> plan(const TDownloadUserBasis& step) {
    std::map<int, std::uint32_t> out;
    for (int page = 0; page < 221; ++page)
      if (step.PageBytes(page) != 0) out[page] = step.PageBytes(page);
    return out;
  }
  TMemoryStream oldData, newData;
};

TEST_F(DownloadListsTest, BcuListWritesTheWindowBetweenTheFlagsAndNeverTheIdentity) {
  auto j = job(x19(sampleImage()));
  TDownloadBcu& bcu = *j->DownloadBcu;
  ASSERT_TRUE(bcu.BcuAppDatenEinlesen());
  EXPECT_EQ(j->Treiber.dwBytesToWrite, 17u);
  EXPECT_EQ(bcu.bAdressTabelleLaenge, 0x03);
  ASSERT_TRUE(bcu.ADM1_MemBefehlAufbereitung());
  EXPECT_EQ(entries(*j), (std::vector<Entry>{{0x0E},
                                             {0x09, 0x01, 0x0D, 0x01, 0x0D},
                                             {0x09, 0x01, 0x16, 0x01, 0x16},
                                             {0x09, 0x01, 0x00, 0x01, 0xFF},
                                             {0x0A, 0x01, 0x0D, 0x01, 0x0D, 0xFF},
                                             {0xFF}}));
  const auto& s = j->Treiber.FirstSegment();
  EXPECT_EQ(s.snSegmentType, 2);
  EXPECT_EQ(s.dwStartAddress, 0x100u);
  EXPECT_EQ(s.dwEndAddress, 0x1FFu);
  for (std::uint32_t a : {0x101u, 0x102u, 0x103u, 0x104u, 0x117u, 0x118u, 0x1FFu}) EXPECT_EQ(s.lpMask[a - 0x100], 0x00);
  EXPECT_EQ(s.lpMask[0x10D - 0x100], 0xFF);
  EXPECT_EQ(s.lpData[0x10D - 0x100], 0x00);
  EXPECT_EQ(s.lpData[0x116 - 0x100], 0x01);
  EXPECT_EQ(s.lpData[0x11D - 0x100], 0x01);

  // Without the user memory the list hands the device back itself.
  j->Profile.WriteUserMemory = false;
  j->Profile.WatchDogReset = 7;
  ASSERT_TRUE(bcu.ADM1_MemBefehlAufbereitung());
  const auto list = entries(*j);
  ASSERT_EQ(list.size(), 7u);
  EXPECT_EQ(list[5], (Entry{0x3A, 0x71, 0x00, 0x71, 0x02, 0x07}));
  EXPECT_EQ(list[6], Entry{0xFF});
}

TEST_F(DownloadListsTest, BcuSectionWithoutTableLengthIsRefusedBeforeAnythingIsSent) {
  Image image = sampleImage();
  image.bcu.erase(0x116);
  const auto before = cost();
  EXPECT_FALSE(download("", x19(image)));
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back().caption, "TDownloadBcu::BcuAppDatenEinlesen()-Error");
  EXPECT_NE(boxes().back().text.find("0x116"), std::string::npos);
  // Only the connection test and the identity read went on the bus.
  EXPECT_LT(cost().telegrams - before.telegrams, 45u);
  EXPECT_EQ(device().bcu(0x116), 0xFF);
}

TEST_F(DownloadListsTest, EndListAndPageListBytes) {
  auto j = job(x19(sampleImage()));
  ASSERT_TRUE(j->Treiber.ADM1_UserMemEndeAufbereitung());
  EXPECT_EQ(entries(*j),
            (std::vector<Entry>{
                {0x0E}, {0x38, 0x71, 0x10, 0x71, 0x11}, {0x3A, 0x71, 0x00, 0x71, 0x02, 0x03, 0x00, 0xFF}, {0xFF}}));

  // Page 0 of the sample in mode "Fast" against nothing older: 48 bytes in
  // runs of 11, then the checksum at 0x7000, verified.
  TDownloadUserSoftware& sw = *j->DownloadUser->Software();
  ASSERT_TRUE(sw.NewSoftwareEinlesen());
  sw.enMode = TDownloadBasis::kFast;
  sw.SetImages("Download Software", j->NewUserSoftware.get(), true, nullptr);
  ASSERT_TRUE(sw.DoDatenAufbereitung());
  ASSERT_TRUE(sw.DoGetDataToWriteProPage());
  ASSERT_TRUE(sw.ADM1_UserMemBefehlAufbereitung(0));
  const auto list = entries(*j);
  const Entry watchdog{0x3A, 0x71, 0x00, 0x71, 0x02, 30, 0x00, 0xFF};
  ASSERT_EQ(list.size(), 11u);
  EXPECT_EQ(list[0], Entry{0x0E});
  EXPECT_EQ(list[1], watchdog);
  EXPECT_EQ((Entry(list[2].begin(), list[2].begin() + 5)), (Entry{0x3A, 0x80, 0x00, 0x80, 0x0A}));
  EXPECT_EQ((Entry(list[6].begin(), list[6].begin() + 5)), (Entry{0x3A, 0x80, 0x2C, 0x80, 0x2F}));
  unsigned sum = 0;
  for (std::uint32_t a = 0x8000; a < 0x8080; ++a) sum += a < 0x8030 ? (a * 7) & 0xFF : 0xFF;
  const auto checksum = static_cast<std::uint8_t>((256 - sum % 256) % 256);
  EXPECT_EQ(list[7], (Entry{0x3A, 0x70, 0x00, 0x70, 0x00, checksum}));
  EXPECT_EQ(list[8], (Entry{0x39, 0x70, 0x00, 0x70}));  // byte 5: bits 16-19 of 0x7000, both 0
  EXPECT_EQ(list[9], watchdog);
  EXPECT_EQ(list[10], Entry{0xFF});
  EXPECT_EQ(j->Treiber.FirstSegment().lpData[0], checksum);
  EXPECT_EQ(j->Treiber.FirstSegment().dwEndAddress, 0x7111u);
}

TEST_F(DownloadListsTest, PagePlanOfEachMode) {
  Image changed = sampleImage();
  changed.user[0x8300] = 0x13;
  changed.user.erase(0xEE05);  // defined before, not now
  struct Case {
    const char* what;
    std::uint8_t mode;
    bool korrektur;
    bool withOld;
    std::map<int, std::uint32_t> pages;
    Bytes oldAlso = {};  // bytes of the old image beside the sample's
  };
  Bytes erasedPage2;
  for (std::uint32_t a = 0x8100; a < 0x8180; ++a) erasedPage2[a] = 0xFF;
  Bytes erasedPage2CodeInPage3 = erasedPage2;
  erasedPage2CodeInPage3[0x81A0] = 0x42;
  // Page 3 erased at its start, with code further in, up to its last byte.
  Bytes erasedPage2AndThe3rdAtItsStart = erasedPage2;
  for (std::uint32_t a = 0x8180; a < 0x8200; ++a) erasedPage2AndThe3rdAtItsStart[a] = 0xFF;
  erasedPage2AndThe3rdAtItsStart[0x81FF] = 0x42;
  const Case cases[] = {
      // Every byte but 0xFF; the correction adds the first byte of each software page.
      {"Normal", 1, true, false, {{0, 48}, {1, 5}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {220, 15}}},
      // Nothing is known of the device, so no page is left out.
      {"Normal without correction, nothing older",
       1,
       false,
       false,
       {{0, 48}, {1, 5}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {220, 15}}},
      // Only a page the old image shows erased is left out: page 2, not page 3 with its code, nor the pages it lacks.
      {"Normal without correction, against the old image",
       1,
       false,
       true,
       {{0, 48}, {1, 5}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {220, 15}},
       erasedPage2CodeInPage3},
      // A page is erased only when all of it is: page 3's code at its end keeps it in.
      {"Normal without correction, against an old page erased at its start only",
       1,
       false,
       true,
       {{0, 48}, {1, 5}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {220, 15}},
       erasedPage2AndThe3rdAtItsStart},
      {"Normal with correction, against the old image",
       1,
       true,
       true,
       {{0, 48}, {1, 5}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {220, 15}},
       erasedPage2},
      // What differs from the old image, and the checksum word always.
      {"Fast", 2, true, true, {{0, 2}, {6, 1}, {220, 1}}},
      {"Fast, nothing older", 2, true, false, {{0, 48}, {1, 5}, {6, 2}, {220, 15}}},
      {"Alles", 3, true, true, {{0, 48}, {1, 5}, {6, 2}, {220, 15}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image old = sampleImage();
    old.user.insert(c.oldAlso.begin(), c.oldAlso.end());
    auto j = job(x19(changed), x19(old));
    j->Profile.DownloadNormalKorrektur = c.korrektur;
    TDownloadUserSoftware& sw = *j->DownloadUser->Software();
    ASSERT_TRUE(sw.NewSoftwareEinlesen());
    if (c.withOld) {
      ASSERT_TRUE(sw.OldSoftwareEinlesen());
    }
    sw.enMode = c.mode;
    sw.SetImages("Download Software", j->NewUserSoftware.get(), true, c.withOld ? j->OldUserSoftware.get() : nullptr);
    ASSERT_TRUE(sw.DoDatenAufbereitung());
    ASSERT_TRUE(sw.DoGetDataToWriteProPage());
    EXPECT_EQ(plan(sw), c.pages);
  }

  // The firmware step corrects its own pages only: 8 to 218, never the type data at page 219.
  auto j = job(x19(changed));
  TDownloadUserFirmware& fw = *j->DownloadUser->Firmware();
  TCdiHexData firmware(0x8400, 0xEDFF, 0, 0xFF, 0);
  firmware.Insert(0x9000, static_cast<unsigned char>(0x42));
  fw.enMode = TDownloadBasis::kNormal;
  fw.SetImages("Download Firmware", &firmware, false, nullptr);
  ASSERT_TRUE(fw.DoDatenAufbereitung());
  ASSERT_TRUE(fw.DoGetDataToWriteProPage());
  const auto pages = plan(fw);
  EXPECT_EQ(pages.size(), 211u);
  EXPECT_EQ(pages.begin()->first, 8);
  EXPECT_EQ(pages.rbegin()->first, 218);
  EXPECT_EQ(pages.at(32), 1u);  // 0x9000 is its first byte
  EXPECT_EQ(pages.at(33), 1u);
}

}  // namespace
}  // namespace qorload::test
