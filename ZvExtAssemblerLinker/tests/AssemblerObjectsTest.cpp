/*
 * Checks how memory classes, blocks and the assembler that owns them behave before anything is
 * linked: naming, window sizes, byte counting, refusal of bad arguments and chain order. Classes
 * are tried both standing alone and made through NewKlasse, because a reversed window is reported
 * with a different exception type on each path. The refusal tests also look at the chains
 * afterwards, since a failed creation must leave them as they were.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "EAssemblerLinker.h"
#include "E_Assembler.h"
#include "TAssembler.h"

TEST(AssemblerObjects, EmptyOrNullNameBecomesOhneName) {
  EXPECT_EQ(TAssembler("").Name(), "ohne Name");
  EXPECT_EQ(TAssembler(nullptr).Name(), "ohne Name");
  EXPECT_EQ(TAssembler("BCU").Name(), "BCU");
}

// The end address belongs to the window, so 0x116..0x1F7 gives 0x1F7 - 0x116 + 1 = 226. A class
// from 0 to 0 is the exception and has no room. WindowSize needs 64 bits for the full range, while
// Frei stops at 0xFFFFFFFF.
TEST(AssemblerObjects, ClassWindowSizeAndFreeRoom) {
  struct Case {
    std::uint32_t start, end;
    std::uint64_t window;
    std::uint32_t free;
  } const cases[] = {
      {0x100, 0x100, 1, 1},
      {0, 0, 0, 0},
      {0x8000, 0x83FF, 0x400, 0x400},
      {0x116, 0x1F7, 226, 226},
      {0, 0xFFFFFFFF, 0x100000000ull, 0xFFFFFFFF},  // the full 32-bit window does not wrap to 0
  };
  for (const Case& c : cases) {
    TAsmKlasse k("K", 7, c.start, c.end, eAsmKlasseAusgabe);
    EXPECT_EQ(k.WindowSize(), c.window) << c.start << ".." << c.end;
    EXPECT_EQ(k.Frei(), c.free) << c.start << ".." << c.end;
    EXPECT_EQ(k.Anfang(), c.start);
    EXPECT_EQ(k.Ende(), c.end);
    EXPECT_EQ(k.nPointerSize, 4u);
    EXPECT_EQ(k.Nummer(), 7);
  }
}

TEST(AssemblerObjects, ClassCountPastItsWindowThrowsAndStaysRaised) {
  TAsmKlasse one("one", 1, 0x100, 0x100, eAsmKlasseAusgabe);
  one.AddData(1);
  EXPECT_EQ(one.Frei(), 0u);
  try {
    // The count is raised before the check throws, so Used reads 2 afterwards in a window of 1.
    one.AddData(1);
    FAIL() << "no throw";
  } catch (const E_Assembler& e) {
    EXPECT_EQ(e.Code, 1000);
    EXPECT_STREQ(e.what(), "Assembler: #1000");
  }
  EXPECT_EQ(one.Used(), 2u);
  EXPECT_EQ(one.Frei(), 0u);  // an overfull class has no room, not 4 GiB of it

  TAsmKlasse none("none", 1, 0, 0, eAsmKlasseAusgabe);
  EXPECT_THROW(none.AddData(1), E_Assembler);

  // Counts near 2^32 neither wrap nor slip through.
  TAsmKlasse big("big", 1, 0x10, 0xFFFFFFFF, eAsmKlasseAusgabe);
  // Fills the window of 0xFFFFFFF0 bytes exactly. Summed in 32 bits, the next append would give
  // 0xFFFFFFEF, one below the window, and would pass the check.
  big.AddData(0xFFFFFFF0);
  EXPECT_EQ(big.Frei(), 0u);
  EXPECT_THROW(big.AddData(0xFFFFFFFF), E_Assembler);
  EXPECT_EQ(big.Frei(), 0u);
}

TEST(AssemblerObjects, ClassWithEndBelowStartIsRefused) {
  try {
    TAsmKlasse k("K", 1, 0x105, 0x104, eAsmKlasseAusgabe);
    FAIL() << "no throw";
  } catch (const EAssemblerLinker& e) {
    EXPECT_EQ(e.Header, "Exception");
    EXPECT_EQ(e.Info, "EAssemblerLinker");
    EXPECT_EQ(e.Detail, "dwEnde < dwAnfang");
    EXPECT_EQ(e.File, "AsmKlasse");
    EXPECT_EQ(e.Function, "TAsmKlasse::TAsmKlasse()");
    // The source line moves with edits, so the expected text borrows it from the exception; the
    // check below only asks that it is a positive number.
    EXPECT_EQ(e.Message,
              "Header: Exception\nInfo: EAssemblerLinker\nDetail: dwEnde < dwAnfang\nFile: AsmKlasse\nLine: " + e.Line +
                  "\nFunction: TAsmKlasse::TAsmKlasse()");
    EXPECT_GT(StrToIntDef(e.Line, 0), 0);
  }

  TAssembler a("A");
  TAsmKlasse* first = a.NewKlasse("first", 1, 0x100, 0x1FF, eAsmKlasseAusgabe);
  try {
    a.NewKlasse("bad", 2, 0x105, 0x104, eAsmKlasseAusgabe);
    FAIL() << "no throw";
  } catch (const E_Assembler& e) {
    EXPECT_EQ(e.Code, 1000);
  }
  EXPECT_EQ(a.FirstKlasse(), first);
  EXPECT_EQ(first->Next(), nullptr);
}

TEST(AssemblerObjects, BlockWithoutNameOrClassIsRefusedAndNotChained) {
  TAssembler a("A");
  TAsmKlasse* k = a.NewKlasse("K", 1, 0x100, 0x1FF, eAsmKlasseAusgabe);
  TAsmBlock* first = a.NewBlock("first", k, false);
  try {
    a.NewBlock("", k, false);
    FAIL() << "no throw";
  } catch (const EAssemblerLinker& e) {
    EXPECT_EQ(e.Header, "Exception");
    EXPECT_EQ(e.Info, "EAssemblerLinker");
    EXPECT_EQ(e.Detail, "Block-Name is not defined!");
    EXPECT_EQ(e.File, "AsmBlock");
    EXPECT_EQ(e.Function, "TAsmBlock::TAsmBlock()");
  }
  try {
    a.NewBlock("lost", nullptr, false);
    FAIL() << "no throw";
  } catch (const EAssemblerLinker& e) {
    EXPECT_EQ(e.Detail, "Klasse == NULL!\nBlock: \"lost\"");
    EXPECT_EQ(e.File, "AsmBlock");
  }
  EXPECT_EQ(a.FirstBlock(), first);
  EXPECT_EQ(first->Next(), nullptr);
  EXPECT_EQ(k->Used(), 0u);
}

// Classes and blocks sit in two separate chains. b1 belongs to the second class yet stays the
// first block, so block order does not depend on class order.
TEST(AssemblerObjects, ChainsKeepCreationOrder) {
  TAssembler a("A");
  TAsmKlasse* k1 = a.NewKlasse("K1", 1, 0x8000, 0x80FF, eAsmKlasseAusgabe);
  TAsmKlasse* k2 = a.NewKlasse("K2", 2, 0x100, 0x1FF, eAsmKlasseOhneAusgabe);
  TAsmBlock* b1 = a.NewBlock("b1", k2, true);
  TAsmBlock* b2 = a.NewBlock("b2", k1, false);
  TAsmBlock* b3 = a.NewBlock("b3", k2, false);
  EXPECT_EQ(a.FirstKlasse(), k1);
  EXPECT_EQ(k1->Next(), k2);
  EXPECT_EQ(a.FirstBlock(), b1);
  EXPECT_EQ(b1->Next(), b2);
  EXPECT_EQ(b2->Next(), b3);
  EXPECT_EQ(b3->Next(), nullptr);
  EXPECT_EQ(b1->Klasse(), k2);
  EXPECT_TRUE(b1->IsSwapped());
  EXPECT_FALSE(b1->IsPlaced());
  EXPECT_EQ(b1->dwOrg(), 0u);
  EXPECT_EQ(k2->Kind(), eAsmKlasseOhneAusgabe);
}

TEST(AssemblerObjects, LongChainsAreFreedWithoutDeepRecursion) {
  constexpr int kCount = 300000;
  auto a = std::make_unique<TAssembler>("many");
  for (int i = 0; i < kCount; ++i) {
    // A class for every block makes both chains 300000 entries long.
    TAsmKlasse* k = a->NewKlasse("K", i, 0, 0xFF, eAsmKlasseAusgabe);
    a->NewBlock("b", k, false);
  }
  int blocks = 0;
  for (const TAsmBlock* b = a->FirstBlock(); b; b = b->Next()) ++blocks;
  EXPECT_EQ(blocks, kCount);
  a.reset();  // a recursive teardown of this chain would overflow the stack
}
