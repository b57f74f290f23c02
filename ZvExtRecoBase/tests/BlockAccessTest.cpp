// The typed, read-only view on the bytes of one memory window.
#include <gtest/gtest.h>

#include "RecoTestSupport.h"
#include "TRecoDataManagament.h"

namespace {

// The window 0x8000..0x83FF; byte i of the stream holds i modulo 256.
TMemoryStream windowStream(std::uint32_t size = 0x400) {
  std::string bytes;
  for (std::uint32_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i & 0xFF));
  return recotest::streamOf(bytes);
}

}  // namespace

// Gives each test a fresh stream and a view on it with sub-blocks of 0x10 bytes. The boxes a
// refused read shows are collected by detailBox, so a test can check both the answer and the
// message.
class BlockAccess : public recotest::BoxesFixture {
 protected:
  // Declared before view, because members are built in this order and view is given the stream's
  // address.
  TMemoryStream stream = windowStream();
  TRecoDataManagament view{&stream, 0x8000, 0x83FF, 0x10, false};

  // The last detail box shown must be this one, and it must be the only one since the mark.
  void expectBox(std::size_t mark, const std::string& caption, const std::string& header, const std::string& detail,
                 const std::string& operation) {
    const auto shown = detailBox.shown();
    // mark is the number of boxes shown before the call under test. The assertion ends just this
    // helper, which keeps back() from being used on an empty list; the calling test runs on.
    ASSERT_EQ(shown.size(), mark + 1);
    EXPECT_EQ(shown.back().caption, caption);
    EXPECT_EQ(shown.back().programId, header);
    EXPECT_EQ(shown.back().text, detail);
    EXPECT_EQ(shown.back().iconFlags, 16u);
    EXPECT_EQ(shown.back().function, operation);
    EXPECT_EQ(shown.back().sourceFile, "RecoDataManagement");
    // The line is checked for being set and not for its value, so that edits to the view's source
    // do not break the tests.
    EXPECT_GT(shown.back().line, 0);
  }
};

// Address 0x83FF is offset 0x3FF, whose byte is 0x3FF modulo 256 = 0xFF. It is the last one that
// may be read.
TEST_F(BlockAccess, BytesAreReadByOffsetOrAddressUpToTheWindowEnd) {
  unsigned char value = 0;
  EXPECT_TRUE(view.GetByteFromAddr(0x83FF, value));
  EXPECT_EQ(value, 0xFF);
  EXPECT_TRUE(view.GetByte(0x3FE, value));
  EXPECT_EQ(value, 0xFE);
  EXPECT_TRUE(view.GetByte(0x10, value));
  EXPECT_EQ(value, 0x10);
  EXPECT_EQ(detailBox.count(), 0u);
}

// Tries the first address behind the window and the last one before it. The value is preset to
// 0x77 to show that a refused read does not write to it.
TEST_F(BlockAccess, AddressOutsideTheWindowIsShownAndLeavesTheValue) {
  unsigned char value = 0x77;
  EXPECT_FALSE(view.GetByteFromAddr(0x8400, value));
  EXPECT_EQ(value, 0x77);
  expectBox(0, "Data could not read.", "Error",
            "Auszulesende Adresse liegt auserhalb des Speicherblocks!\r\nSpeicherblock:  0x8000 - "
            "0x83FF\r\nAuszulesende Adresse: 0x8400",
            "TRecoDataManagament::GetByteFromAddr");
  EXPECT_FALSE(view.GetByteFromAddr(0x7FFF, value));
  EXPECT_EQ(detailBox.count(), 2u);
}

TEST_F(BlockAccess, OffsetBeyondTheWindowIsShownAsOutOfRange) {
  unsigned char value = 0;
  // The window has 0x400 bytes, so 0x3FF is the last valid offset and 0x400 the first to be
  // refused.
  EXPECT_FALSE(view.GetByte(0x400, value));
  expectBox(0, "The readable byte is out of range.", "Error",
            "Auszulesende Byte-Position relativ zur Block-Startadresse: 0x0400\r\nAdressbereich Memory-Stream: 0x8000 "
            "- 0x83FF",
            "TRecoDataManagament::GetByte");
}

