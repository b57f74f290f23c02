// The image buffer as a whole: its window, fill, offset, mask clearing and duplication.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

using recotest::BoxesFixture;

namespace {

// Compares the raw mask values, not just set or unset: a mask byte of 7 does not pass for a flag
// of 1.
bool allPatchEqual(const TCdiHexData& image, unsigned char flag) {
  for (std::uint32_t i = 0; i < image.Size(); ++i)
    if (image.Patch()[i] != flag) return false;
  return true;
}

}  // namespace

class ImageBuffer : public BoxesFixture {};

TEST_F(ImageBuffer, NewBufferHoldsFillBytesUnpatchedForAnyFill) {
  // The flags have to be clear for each fill value, so a byte's value says nothing about whether
  // it is patched.
  for (unsigned fill : {0x00u, 0x5Au, 0xFFu}) {
    TCdiHexData image(0x8000, 0x83FF, 0, static_cast<unsigned char>(fill), 0);
    ASSERT_EQ(image.Size(), 0x400u);
    EXPECT_EQ(image.AddrStart(), 0x8000u);
    EXPECT_EQ(image.AddrEnd(), 0x83FFu);
    EXPECT_TRUE(allPatchEqual(image, 0));
    for (std::uint32_t i = 0; i < image.Size(); ++i) ASSERT_EQ(image.Data()[i], fill);
    EXPECT_EQ(image.LineCount(), 0u);
    EXPECT_TRUE(image.Name.empty());
    EXPECT_TRUE(image.Info.empty());
  }
  // Start and end may be equal, since both are inclusive; the buffer then holds one byte.
  TCdiHexData one(0x1234, 0x1234, 0, 0xFF, 0);
  EXPECT_EQ(one.Size(), 1u);
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ImageBuffer, ReversedWindowIsReportedWithEndThenStart) {
  // The addresses in this report are padded to six digits, not to eight as in the reports of the
  // address check.
  expectReport([] { TCdiHexData image(0x8000, 0x7FFF, 0, 0xFF, 0); }, "TCdiHexData::TCdiHexData",
               "dwOrgEnd=0x007FFF < dwOrgStart=0x008000");
}

TEST_F(ImageBuffer, WindowOfTheWholeAddressSpaceOrWrappingIsRefused) {
  // The size is end - start + 1. For 0..0xFFFFFFFF that is 2^32, which would become 0 in 32 bits.
  expectReport([] { TCdiHexData image(0, 0xFFFFFFFF, 0, 0xFF, 0); }, "TCdiHexData::TCdiHexData",
               "dwOrgEnd=0xFFFFFFFF - dwOrgStart=0x000000: window of 2^32 bytes");
  // Here the size is harmless, but the moved end 0xFFFFFFFF + 1 does not fit into 32 bits.
  expectReport([] { TCdiHexData image(0xFFFFFF00, 0xFFFFFFFF, 1, 0xFF, 0); }, "TCdiHexData::TCdiHexData",
               "dwOrgEnd=0xFFFFFFFF + dwAddrOffset=0x000001 > 0xFFFFFFFF");
  // The same window without the offset is accepted, so reaching the last address is allowed and
  // passing it is not.
  TCdiHexData top(0xFFFFFF00, 0xFFFFFFFF, 0, 0xFF, 0);
  EXPECT_EQ(top.Size(), 0x100u);
}

TEST_F(ImageBuffer, OffsetMovesTheWindowAndKeepsTheBytesAtTheirIndexes) {
  TCdiHexData image(0xED80, 0xEDFF, 0, 0xFF, 0);
  image.Insert(0xED80u, static_cast<unsigned char>(0x42));
  // 0xED80 + 0x80 = 0xEE00. The byte stays at index 0 of the array; what changes is the address
  // under which it is found.
  image.SetOffset(0x80);
  EXPECT_EQ(image.AddrStart(), 0xEE00u);
  EXPECT_EQ(image.AddrEnd(), 0xEE7Fu);
  EXPECT_EQ(image.GetData(0xEE00), 0x42);
  EXPECT_TRUE(image.GetPatch(0xEE00));
  // The offset counts from the window as constructed and is not added to the previous one, so 0
  // restores the original addresses.
  image.SetOffset(0);
  EXPECT_EQ(image.AddrStart(), 0xED80u);
  EXPECT_EQ(image.GetData(0xED80), 0x42);
}

