// Merging one image buffer into another (position by position, by address,
// whole image) and keeping only the bytes that differ from an earlier image.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

using recotest::BoxesFixture;

class ImageMerge : public BoxesFixture {};

TEST_F(ImageMerge, PositionMergeCopiesPatchedBytesAndCountsChangedOnes) {
  // Positions: 0 both patched equal, 1 both patched different, 2 only this, 3 only other, 4 neither.
  TCdiHexData self(0x100, 0x104, 0, 0xFF, 0);
  // The windows lie far apart on purpose: this merge pairs index with index, so 0x9001 meets
  // 0x101.
  TCdiHexData other(0x9000, 0x9004, 0, 0xEE, 0);
  self.Insert(0x100u, static_cast<unsigned char>(0x11));
  self.Insert(0x101u, static_cast<unsigned char>(0x22));
  self.Insert(0x102u, static_cast<unsigned char>(0x33));
  other.Insert(0x9000u, static_cast<unsigned char>(0x11));
  other.Insert(0x9001u, static_cast<unsigned char>(0x99));
  other.Insert(0x9003u, static_cast<unsigned char>(0x44));
  // A mask value of 5 makes visible that the merge takes over the other image's mask byte as it
  // is.
  other.Patch()[3] = 5;
  // The return value counts position 1, where a patched byte was replaced by a different one.
  // Position 3 receives a new byte but does not count, since nothing was patched there before.
  EXPECT_EQ(self.Insert(other), 1u);
  const unsigned char data[] = {0x11, 0x99, 0x33, 0x44, 0xFF};
  const unsigned char patch[] = {1, 1, 1, 5, 0};
  EXPECT_TRUE(std::equal(data, data + 5, self.Data()));
  EXPECT_TRUE(std::equal(patch, patch + 5, self.Patch()));
}

TEST_F(ImageMerge, PositionMergeIntoAnEqualCopyChangesNothing) {
  TCdiHexData self(0, 0xF, 0, 0xFF, 0);
  self.Insert(3u, static_cast<unsigned char>(7));
  const auto copy = self.Dup();
  // Merging equal patched bytes gives 0, so the result tells whether bytes were overwritten, not
  // how many were patched.
  EXPECT_EQ(self.Insert(*copy), 0u);
  EXPECT_EQ(self.PatchAnzahl(), 1u);
  EXPECT_EQ(self.GetData(3), 7);
}

TEST_F(ImageMerge, PositionMergeOfDifferentLengthsReportsAndChangesNothing) {
  TCdiHexData self(0, 0xF, 0, 0xFF, 0);
  // One byte longer than self, 17 against 16. All its flags are set, so a merge that began before
  // comparing the lengths would show up in the count.
  TCdiHexData other(0, 0x10, 0, 0xFF, 0);
  other.SetPatchAllData();
  self.Name = "Neu";
  expectReport([&] { self.Insert(other); }, "TCdiHexData::Insert", "this->cbBufferSize != Insert->cbBufferSize", "Neu");
  EXPECT_EQ(self.PatchAnzahl(), 0u);
}

TEST_F(ImageMerge, AddressMergeMarksInsertedBytesWithOne) {
  TCdiHexData self(0x10, 0x1F, 0, 0xFF, 0);
  TCdiHexData other(0x10, 0x1F, 0, 0xFF, 0);
  other.Insert(0x12u, static_cast<unsigned char>(0xAB));
  // The mask is written directly with 9, which flags 0x13 without going through Insert; SetData
  // then supplies its byte.
  other.Patch()[3] = 9;
  other.SetData(0x13, 0xCD);
  // A length of zero merges nothing.
  self.Insert(other, 0x10, 0);
  EXPECT_EQ(self.PatchAnzahl(), 0u);
  self.Insert(other, 0x10, 0x10);
  // Unlike the merge by position, which keeps the other mask value, this one sets 1, also where
  // the source holds 9.
  EXPECT_EQ(self.Patch()[2], 1);
  EXPECT_EQ(self.Patch()[3], 1);
  EXPECT_EQ(self.GetData(0x13), 0xCD);
  EXPECT_EQ(self.PatchAnzahl(), 2u);
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ImageMerge, AddressMergePastTheOtherWindowStopsThereWithItsReport) {
  TCdiHexData self(0x10, 0x2F, 0, 0xFF, 0);
  TCdiHexData other(0x10, 0x1F, 0, 0xFF, 0);
  other.Name = "Quelle";
  other.SetPatchAllData();
  // The run 0x18..0x27 fits into self but leaves the source after 0x1F. The report carries the
  // source's name because its window is the one exceeded.
  expectReport([&] { self.Insert(other, 0x18, 0x10); }, "TCdiHexData::ThrowGPE",
               "* dwAddr > dwAddrEnd *\n\ndwAddr \t\t= 0x00000020\ndwAddrStart \t= 0x00000010\ndwAddrEnd \t= "
               "0x0000001F\n",
               "Quelle");
  // The eight bytes 0x18..0x1F were merged before the report and stay; there is no rollback.
  EXPECT_EQ(self.PatchAnzahl(), 8u);
}