// Two views share one stream and are read in turn, so a read must not depend on where the other
// view left the stream's position. The last constructor argument chooses the order: false takes
// the first byte as the highest, true as the lowest.
TEST_F(BlockAccess, WordsAndDoubleWordsFollowTheByteOrderOfTheView) {
  auto bytes = recotest::streamOf(std::string("\x12\x34\x56\x78", 4));
  TRecoDataManagament bigEndian(&bytes, 0x100, 0x103, 0, false);
  TRecoDataManagament littleEndian(&bytes, 0x100, 0x103, 0, true);
  unsigned short word = 0;
  std::uint32_t dword = 0;
  EXPECT_TRUE(bigEndian.GetWord(0, word));
  EXPECT_EQ(word, 0x1234);
  EXPECT_TRUE(littleEndian.GetWord(0, word));
  EXPECT_EQ(word, 0x3412);
  EXPECT_TRUE(bigEndian.GetWordFromAddr(0x102, word));
  EXPECT_EQ(word, 0x5678);
  EXPECT_TRUE(bigEndian.GetDWord(0, dword));
  EXPECT_EQ(dword, 0x12345678u);
  EXPECT_TRUE(littleEndian.GetDWordFromAddr(0x100, dword));
  EXPECT_EQ(dword, 0x78563412u);
}

// The start alone is not enough: a word at 0x3FF has its second byte outside, a double word at
// 0x3FD its fourth. The last valid starts are 0x3FE and 0x3FC, which the end of the test reads.
TEST_F(BlockAccess, WordsAndDoubleWordsMustLieWhollyInsideTheWindow) {
  unsigned short word = 0x1111;
  std::uint32_t dword = 0x2222;
  EXPECT_FALSE(view.GetWord(0x3FF, word));
  expectBox(0, "The readable word is out of range.", "Error",
            "Auszulesende Byte-Position relativ zur Block-Startadresse: 0x03FF\r\nAdressbereich Memory-Stream: 0x8000 "
            "- 0x83FF",
            "TRecoDataManagament::GetWord");
  EXPECT_FALSE(view.GetDWord(0x3FD, dword));
  expectBox(1, "The readable dword is out of range.", "Error",
            "Auszulesende Byte-Position relativ zur Block-Startadresse: 0x03FD\r\nAdressbereich Memory-Stream: 0x8000 "
            "- 0x83FF",
            "TRecoDataManagament::GetDWord");
  EXPECT_FALSE(view.GetWordFromAddr(0x83FF, word));
  EXPECT_FALSE(view.GetDWordFromAddr(0x83FD, dword));
  // The mark is 3 because the word read by address two lines above has shown the third box, which
  // is not looked at itself.
  expectBox(3, "Data could not read.", "Error",
            "Auszulesende Adresse liegt auserhalb des Speicherblocks!\r\nSpeicherblock:  0x8000 - "
            "0x83FF\r\nAuszulesende Adresse: 0x83FD",
            "TRecoDataManagament::GetDWordFromAddr");
  EXPECT_EQ(word, 0x1111);
  EXPECT_EQ(dword, 0x2222u);
  EXPECT_TRUE(view.GetWord(0x3FE, word));
  EXPECT_TRUE(view.GetDWordFromAddr(0x83FC, dword));
  // The bytes at 0x3FC to 0x3FF are FC FD FE FF, joined with the first as the highest.
  EXPECT_EQ(dword, 0xFCFDFEFFu);
}