TEST_F(ImageBuffer, OffsetThatWouldWrapIsRefusedAndTheWindowStays) {
  TCdiHexData image(0xFFFFFF00, 0xFFFFFFF0, 0, 0xFF, 0);
  // 0xFFFFFFF0 + 0x10 = 2^32 is one too many. Window and offset have to stay as they were before
  // the refused call.
  expectReport([&] { image.SetOffset(0x10); }, "TCdiHexData::SetOffset",
               "dwOrgEnd=0xFFFFFFF0 + dwAddrOffset=0x000010 > 0xFFFFFFFF");
  EXPECT_EQ(image.AddrStart(), 0xFFFFFF00u);
  EXPECT_EQ(image.AddrOffset(), 0u);
  // The largest offset that fits: 0xFFFFFFF0 + 0xF = 0xFFFFFFFF.
  image.SetOffset(0xF);
  EXPECT_EQ(image.AddrEnd(), 0xFFFFFFFFu);
}

TEST_F(ImageBuffer, PatchAllThenClearForFillLeavesNothingPatched) {
  TCdiHexData image(0x100, 0x1FF, 0, 0xFF, 0);
  image.SetPatchAllData();
  EXPECT_TRUE(allPatchEqual(image, 1));
  // SetData changes the byte and leaves its flag set. Of the 256 flagged bytes 255 still hold 0xFF
  // and lose their flag; 0x180 differs and keeps it.
  image.SetData(0x180, 0x00);
  image.ClrPatchForData(0xFF);
  EXPECT_EQ(image.PatchAnzahl(), 1u);
  EXPECT_TRUE(image.GetPatch(0x180));
  EXPECT_EQ(image.GetData(0x180), 0x00);
}

TEST_F(ImageBuffer, RangeClearTouchesOnlyMatchingBytesInsideTheRange) {
  struct Case {
    std::uint32_t von, bis;
    std::uint32_t patchedAfter;
  };
  // Window 0x10..0x1F, every byte 0xFF and patched.
  const Case cases[] = {
      {0x10, 0x1F, 0}, {0x10, 0x10, 15}, {0x1F, 0x1F, 15}, {0x12, 0x15, 12}, {0x14, 0x14, 15},
  };
  // Both ends of the range are cleared too: 0x12..0x15 takes four flags, which leaves 16 - 4 = 12.
  // A fresh image per case keeps the counts independent.
  for (const auto& c : cases) {
    TCdiHexData image(0x10, 0x1F, 0, 0xFF, 0);
    image.SetPatchAllData();
    image.ClrPatchForData(0xFF, c.von, c.bis);
    EXPECT_EQ(image.PatchAnzahl(), c.patchedAfter) << std::hex << c.von << "-" << c.bis;
    for (std::uint32_t a = c.von; a <= c.bis; ++a) EXPECT_FALSE(image.GetPatch(a));
  }
  TCdiHexData image(0x10, 0x1F, 0, 0xFF, 0);
  image.SetPatchAllData();
  // One byte in the range no longer matches: 0x12 and 0x14 are cleared, 0x13 keeps its flag, so 16
  // - 2 = 14 remain.
  image.SetData(0x13, 0x00);
  image.ClrPatchForData(0xFF, 0x12, 0x14);
  EXPECT_TRUE(image.GetPatch(0x13));
  EXPECT_EQ(image.PatchAnzahl(), 14u);
}