TEST_F(ImageMerge, FirmwareTypeDataReadAtTheMovedWindowLandsAtTheWindowAsConstructed) {
  // The type data are read at 0xEE00..0xEE7F into a buffer built over 0xED80..0xEDFF.
  TCdiHexData typeData(0xED80, 0xEDFF, 0, 0xFF, 0);
  // With the offset, records addressed from 0xEE00 fall on index 0 onwards.
  typeData.SetOffset(0x80);
  auto stream = recotest::streamOf(recotest::crlf({"SX ", "S107EE00A1A2A3A480", "S11BFB974FE3CA0327", "S9030000FC"}));
  ASSERT_TRUE(typeData.Read(&stream, ""));
  // Has to follow the read and come before the merge. Index 0 is now addressed as 0xED80 again, so
  // the byte read at 0xEE7F lands at 0xEDFF in the firmware.
  typeData.SetOffset(0);
  TCdiHexData firmware(0x8400, 0xEDFF, 0, 0xFF, 0);
  firmware.Insert(typeData, 0xED80, 128);
  // Two records of four data bytes each; the unpatched rest of the 128 addresses sets no flags in
  // the firmware.
  EXPECT_EQ(firmware.PatchAnzahl(), 8u);
  EXPECT_EQ(firmware.GetData(0xED80), 0xA1);
  EXPECT_EQ(firmware.GetData(0xED83), 0xA4);
  EXPECT_EQ(firmware.GetData(0xEDFF), 0xB4);
  EXPECT_TRUE(firmware.GetPatch(0xEDFC));
}

TEST_F(ImageMerge, AddMergesAtAddressesAndStopsAtTheFirstOutsideThisWindow) {
  TCdiHexData self(0x10, 0x1F, 0, 0xFF, 0);
  TCdiHexData inside(0x14, 0x17, 0, 0xFF, 0);
  inside.Insert(0x15u, static_cast<unsigned char>(0x55));
  self.Add(inside);
  EXPECT_EQ(self.PatchAnzahl(), 1u);
  EXPECT_EQ(self.GetData(0x15), 0x55);

  // This image overlaps the end of self. 0x1E is merged first and stays, then 0x20 is reported,
  // which leaves two flags with the earlier one at 0x15.
  TCdiHexData reaching(0x1E, 0x21, 0, 0xFF, 0);
  reaching.Insert(0x1Eu, static_cast<unsigned char>(1));
  reaching.Insert(0x20u, static_cast<unsigned char>(2));
  expectReport([&] { self.Add(reaching); }, "TCdiHexData::ThrowGPE",
               "* dwAddr > dwAddrEnd *\n\ndwAddr \t\t= 0x00000020\ndwAddrStart \t= 0x00000010\ndwAddrEnd \t= "
               "0x0000001F\n");
  EXPECT_EQ(self.GetData(0x1E), 1);
  EXPECT_EQ(self.PatchAnzahl(), 2u);
}

