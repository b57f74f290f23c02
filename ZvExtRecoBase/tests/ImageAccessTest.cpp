// Addressed access to the image buffer: the address check and its report,
// byte, word and run inserts, counting and the checksums.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "TCdiHexData.h"

using recotest::BoxesFixture;

class ImageAccess : public BoxesFixture {};

// Both ends belong to the window: 0x8000 and 0x83FF are valid, their outer neighbours are not.
// IsValidAddr answers with a bool and leaves the reporting to the accessors, hence the count of
// zero boxes.
TEST_F(ImageAccess, ValidAddressesAreExactlyTheWindowWithoutAnyBox) {
  TCdiHexData image(0x8000, 0x83FF, 0, 0xFF, 0);
  EXPECT_TRUE(image.IsValidAddr(0x8000));
  EXPECT_TRUE(image.IsValidAddr(0x83FF));
  EXPECT_FALSE(image.IsValidAddr(0x7FFF));
  EXPECT_FALSE(image.IsValidAddr(0x8400));
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ImageAccess, AddressBeyondTheWindowIsReportedWithTheAddressAndTheWindow) {
  TCdiHexData image(0x8000, 0x83FF, 0, 0xFF, 0);
  image.Name = "UserSoftware";
  image.Info = "neu";
  // The first line of the report names the bound that was broken, the three lines after it give
  // the address and the window. Name and Info of the image travel with the report.
  expectReport([&] { image.GetData(0x8400); }, "TCdiHexData::ThrowGPE",
               "* dwAddr > dwAddrEnd *\n\ndwAddr \t\t= 0x00008400\ndwAddrStart \t= 0x00008000\ndwAddrEnd \t= "
               "0x000083FF\n",
               "UserSoftware", "neu");
  expectReport([&] { image.SetPatch(0x7FFF); }, "TCdiHexData::ThrowGPE",
               "* dwAddr < dwAddrStart *\n\ndwAddr \t\t= 0x00007FFF\ndwAddrStart \t= 0x00008000\ndwAddrEnd \t= "
               "0x000083FF\n",
               "UserSoftware", "neu");
  // The refused SetPatch has set no flag inside the window.
  EXPECT_EQ(image.PatchAnzahl(), 0u);
}

