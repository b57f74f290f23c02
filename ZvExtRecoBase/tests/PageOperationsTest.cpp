// The download's pages of an image (checksums, page numbers, blocks of up to
// 11 flagged bytes) and its own reading rules.
#include <gtest/gtest.h>

#include <vector>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

namespace {

class PageOperations : public recotest::BoxesFixture {
 protected:
  // 0x8000..0xEE7F are 0x6E80 bytes, which makes 221 pages of 128 bytes, numbered 0 to 220.
  TCdiHexData image{0x8000, 0xEE7F, 0, 0xFF, 0};
};

TEST_F(PageOperations, PageNumbersAndChecksumAddresses) {
  const struct {
    int page;
    std::uint32_t start;
    unsigned number;
    std::uint32_t checksumAddr;
  } cases[] = {{0, 0x8000, 0x00, 0x7000}, {5, 0x8280, 0x05, 0x7005}, {220, 0xEE00, 0xDC, 0x70DC}};
  // A page starts at 0x8000 + page * 0x80, for page 5 that is 0x8280. Its checksum address is
  // 0x7000 plus the page number.
  for (const auto& c : cases) {
    EXPECT_TRUE(image.SetPage(c.page));
    EXPECT_EQ(image.PageStart(), c.start);
    EXPECT_EQ(image.PageNumber(), c.number);
    EXPECT_EQ(image.PageCheckSummeAddr(), c.checksumAddr);
  }
  // Page 221 would start at 0xEE80, one past the last address.
  EXPECT_FALSE(image.SetPage(221));  // beyond the window
}

TEST_F(PageOperations, ChecksumMakesThePageSumToZero) {
  const struct {
    const char* what;
    // The checksum is the negated byte sum modulo 256. 128 times 0xFF is 0x7F80, which gives 0x80;
    // 0x01 and 0x02 followed by 126 times 0xFF is 0x7D85, which gives 0x7B.
    std::vector<std::uint8_t> bytes;  // from the page start; the rest stays 0xFF
    unsigned checksum;
  } cases[] = {{"all 0xFF", {}, 0x80}, {"0x01, 0x02", {0x01, 0x02}, 0x7B}, {"ascending", {}, 0x40}};
  for (const auto& c : cases) {
    TCdiHexData fresh(0x8000, 0xEE7F, 0, 0xFF, 0);
    std::vector<std::uint8_t> bytes = c.bytes;
    // The table leaves this list empty and it is filled here, chosen by the text in what. If that
    // text is changed, the case runs with 0xFF bytes and misses 0x40.
    if (std::string(c.what) == "ascending")
      for (int i = 0; i < 128; ++i) bytes.push_back(static_cast<std::uint8_t>(i));
    for (std::size_t i = 0; i < bytes.size(); ++i) fresh.Insert(0x8080 + static_cast<std::uint32_t>(i), bytes[i]);
    // Page 1 starts at 0x8080, where the bytes were inserted.
    fresh.SetPage(1);
    EXPECT_EQ(fresh.PageCheckSumme(), c.checksum) << c.what;
    EXPECT_EQ(fresh.PageCheckSumme(), fresh.Checksumme8Bit(0x8080, 128, 0)) << c.what;
  }
}

TEST_F(PageOperations, BlocksAreRunsOfFlaggedBytesCutAtEleven) {
  // The image itself holds the current page and block, so SetPage must come first and a walk
  // changes what the Block methods answer afterwards.
  auto blocks = [](TCdiHexData& im) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (bool more = im.FirstPageBlock(); more; more = im.NextPageBlock()) {
      out.push_back({im.BlockStart(), im.BlockEnd()});
      EXPECT_EQ(im.BlockEnd() - im.BlockStart() + 1, im.BlockLength());
    }
    return out;
  };
  // Twenty bytes are cut into 11 and 9; the unflagged gap before 0x801E ends the second block
  // early.
  for (std::uint32_t j = 0; j < 20; ++j) image.Insert(0x8000 + j, static_cast<unsigned char>(j));
  for (std::uint32_t j = 30; j <= 32; ++j) image.Insert(0x8000 + j, static_cast<unsigned char>(0xA0 + j));
  image.SetPage(0);
  EXPECT_EQ(blocks(image), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                               {0x8000, 0x800A}, {0x800B, 0x8013}, {0x801E, 0x8020}}));
  // The walk above ran past the last block, so the third one is reached again from the start
  // before its data are looked at.
  image.FirstPageBlock();
  image.NextPageBlock();
  image.NextPageBlock();
  EXPECT_EQ(image.BlockData()[0], 0xBE);
  EXPECT_EQ(image.BlockData()[3], 0x00);  // beyond the block's length

  // 128 flagged bytes give eleven blocks of 11 and a last one of 7, which starts at 0x8080 + 121 =
  // 0x80F9.
  for (std::uint32_t j = 0; j < 128; ++j) image.SetPatch(0x8080 + j);
  image.SetPage(1);
  const auto all = blocks(image);
  ASSERT_EQ(all.size(), 12u);
  EXPECT_EQ(all.back(), (std::pair<std::uint32_t, std::uint32_t>{0x80F9, 0x80FF}));

  image.SetPage(2);
  EXPECT_FALSE(image.FirstPageBlock());
}