TEST_F(ImageMerge, ComparisonKeepsFlaggedOnlyBytesThatDifferFromTheEarlierImage) {
  // Per address: new flag, new byte, old flag, old byte -> new flag afterwards.
  struct Case {
    bool newFlag;
    unsigned char newByte;
    bool oldFlag;
    unsigned char oldByte;
    bool flagAfter;
  };
  // In these cases the flag afterwards is set exactly where the bytes differ. The fourth matters
  // most: the new image has nothing there, but the old 0x20 must be overwritten with 0xFF. In the
  // last, a flagged byte loses its flag because the old image holds the same value unflagged.
  const Case cases[] = {
      {true, 0x10, true, 0x10, false},  {true, 0x10, true, 0x20, true},   {true, 0x10, false, 0xFF, true},
      {false, 0xFF, true, 0x20, true},  {false, 0xFF, true, 0xFF, false}, {false, 0xFF, false, 0xFF, false},
      {true, 0xFF, false, 0xFF, false},
  };
  const auto n = static_cast<std::uint32_t>(std::size(cases));
  TCdiHexData fresh(0, n - 1, 0, 0xFF, 0);
  TCdiHexData earlier(0, n - 1, 0, 0xFF, 0);
  for (std::uint32_t i = 0; i < n; ++i) {
    // Byte and flag are set separately, since Insert would tie them together and the unflagged
    // cases need a chosen byte too.
    fresh.SetData(i, cases[i].newByte);
    if (cases[i].newFlag) fresh.SetPatch(i);
    earlier.SetData(i, cases[i].oldByte);
    if (cases[i].oldFlag) earlier.SetPatch(i);
  }
  EXPECT_TRUE(fresh.PatchAbgleich(&earlier));
  for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(fresh.GetPatch(i), cases[i].flagAfter) << "case " << i;
  // The address gained a flag but keeps its own byte; the old 0x20 is not copied in.
  EXPECT_EQ(fresh.GetData(3), 0xFF);
}

TEST_F(ImageMerge, ComparisonOfEqualImagesClearsEveryFlag) {
  TCdiHexData fresh(0x8000, 0x80FF, 0, 0xFF, 0);
  // Flags every third address, so patched and unpatched bytes both take part in the comparison.
  for (std::uint32_t a = 0x8000; a < 0x8100; a += 3) fresh.Insert(a, static_cast<unsigned char>(a));
  const auto earlier = fresh.Dup();
  EXPECT_TRUE(fresh.PatchAbgleich(earlier.get()));
  EXPECT_EQ(fresh.PatchAnzahl(), 0u);
}

TEST_F(ImageMerge, ComparisonWithoutEarlierImageOrCommonAddressesChangesNothing) {
  TCdiHexData fresh(0x100, 0x10F, 0, 0xFF, 0);
  fresh.SetPatchAllData();
  EXPECT_TRUE(fresh.PatchAbgleich(nullptr));
  TCdiHexData empty(0x100, 0x10F, 0, 0xFF, 0);
  // The bytes are equal here, yet no flag is cleared: an earlier image without a single flag
  // counts as nothing to compare with.
  EXPECT_TRUE(fresh.PatchAbgleich(&empty));
  // The two windows touch the compared one on either side, at 0x0FF and 0x110, without sharing an
  // address.
  TCdiHexData below(0x0F0, 0x0FF, 0, 0xFF, 0);
  below.SetPatchAllData();
  TCdiHexData above(0x110, 0x11F, 0, 0xFF, 0);
  above.SetPatchAllData();
  EXPECT_TRUE(fresh.PatchAbgleich(&below));
  EXPECT_TRUE(fresh.PatchAbgleich(&above));
  EXPECT_EQ(fresh.PatchAnzahl(), 16u);

  // Only the common addresses 0x108..0x10F are compared.
  TCdiHexData overlap(0x108, 0x117, 0, 0xFF, 0);
  overlap.SetPatchAllData();
  // The eight shared bytes are 0xFF in both images and lose their flags. The following count shows
  // that 0x100..0x107 kept theirs.
  EXPECT_TRUE(fresh.PatchAbgleich(&overlap));
  EXPECT_EQ(fresh.PatchAnzahl(), 8u);
  EXPECT_EQ(fresh.PatchAnzahl(0x100, 8), 8u);
  EXPECT_EQ(prompt.count(), 0u);
}