// The offsets pass the window check, but the stream ends after 0x200 bytes. The captions therefore
// tell of a failed read and not of a range error. The word at 0x1FF finds one of its bytes in the
// stream, the double word at 0x1FE two.
TEST_F(BlockAccess, StreamShorterThanTheWindowGivesCouldNotRead) {
  auto half = windowStream(0x200);
  TRecoDataManagament shortView(&half, 0x8000, 0x83FF, 0, false);
  unsigned char byte = 0;
  unsigned short word = 0;
  std::uint32_t dword = 0;
  EXPECT_FALSE(shortView.GetByte(0x200, byte));
  expectBox(0, "The byte could not read.", "Error",
            "Auszulesende Byte-Position relativ zur Block-Startadresse: 0x0200\r\nAdressbereich auszulesender Block: "
            "0x8000 - 0x83FF",
            "TRecoDataManagament::GetByte");
  EXPECT_FALSE(shortView.GetWord(0x1FF, word));
  EXPECT_EQ(detailBox.shown().back().caption, "The word could not read.");
  EXPECT_FALSE(shortView.GetDWord(0x1FE, dword));
  EXPECT_EQ(detailBox.shown().back().caption, "The dword could not read.");
}

TEST_F(BlockAccess, BitFieldsAreTakenFromTheirLeastSignificantBit) {
  auto a5 = recotest::streamOf("\xA5");
  TRecoDataManagament bits(&a5, 0x200, 0x200, 0, false);
  struct Case {
    unsigned char first, count, expected;
  };
  // 0xA5 is 1010 0101. Four bits from bit 4 give 1010 = 0x0A, and two bits from bit 1 give binary
  // 10 = 2. A count of 0 is accepted and gives 0.
  for (const Case& c : {Case{4, 4, 0x0A}, Case{0, 8, 0xA5}, Case{7, 1, 1}, Case{0, 0, 0}, Case{1, 2, 2}}) {
    // Preset to a value that none of the cases expects, so an answer of true without a written
    // result would be noticed.
    unsigned char value = 0xEE;
    EXPECT_TRUE(bits.GetBits(0, c.first, c.count, value));
    EXPECT_EQ(value, c.expected);
    value = 0xEE;
    EXPECT_TRUE(bits.GetBitsFromAddr(0x200, c.first, c.count, value));
    EXPECT_EQ(value, c.expected);
  }
  EXPECT_EQ(detailBox.count(), 0u);
}

// Start and count may reach 8 together; 5 + 4 and 4 + 5 are one too many. The two operations show
// different headers, "Fehler" and "Error", so the expected texts must not be made alike.
TEST_F(BlockAccess, TooManyBitsAreRefusedWithTheHeaderOfTheirOperation) {
  unsigned char value = 0x33;
  EXPECT_FALSE(view.GetBits(0, 5, 4, value));
  expectBox(0, "The bits could not read.\r\nThe stated count of bits at the stated start position is to large.",
            "Fehler", "Anzahl ausulesender Bits: 4\r\nStart-Position(Byte = Bit 7...Bit 0): 5",
            "TRecoDataManagament::GetBits");
  EXPECT_FALSE(view.GetBitsFromAddr(0x8000, 4, 5, value));
  expectBox(1, "The bits could not read.\r\nThe stated count of bits at the stated start position is to large.",
            "Error", "Anzahl ausulesender Bits: 5\r\nStart-Position(Byte = Bit 7...Bit 0): 4",
            "TRecoDataManagament::GetBitsFromAddr");
  EXPECT_EQ(value, 0x33);
}