TEST_F(PageOperations, ChecksumBeforeAnyPageIsReported) {
  image.SetDownloadRules(true);
  // No page has been set on this image. The error shows a box and also throws.
  EXPECT_THROW(image.PageCheckSumme(), E_ErrorStr);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "TCdiHexData::PageCheckSumme()-Error");
  // rfind with position 0 tests how the text begins; what follows the first line is not compared.
  EXPECT_EQ(prompt.requests()[0].text.rfind("no Data for Checksum\n", 0), 0u);
}

TEST_F(PageOperations, DownloadRulesRefuseIntelHexAndRecordsBelowTheWindow) {
  const struct {
    const char* what;
    const char* line;
    const char* firstLine;
  } cases[] = {{"Intel-HEX", ":0180000011EE", "Intel-Hex not supported\n"},
               {"below the window", "S1057FF0112258", "S1-Addr lower than Buffer-Start!\nBuffer[0x8000-0xEE7F]\n"}};
  for (const auto& c : cases) {
    TCdiHexData im(0x8000, 0xEE7F, 0, 0xFF, 0);
    im.SetDownloadRules(true);
    auto stream = recotest::streamOf(recotest::crlf({"<UserSoftware>", "SX ", "S1048000017A", c.line, "S9030000FC"}));
    // The boxes add up over both cases, so the count is taken relative to the start of the case.
    const std::size_t before = prompt.count();
    EXPECT_FALSE(im.Read(&stream, "UserSoftware")) << c.what;
    ASSERT_EQ(prompt.count(), before + 1) << c.what;
    EXPECT_EQ(prompt.requests().back().caption, "TCdiHexData::MakePatchData()-Error") << c.what;
    EXPECT_EQ(prompt.requests().back().text.rfind(c.firstLine, 0), 0u) << c.what;
    // The reader works line by line and does not undo a valid record when a later one is refused.
    EXPECT_EQ(im.GetData(0x8000), 0x01) << c.what << ": the line before stays read";
  }
  // The reconstruction's reader keeps clipping such a record.
  TCdiHexData reco(0x8000, 0xEE7F, 0, 0xFF, 0);
  // The record starts at 0x7FFF: 0x11 falls before the window and is dropped, 0x22 lands at
  // 0x8000.
  auto stream = recotest::streamOf(recotest::crlf({"S1057FFF112249", "S9030000FC"}));
  EXPECT_TRUE(reco.Read(&stream, ""));
  EXPECT_EQ(reco.GetData(0x8000), 0x22);
}

}  // namespace
