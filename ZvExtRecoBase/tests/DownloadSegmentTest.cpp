// An image window handed to an ETS2 download segment: addresses, data copy and write mask.
#include <gtest/gtest.h>

#include <vector>

#include "EtsRecords.h"
#include "RecoTestSupport.h"
#include "TCdiHexData.h"

namespace {

// Copies n bytes into a vector for comparing; p must point to at least that many.
std::vector<std::uint8_t> bytes(const std::uint8_t* p, std::size_t n) { return {p, p + n}; }

class DownloadSegment : public recotest::BoxesFixture {};

}  // namespace

// Insert() writes a byte and flags it, SetData() writes without a flag, and 0x103 is not touched
// at all. The data therefore has four bytes, 0x103 as 0xFF, but the mask marks just 0x100 and
// 0x102.
TEST_F(DownloadSegment, MaskIsFFWhereFlaggedAndDataIsCopiedWhole) {
  TCdiHexData image(0x100, 0x103, 0, 0xFF, 0);
  image.Insert(0x100, static_cast<unsigned char>(0x11));
  image.SetData(0x101, 0x22);
  image.Insert(0x102, static_cast<unsigned char>(0x33));
  // Flags are indexed from the window's start, so 2 is address 0x102. A 7 must still come out as
  // 0xFF in the mask.
  image.Patch()[2] = 7;  // any nonzero flag counts as patched
  _EIB_DOWNLOAD_IMAGE_SEGMENT next{};
  _EIB_DOWNLOAD_IMAGE_SEGMENT segment{&next, 2, 0, 0, 0, 0, nullptr, nullptr};

  // The segment receives plain pointers into the returned arrays, so the result has to be kept as
  // long as the segment is used.
  recobase::SegmentArrays arrays = image.MakeSegmentDataUndMask(&segment);
  EXPECT_EQ(segment.dwStartAddress, 0x100u);
  EXPECT_EQ(segment.dwEndAddress, 0x103u);
  ASSERT_EQ(segment.lpData, arrays.data.get());
  ASSERT_EQ(segment.lpMask, arrays.mask.get());
  EXPECT_EQ(bytes(segment.lpData, 4), (std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0xFF}));
  EXPECT_EQ(bytes(segment.lpMask, 4), (std::vector<std::uint8_t>{0xFF, 0x00, 0xFF, 0x00}));
  // The caller's fields stay as they were.
  EXPECT_EQ(segment.lpNext, &next);
  EXPECT_EQ(segment.snSegmentType, 2);

  // The arrays are copies: the image may change or go while the segment is in use.
  image.SetData(0x100, 0x99);
  image.ClrPatch(0x100);
  EXPECT_EQ(segment.lpData[0], 0x11);
  EXPECT_EQ(segment.lpMask[0], 0xFF);
  EXPECT_EQ(prompt.count(), 0u);
}

// The offset 0x80 moves 0xED80..0xEDFF to 0xEE00..0xEE7F. Insert() already takes the moved
// address: 0xEE7F is the last byte, index 0x7F.
TEST_F(DownloadSegment, MovedWindowGivesTheAddressesInEffect) {
  TCdiHexData image(0xED80, 0xEDFF, 0x80, 0xFF, 0);
  image.Insert(0xEE7F, static_cast<unsigned char>(0x5A));
  _EIB_DOWNLOAD_IMAGE_SEGMENT segment{};
  auto arrays = image.MakeSegmentDataUndMask(&segment);
  EXPECT_EQ(segment.dwStartAddress, 0xEE00u);
  EXPECT_EQ(segment.dwEndAddress, 0xEE7Fu);
  EXPECT_EQ(segment.lpData[0x7F], 0x5A);
  EXPECT_EQ(segment.lpMask[0x7F], 0xFF);
  EXPECT_EQ(segment.lpMask[0x7E], 0x00);
}

// A second call makes new arrays and redirects the segment to them. The first pair belongs to its
// holder and keeps the old mask, here from before SetPatchAllData().
TEST_F(DownloadSegment, FillingAgainLeavesTheFirstArraysWithTheirHolder) {
  TCdiHexData image(0, 1, 0, 0xAA, 0);
  _EIB_DOWNLOAD_IMAGE_SEGMENT segment{};
  auto first = image.MakeSegmentDataUndMask(&segment);
  image.SetPatchAllData();
  auto second = image.MakeSegmentDataUndMask(&segment);
  EXPECT_EQ(segment.lpMask, second.mask.get());
  EXPECT_EQ(bytes(first.mask.get(), 2), (std::vector<std::uint8_t>{0x00, 0x00}));
  EXPECT_EQ(bytes(second.mask.get(), 2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
}

// A null segment leads to a report that carries the name of the buffer.
TEST_F(DownloadSegment, NoSegmentIsReported) {
  TCdiHexData image(0, 1, 0, 0xFF, 0);
  image.Name = "neu";
  expectReport([&] { (void)image.MakeSegmentDataUndMask(nullptr); }, "TCdiHexData::MakeSegmentDataUndMask",
               "pSegment == NULL", "neu");
}