TEST_F(ImageAccess, GetPointerAnswersTheArrayPositionAndNothingForNoArray) {
  TCdiHexData image(0x100, 0x1FF, 0, 0xFF, 0);
  // The position is the address less the window start: 0x110 - 0x100 = 0x10.
  EXPECT_EQ(image.GetPointer(image.Data(), 0x110), image.Data() + 0x10);
  // 0x5000 lies outside the window, yet no box appears: a null array is answered with null instead
  // of an address report.
  EXPECT_EQ(image.GetPointer(nullptr, 0x5000), nullptr);
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(ImageAccess, SetDataLeavesTheFlagAndClrPatchLeavesTheData) {
  TCdiHexData image(0x100, 0x1FF, 0, 0xFF, 0);
  // SetData writes the byte alone, Insert writes byte and flag, and ClrPatch takes back the flag
  // alone.
  image.SetData(0x100, 0x12);
  EXPECT_FALSE(image.GetPatch(0x100));
  image.Insert(0x101u, static_cast<unsigned char>(0x34));
  image.ClrPatch(0x101);
  EXPECT_FALSE(image.GetPatch(0x101));
  EXPECT_EQ(image.GetData(0x101), 0x34);
}

TEST_F(ImageAccess, WordIsInsertedHighByteFirstAndStopsAtTheWindowEnd) {
  TCdiHexData image(0x10, 0x1F, 0, 0xFF, 0);
  image.Insert(0x14u, static_cast<unsigned short>(0x1234));
  EXPECT_EQ(image.GetData(0x14), 0x12);
  EXPECT_EQ(image.GetData(0x15), 0x34);
  EXPECT_EQ(image.PatchAnzahl(), 2u);
  // The high byte 0xAB goes in at 0x1F before the low byte's address 0x20 is refused. The word
  // therefore stays half written, with the flag at 0x1F set.
  expectReport([&] { image.Insert(0x1Fu, static_cast<unsigned short>(0xABCD)); }, "TCdiHexData::ThrowGPE",
               "* dwAddr > dwAddrEnd *\n\ndwAddr \t\t= 0x00000020\ndwAddrStart \t= 0x00000010\ndwAddrEnd \t= "
               "0x0000001F\n");
  EXPECT_EQ(image.GetData(0x1F), 0xAB);
  EXPECT_TRUE(image.GetPatch(0x1F));
}

TEST_F(ImageAccess, RunInsertPatchesEachByteAndCountZeroDoesNothing) {
  TCdiHexData image(0x10, 0x1F, 0, 0xFF, 0);
  const unsigned char run[] = {1, 2, 3};
  image.Insert(0x10u, run, static_cast<unsigned short>(0));
  EXPECT_EQ(image.PatchAnzahl(), 0u);
  // 0x1D + 3 - 1 = 0x1F, so the run ends exactly on the last address of the window.
  image.Insert(0x1Du, run, static_cast<unsigned short>(3));
  EXPECT_EQ(image.PatchAnzahl(0x1D, 3), 3u);
  EXPECT_EQ(image.GetData(0x1F), 3);
}

TEST_F(ImageAccess, PatchCountOverARangeReportsAddressesOutsideTheWindow) {
  TCdiHexData image(0x10, 0x1F, 0, 0xFF, 0);
  image.SetPatch(0x11);
  image.SetPatch(0x1F);
  EXPECT_EQ(image.PatchAnzahl(), 2u);
  EXPECT_EQ(image.PatchAnzahl(0x10, 2), 1u);
  EXPECT_EQ(image.PatchAnzahl(0x10, 0), 0u);
  // 0x1F is still inside; the count is broken off at the second address, 0x20.
  expectReport([&] { image.PatchAnzahl(0x1F, 2); }, "TCdiHexData::ThrowGPE",
               "* dwAddr > dwAddrEnd *\n\ndwAddr \t\t= 0x00000020\ndwAddrStart \t= 0x00000010\ndwAddrEnd \t= "
               "0x0000001F\n");
}

TEST_F(ImageAccess, ChecksumsSubtractEveryByteFromTheStartValue) {
  TCdiHexData image(0x100, 0x101, 0, 0xFF, 0);
  image.Insert(0x100u, static_cast<unsigned char>(0x01));
  image.Insert(0x101u, static_cast<unsigned char>(0x02));
  // Modulo 256: 0 - 0x01 - 0x02 = 0xFD.
  EXPECT_EQ(image.Checksumme8Bit(0), 0xFD);
  // A count of zero gives the start value back unchanged.
  EXPECT_EQ(image.Checksumme8Bit(0x100, 0, 0x42), 0x42);
  // The range holds one byte: 0x10 - 0x02 = 0x0E.
  EXPECT_EQ(image.Checksumme8Bit(0x101, 1, 0x10), 0x0E);

  // Two fill bytes of 0xFF add up to 0x1FE. In 16 bits 0 - 0x1FE = 0xFE02, and the 8-bit sum is
  // its low byte 0x02.
  TCdiHexData filler(0x100, 0x101, 0, 0xFF, 0);
  // Unpatched bytes count with their value.
  EXPECT_EQ(filler.Checksumme16Bit(0), 0xFE02);
  EXPECT_EQ(filler.Checksumme16Bit(0x100, 0, 0x1234), 0x1234);
  EXPECT_EQ(filler.Checksumme8Bit(0), 0x02);
  expectReport([&] { filler.Checksumme16Bit(0x101, 2, 0); }, "TCdiHexData::ThrowGPE",
               "* dwAddr > dwAddrEnd *\n\ndwAddr \t\t= 0x00000102\ndwAddrStart \t= 0x00000100\ndwAddrEnd \t= "
               "0x00000101\n");
}

TEST_F(ImageAccess, AddressRunsAtTheTopOfTheAddressSpaceDoNotWrapIntoTheWindow) {
  TCdiHexData image(0xFFFFFFF0, 0xFFFFFFFF, 0, 0xFF, 0);
  image.Insert(0xFFFFFFFFu, static_cast<unsigned char>(0x01));
  // The low byte's address 0xFFFFFFFF + 1 wraps to 0, so the report names the start of the window
  // and not its end.
  expectReport([&] { image.Insert(0xFFFFFFFFu, static_cast<unsigned short>(0x1234)); }, "TCdiHexData::ThrowGPE",
               "* dwAddr < dwAddrStart *\n\ndwAddr \t\t= 0x00000000\ndwAddrStart \t= 0xFFFFFFF0\ndwAddrEnd \t= "
               "0xFFFFFFFF\n");
  // The count stays 1 because the high byte landed on 0xFFFFFFFF, which was already flagged. The
  // range of 16 ends on the last 32-bit address, so counting it must not depend on an address
  // beyond that.
  EXPECT_EQ(image.PatchAnzahl(0xFFFFFFF0, 16), 1u);
}
