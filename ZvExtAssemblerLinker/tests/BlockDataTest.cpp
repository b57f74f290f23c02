/*
 * Checks what a block stores when bytes, words, double words, texts and runs are appended, and
 * which link point each append answers. Every append also counts against the window of the block's
 * class, so the tests follow both the block's bytes and the class's Used value. Constant pools,
 * reads and writes through link points, and refused calls build on the same blocks. Failures that
 * show an error box are caught by a scripted prompt, which the fixture installs before a test body
 * runs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Exception.h"
#include "Prompt.h"
#include "ReportCheck.h"
#include "TAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the bytes out, so the result does not depend on the block's buffer after a later append.
Bytes contents(const TAsmBlock& b) { return Bytes(b.Data(), b.Data() + b.dwSize()); }

// The member order matters: klasse is made from assembler, and scope refers to prompt, so each
// must be declared after what it uses. The class window is 256 bytes and is shared by the blocks a
// test makes in klasse.
class BlockData : public ::testing::Test {
 protected:
  TAssembler assembler{"A"};
  TAsmKlasse* klasse = assembler.NewKlasse("K", 1, 0x100, 0x1FF, eAsmKlasseAusgabe);
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope{prompt};
};

}  // namespace

// Every case appends twice with the marker 0xEE between. The first append must answer offset 0 and
// the second the added size plus 1, for example 3 for a word. With swap set the high byte is
// stored first. Texts carry a closing zero byte, so an empty text still takes one byte.
TEST_F(BlockData, AppendsStoreTheirBytesAndAnswerTheirFirstOffset) {
  struct Case {
    const char* what;
    bool swap;
    std::function<tagLinkPoint(TAsmBlock&)> append;
    Bytes added;
  } const cases[] = {
      {"byte", false, [](TAsmBlock& b) { return b.AddData(static_cast<unsigned char>(0xA5)); }, {0xA5}},
      {"word swapped", true, [](TAsmBlock& b) { return b.AddData(std::uint16_t{0x1234}); }, {0x12, 0x34}},
      {"word plain", false, [](TAsmBlock& b) { return b.AddData(std::uint16_t{0x1234}); }, {0x34, 0x12}},
      {"dword swapped",
       true,
       [](TAsmBlock& b) { return b.AddData(std::uint32_t{0x11223344}); },
       {0x11, 0x22, 0x33, 0x44}},
      {"dword plain",
       false,
       [](TAsmBlock& b) { return b.AddData(std::uint32_t{0x11223344}); },
       {0x44, 0x33, 0x22, 0x11}},
      {"text", false, [](TAsmBlock& b) { return b.AddData(AnsiString("AB")); }, {0x41, 0x42, 0x00}},
      {"empty text", false, [](TAsmBlock& b) { return b.AddData(AnsiString()); }, {0x00}},
      {"text with byte above 127", false, [](TAsmBlock& b) { return b.AddData(AnsiString("\xFC")); }, {0xFC, 0x00}},
      {"space", false, [](TAsmBlock& b) { return b.AddSpace(3); }, {0, 0, 0}},
      {"null source", false, [](TAsmBlock& b) { return b.AddData(nullptr, 3); }, {0, 0, 0}},
      {"run",
       true,
       [](TAsmBlock& b) {
         // The block is swapped, yet a raw run keeps its order: the flag acts on words and double
         // words only.
         const std::uint8_t run[] = {1, 2, 3};
         return b.AddData(run, 3);
       },
       {1, 2, 3}},
      {"nothing",
       false,
       [](TAsmBlock& b) {
         // A zero length stores nothing but still answers the current end, so the second call
         // gives offset 1, just behind the marker.
         const std::uint8_t run[] = {9};
         return b.AddData(run, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    TAsmBlock* b = assembler.NewBlock(c.what, klasse, c.swap);
    const std::uint64_t usedBefore = klasse->Used();
    const tagLinkPoint first = c.append(*b);
    EXPECT_EQ(first.Block, b) << c.what;
    EXPECT_EQ(first.dwOffset, 0u) << c.what;
    b->AddData(static_cast<unsigned char>(0xEE));
    const tagLinkPoint second = c.append(*b);
    EXPECT_EQ(second.dwOffset, c.added.size() + 1) << c.what;
    Bytes expected = c.added;
    expected.push_back(0xEE);
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(contents(*b), expected) << c.what;
    // The class is shared by the blocks of earlier cases, so only the difference belongs to this
    // one.
    EXPECT_EQ(klasse->Used() - usedBefore, expected.size()) << c.what;
  }
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(BlockData, ConstantsAreStoredOncePerBlockInItsByteOrder) {
  TAsmBlock* swapped = assembler.NewBlock("s", klasse, true);
  swapped->AddData(static_cast<unsigned char>(0x34));
  const tagLinkPoint w = swapped->AddConst(std::uint16_t{0x1234});
  EXPECT_TRUE(CompLinkPoint(swapped->AddConst(std::uint16_t{0x1234}), w));
  EXPECT_EQ(w.dwOffset, 1u);
  const tagLinkPoint t = swapped->AddConst(AnsiString("Qor"));
  EXPECT_TRUE(CompLinkPoint(swapped->AddConst(AnsiString("Qor")), t));
  EXPECT_FALSE(CompLinkPoint(swapped->AddConst(AnsiString("qor")), t));  // case counts
  // The pool has grown the block step by step: the word lies at 1, \"Qor\" with its zero at 3,
  // \"qor\" at 7, this double word at 11. That leaves 15 for the byte constant below. The repeated
  // calls in between add nothing.
  const tagLinkPoint d = swapped->AddConst(std::uint32_t{0xA1B2C3D4});
  EXPECT_TRUE(CompLinkPoint(swapped->AddConst(std::uint32_t{0xA1B2C3D4}), d));
  // A byte appended with AddData is unknown to the pool, so AddConst appends it again.
  const tagLinkPoint c = swapped->AddConst(static_cast<unsigned char>(0x34));
  EXPECT_EQ(c.dwOffset, 15u);
  EXPECT_TRUE(CompLinkPoint(swapped->AddConst(static_cast<unsigned char>(0x34)), c));
  EXPECT_EQ(contents(*swapped),
            (Bytes{0x34, 0x12, 0x34, 'Q', 'o', 'r', 0, 'q', 'o', 'r', 0, 0xA1, 0xB2, 0xC3, 0xD4, 0x34}));

  // Pools belong to one block.
  TAsmBlock* plain = assembler.NewBlock("p", klasse, false);
  const tagLinkPoint other = plain->AddConst(std::uint16_t{0x1234});
  EXPECT_EQ(other.Block, plain);
  EXPECT_EQ(contents(*plain), (Bytes{0x34, 0x12}));
}

TEST_F(BlockData, PoolEntriesFindTheFirstEqualValue) {
  TAsmBlock* b = assembler.NewBlock("b", klasse, false);
  TConstString pool("eins", MakeLinkPoint(b, 0));
  pool.Add("zwei", MakeLinkPoint(b, 5));
  pool.Add("zwei", MakeLinkPoint(b, 9));
  // The odd offset 77 is a marker: a failed search must leave the caller's point untouched, which
  // the last check can then see.
  tagLinkPoint found = MakeLinkPoint(nullptr, 77);
  EXPECT_TRUE(pool.Find("zwei", &found));
  EXPECT_TRUE(CompLinkPoint(found, MakeLinkPoint(b, 5)));
  found = MakeLinkPoint(nullptr, 77);
  EXPECT_FALSE(pool.Find("drei", &found));
  EXPECT_TRUE(CompLinkPoint(found, MakeLinkPoint(nullptr, 77)));
}

TEST_F(BlockData, LinkPointsCompareBlockAndOffset) {
  TAsmBlock* a = assembler.NewBlock("a", klasse, false);
  TAsmBlock* b = assembler.NewBlock("b", klasse, false);
  // Five bytes take offsets 0 to 4, so the next append answers offset 5.
  for (int i = 0; i < 5; ++i) a->AddData(static_cast<unsigned char>(i));
  EXPECT_TRUE(CompLinkPoint(MakeLinkPoint(a, 5), a->AddData(static_cast<unsigned char>(5))));
  EXPECT_FALSE(CompLinkPoint(MakeLinkPoint(a, 5), MakeLinkPoint(b, 5)));
  EXPECT_FALSE(CompLinkPoint(MakeLinkPoint(a, 5), MakeLinkPoint(a, 4)));
}

TEST_F(BlockData, SwapReversesTheBytesOfAValue) {
  TAsmBlock* b = assembler.NewBlock("b", klasse, false);
  std::uint16_t w = 0x1234;
  // Swap reverses the value in place even though this block was made with swap off.
  b->Swap(w);
  EXPECT_EQ(w, 0x3412);
  std::uint32_t d = 0x11223344;
  b->Swap(d);
  EXPECT_EQ(d, 0x44332211u);
}

TEST_F(BlockData, AppendPastTheClassWindowShowsBoxThrowsAndKeepsTheBytes) {
  // The window 0x100..0x102 holds three bytes. The first word leaves one free and the second
  // brings the count to 4. The bytes are stored before the class refuses the count, so block and
  // class still agree after the throw.
  TAsmKlasse* small = assembler.NewKlasse("small", 2, 0x100, 0x102, eAsmKlasseAusgabe);
  TAsmBlock* b = assembler.NewBlock("Voll", small, true);
  b->AddData(std::uint16_t{0xBEEF});
  try {
    b->AddData(std::uint16_t{0xCAFE});
    FAIL() << "no throw";
  } catch (const Exception& e) {
    EXPECT_TRUE(asmlink::test::shownErrorBox(prompt, "TAsmBlock::AddData", "Block: 'Voll'", "AsmBlock"));
    EXPECT_EQ(e.Message, prompt.requests().front().text);
  }
  EXPECT_EQ(contents(*b), (Bytes{0xBE, 0xEF, 0xCA, 0xFE}));
  EXPECT_EQ(small->Used(), 4u);
  EXPECT_EQ(small->Frei(), 0u);
}

TEST_F(BlockData, AppendThatWouldWrapTheSizeIsRefusedBeforeAnyChange) {
  TAsmBlock* b = assembler.NewBlock("Riesig", klasse, false);
  b->AddData(static_cast<unsigned char>(1));
  // One byte plus 0xFFFFFFFF is 2^32, which would wrap a 32-bit size to 0. This is refused before
  // the class is told, so unlike an overfull window it leaves size and count at 1. A null source
  // would otherwise mean zero bytes.
  EXPECT_THROW(b->AddData(nullptr, 0xFFFFFFFF), Exception);
  EXPECT_TRUE(asmlink::test::shownErrorBox(prompt, "TAsmBlock::AddData", "Block: 'Riesig'", "AsmBlock"));
  EXPECT_EQ(b->dwSize(), 1u);
  EXPECT_EQ(klasse->Used(), 1u);
}

TEST_F(BlockData, AppendingFromInsideTheBlockCopiesTheOldBytes) {
  TAsmBlock* b = assembler.NewBlock("b", klasse, false);
  for (unsigned char i = 1; i <= 4; ++i) b->AddData(i);
  // Five doublings take 4 bytes to 128. The source is the block's own buffer, which may move while
  // it grows, so the append has to cope with a source pointer that becomes stale.
  for (int round = 0; round < 5; ++round) b->AddData(b->Data(), b->dwSize());  // grows past every capacity step
  ASSERT_EQ(b->dwSize(), 128u);
  for (std::uint32_t i = 0; i < b->dwSize(); ++i) ASSERT_EQ(b->Data()[i], i % 4 + 1) << i;
}

TEST_F(BlockData, ReadAndWriteStayInsideThePointsBlock) {
  TAsmBlock* b = assembler.NewBlock("Vier", klasse, false);
  TAsmBlock* caller = assembler.NewBlock("Rufer", klasse, false);
  b->AddData(std::uint32_t{0x44332211});
  std::uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  // The link point decides which block is accessed; the block the method is called on only lends
  // its name to an error message. So b is read and patched here while caller stays empty.
  caller->Read(MakeLinkPoint(b, 2), buffer, 2);
  EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0x33, 0x44, 0xEE, 0xEE}));
  const std::uint8_t patch[2] = {0xAB, 0xCD};
  caller->Write(MakeLinkPoint(b, 1), patch, 2);
  EXPECT_EQ(contents(*b), (Bytes{0x11, 0xAB, 0xCD, 0x44}));
  EXPECT_EQ(caller->dwSize(), 0u);

  struct Bad {
    std::uint32_t offset, length;
  } const bad[] = {{2, 3}, {4, 1}, {5, 0}, {0xFFFFFFFF, 2}, {2, 0xFFFFFFFF}};
  // The block holds 4 bytes. 2 + 3 runs one past the end, and offset 5 is refused even for length
  // 0. The last two pairs both sum to 1 in 32 bits, so a wrapped sum would let them through.
  // Refused reads must leave the output buffer alone.
  for (const Bad& c : bad) {
    {
      platform::ScriptedPrompt local;
      platform::PromptScope localScope(local);
      std::uint8_t out[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
      EXPECT_THROW(caller->Read(MakeLinkPoint(b, c.offset), out, c.length), Exception);
      EXPECT_TRUE(asmlink::test::shownErrorBox(local, "TAsmBlock::Read", "Block: 'Rufer'", "AsmBlock"));
      EXPECT_EQ(out[0], 0xEE);
    }
    {
      platform::ScriptedPrompt local;
      platform::PromptScope localScope(local);
      const std::uint8_t in[8] = {};
      EXPECT_THROW(caller->Write(MakeLinkPoint(b, c.offset), in, c.length), Exception);
      EXPECT_TRUE(asmlink::test::shownErrorBox(local, "TAsmBlock::Write", "Block: 'Rufer'", "AsmBlock"));
    }
  }
  EXPECT_EQ(contents(*b), (Bytes{0x11, 0xAB, 0xCD, 0x44}));

  // A missing buffer is refused like a run past the end, not dereferenced.
  platform::ScriptedPrompt local;
  platform::PromptScope localScope(local);
  EXPECT_THROW(caller->Read(MakeLinkPoint(b, 0), nullptr, 2), Exception);
  EXPECT_THROW(caller->Write(MakeLinkPoint(b, 0), nullptr, 2), Exception);
  EXPECT_EQ(local.count(), 2u);
  EXPECT_EQ(contents(*b), (Bytes{0x11, 0xAB, 0xCD, 0x44}));
}

TEST_F(BlockData, ManySingleByteAppendsKeepEveryByte) {
  TAsmKlasse* big = assembler.NewKlasse("big", 3, 0, 0xFFFFF, eAsmKlasseAusgabe);
  TAsmBlock* b = assembler.NewBlock("b", big, false);
  // The window 0..0xFFFFF takes exactly these 0x100000 bytes. Since 7 is odd, i * 7 runs through
  // 256 different byte values before repeating, so a lost or doubled byte shows up as a shifted
  // pattern.
  for (std::uint32_t i = 0; i < 0x100000; ++i) b->AddData(static_cast<unsigned char>(i * 7));
  ASSERT_EQ(b->dwSize(), 0x100000u);
  for (std::uint32_t i = 0; i < b->dwSize(); ++i) ASSERT_EQ(b->Data()[i], static_cast<std::uint8_t>(i * 7));
  EXPECT_EQ(big->Frei(), 0u);
}