TEST_F(BlockAccess, ViewWithoutStreamRefusesEveryRead) {
  TRecoDataManagament none(nullptr, 0x8000, 0x83FF, 0x10, false);
  unsigned char value = 0;
  TMemoryStream target;
  EXPECT_FALSE(none.GetByte(0, value));
  expectBox(0, "No valid data area available.", "Error", "", "TRecoDataManagament::CheckMemoryStreamExist");
  // With an offset outside the window and no stream, the range box is the one expected: the offset
  // is checked before the stream. Swapping these checks in the view would change the message.
  EXPECT_FALSE(none.GetBits(0x400, 0, 1, value));
  expectBox(1, "The readable byte is out of range.", "Error",
            "Auszulesende Byte-Position relativ zur Block-Startadresse: 0x0400\r\nAdressbereich Memory-Stream: 0x8000 "
            "- 0x83FF",
            "TRecoDataManagament::GetBits");
  EXPECT_FALSE(none.GetMemoryBlock(0x8000, 1, &target));
  EXPECT_FALSE(none.GetFirst(&target));
  // One box for each of the four refused calls, so a refusal inside a nested call must not be
  // shown twice.
  EXPECT_EQ(detailBox.count(), 4u);
}

// The start lies above the end. Even 0x8100, which lies between the two, must be refused.
TEST_F(BlockAccess, ReversedWindowRefusesEveryRead) {
  TRecoDataManagament reversed(&stream, 0x83FF, 0x8000, 0, false);
  unsigned char value = 0;
  EXPECT_FALSE(reversed.GetByte(0, value));
  EXPECT_FALSE(reversed.GetByteFromAddr(0x8100, value));
  EXPECT_EQ(detailBox.count(), 2u);
}

TEST_F(BlockAccess, MemoryBlockAppendsTheRunAndRefusesRunsBeyondTheWindow) {
  TMemoryStream target;
  target.assign("AB");
  // The block is written at the target's position, so it has to stand at the end for the bytes to
  // follow "AB". The size is then 2 + 0x400.
  target.Seek(0, soFromEnd);
  EXPECT_TRUE(view.GetMemoryBlock(0x8000, 0x400, &target));
  ASSERT_EQ(target.Size(), 0x402);
  EXPECT_EQ(target.Memory()[2 + 0x3FF], 0xFF);
  // One byte too many: 0x8000 + 0x401 - 1 = 0x8400 is the end named in the box.
  EXPECT_FALSE(view.GetMemoryBlock(0x8000, 0x401, &target));
  expectBox(0, "The readable data subarea is out of range.", "Error",
            "Adressbereich Memory-Stream: 0x8000 - 0x83FF \r\nAdressbereich auszulesender Block: 0x8000 - 0x8400",
            "TRecoDataManagament::GetMemoryBlock");
  EXPECT_FALSE(view.GetMemoryBlock(0x7FFF, 2, &target));
  // In 32 bits this end would wrap: 0x8001 + 0xFFFFFFFF - 1 becomes 0x7FFF, which looks as if it
  // lay before the window's end. The refusal shows that the length is not lost in the sum.
  EXPECT_FALSE(view.GetMemoryBlock(0x8001, 0xFFFFFFFF, &target));
  EXPECT_EQ(target.Size(), 0x402);
  // An empty run that starts inside the window succeeds and appends nothing.
  EXPECT_TRUE(view.GetMemoryBlock(0x8100, 0, &target));
  EXPECT_EQ(target.Size(), 0x402);
  // No bytes from one past the window's end: the offset lies beyond the window.
  EXPECT_FALSE(view.GetMemoryBlock(0x8400, 0, &target));
  // Three refusals came before, hence the mark 3. The end in the text is 0x8400 + 0 - 1 = 0x83FF,
  // below the start.
  expectBox(3, "The readable data subarea is out of range.", "Error",
            "Adressbereich Memory-Stream: 0x8000 - 0x83FF \r\nAdressbereich auszulesender Block: 0x8400 - "
            "0x83FF\r\nStart-Position (Offset) zum Blockanfang: 0x0400",
            "TRecoDataManagament::GetMemoryBlock");
}