TEST_F(ImageBuffer, RangeClearOutsideTheWindowReportsAndClearsNothing) {
  struct Case {
    std::uint32_t von, bis;
    const char* firstLine;
  };
  // The cases also fix which bound is named: for 0x20..0x20 both ends lie outside and the report
  // names dwAddrVon. A reversed range is reported although both of its ends lie inside.
  const Case cases[] = {
      {0x15, 0x14, "dwAddrVon > dwAddrBis"},   {0x0F, 0x14, "dwAddrVon < dwAddrStart"},
      {0x20, 0x20, "dwAddrVon > dwAddrEnd"},   {0x10, 0x20, "dwAddrBis > dwAddrEnd"},
      {0x00, 0x0F, "dwAddrVon < dwAddrStart"},
  };
  for (const auto& c : cases) {
    TCdiHexData image(0x10, 0x1F, 0, 0xFF, 0);
    image.Name = "UserSoftware";
    image.SetPatchAllData();
    expectReport([&] { image.ClrPatchForData(0xFF, c.von, c.bis); }, "TCdiHexData::ClrPatchForData", c.firstLine,
                 "UserSoftware");
    // The range is checked before the first flag is touched. For 0x10..0x20 the part inside the
    // window is not cleared either.
    EXPECT_TRUE(allPatchEqual(image, 1));
  }
}

TEST_F(ImageBuffer, DupCopiesWindowDataAndMaskValuesAndPrefixesTheNames) {
  // The window is built with an offset of 0x80, so 0xED80..0xEDFF is addressed as 0xEE00..0xEE7F
  // and 0xEE10 is index 0x10.
  TCdiHexData image(0xED80, 0xEDFF, 0x80, 0x00, 0x55);
  image.Name = "Alte Firmware";
  image.Info = "gelesen";
  image.Insert(0xEE10u, static_cast<unsigned char>(0x99));
  // A mask value other than 0 and 1 shows that the mask is copied byte for byte and not reduced to
  // set or unset.
  image.Patch()[5] = 7;
  const auto copy = image.Dup();
  EXPECT_EQ(copy->Name, "Dup: Alte Firmware");
  EXPECT_EQ(copy->Info, "Dup: gelesen");
  // The copy answers the moved window, so the offset is carried over and not only the constructed
  // bounds.
  EXPECT_EQ(copy->AddrStart(), 0xEE00u);
  EXPECT_EQ(copy->AddrEnd(), 0xEE7Fu);
  EXPECT_EQ(copy->ChkSumBase(), 0x55);
  EXPECT_EQ(copy->FillByte(), 0x00);
  EXPECT_TRUE(std::equal(image.Data(), image.Data() + image.Size(), copy->Data()));
  EXPECT_TRUE(std::equal(image.Patch(), image.Patch() + image.Size(), copy->Patch()));
  EXPECT_EQ(copy->Patch()[5], 7);
}

TEST_F(ImageBuffer, DupCopyTakesExactlyTheBufferLengthAndRefusesShorterArrays) {
  TCdiHexData image(0, 3, 0, 0xFF, 0);
  const unsigned char patch[6] = {1, 0, 1, 0, 1, 1};
  const unsigned char data[6] = {10, 11, 12, 13, 14, 15};
  // The arrays hold six entries, the buffer four. Entries 4 and 5 are ignored; the flags 1, 0, 1,
  // 0 give a count of 2.
  image.DupCopyPatchData(6, patch, data);
  EXPECT_EQ(image.GetData(3), 13);
  EXPECT_FALSE(image.GetPatch(3));
  EXPECT_EQ(image.PatchAnzahl(), 2u);

  TCdiHexData other(0, 3, 0, 0xFF, 0);
  // Three entries cannot fill four positions. The length is checked before copying, so flags and
  // fill bytes stay untouched.
  expectReport([&] { other.DupCopyPatchData(3, patch, data); }, "TCdiHexData::DupCopyPatchData",
               "cbBufferSize > _cbBufferSize");
  EXPECT_EQ(other.PatchAnzahl(), 0u);
  EXPECT_EQ(other.GetData(0), 0xFF);
}