TEST_F(BlockAccess, IncompleteMemoryBlockIsShownAndLeavesTheTargetAsItWas) {
  auto half = windowStream(0x200);
  TRecoDataManagament shortView(&half, 0x8000, 0x83FF, 0, false);
  TMemoryStream target;
  target.assign("kept");
  // Offset 0x1F0 leaves 0x10 of the 0x20 bytes asked for before the stream ends. The box gives
  // both sizes in decimal, 0032 and 0016, and the part that was read must not reach the target.
  EXPECT_FALSE(shortView.GetMemoryBlock(0x81F0, 0x20, &target));
  expectBox(0, "The data subarea could not read complete.", "Error",
            "Gr\xF6sse auszulesender Speicher-Block: 0032\r\nGr\xF6sse ausgelesener Speicher-Block: 0016",
            "TRecoDataManagament::GetMemoryBlock");
  EXPECT_EQ(target.str(), "kept");
}

TEST_F(BlockAccess, SubBlocksAreAppendedInTurnAndByIndex) {
  TMemoryStream target;
  EXPECT_TRUE(view.GetFirst(&target));
  EXPECT_TRUE(view.GetNext(&target));
  EXPECT_TRUE(view.GetNext(&target));
  ASSERT_EQ(target.Size(), 0x30);
  for (int i = 0; i < 0x30; ++i) ASSERT_EQ(target.Memory()[i], i);
  TMemoryStream one;
  // Reading by index does not move the running index: the three calls before took sub-blocks 0 to
  // 2, and the GetNext after this one goes on with sub-block 3 at 0x30.
  EXPECT_TRUE(view.GetIndex(1, &one));
  ASSERT_EQ(one.Size(), 0x10);
  EXPECT_EQ(one.Memory()[0], 0x10);
  TMemoryStream next;
  EXPECT_TRUE(view.GetNext(&next));
  EXPECT_EQ(next.Memory()[0], 0x30);
  // The last sub-block is 0x3F; the next one lies beyond the window and the index stays.
  EXPECT_TRUE(view.GetIndex(0x3F, &next));
  EXPECT_FALSE(view.GetIndex(0x40, &next));
  EXPECT_EQ(detailBox.count(), 1u);
}

// Without a size no sub-block has a place of its own, so the three ways to fetch one are refused,
// index 0 included, and the target stays empty.
TEST_F(BlockAccess, SubBlockSizeZeroIsRefused) {
  TRecoDataManagament noBlocks(&stream, 0x8000, 0x83FF, 0, false);
  TMemoryStream target;
  EXPECT_FALSE(noBlocks.GetFirst(&target));
  expectBox(0, "Size of data subarea is zero.", "Fehler", "Variable m_dwDataBlockSize = 0",
            "TRecoDataManagament::CheckDataBlockSize");
  EXPECT_FALSE(noBlocks.GetNext(&target));
  EXPECT_FALSE(noBlocks.GetIndex(0, &target));
  EXPECT_EQ(target.Size(), 0);
}

TEST_F(BlockAccess, SubBlockIndexFarBeyondTheWindowDoesNotWrapBackIntoIt) {
  // 16 sub-blocks of 0x10000000 bytes after 0x8000 end at 0x100008000, which a 32-bit sum would take for 0x8000.
  TRecoDataManagament huge(&stream, 0x8000, 0x83FF, 0x10000000, false);
  TMemoryStream target;
  EXPECT_FALSE(huge.GetIndex(16, &target));
  EXPECT_EQ(target.Size(), 0);
  // The assertion guards the access to the first box below.
  ASSERT_EQ(detailBox.count(), 1u);
  EXPECT_EQ(detailBox.shown()[0].caption, "The readable data subarea is out of range.");
}

// The swaps change the variable they are given and need no view, so they can be tested without a
// stream.
TEST_F(BlockAccess, SwapsReverseTheBytes) {
  unsigned short word = 0x1234;
  TRecoDataManagament::SwapWord(word);
  EXPECT_EQ(word, 0x3412);
  std::uint32_t dword = 0x12345678;
  TRecoDataManagament::SwapDWord(dword);
  EXPECT_EQ(dword, 0x78563412u);
}
