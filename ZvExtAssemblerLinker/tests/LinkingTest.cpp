/*
 * Checks the two passes of Linken: first every block gets an address inside its class, then the
 * link values are written into the blocks that hold them. Images are built from small layout
 * tables and compared by block address and by content. Linking can be repeated, and a later run
 * follows blocks that have moved. The failure tests pin down how far each pass got before it
 * stopped, the exception's fields, and whether an error box was shown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "EAssemblerLinker.h"
#include "Prompt.h"
#include "ReportCheck.h"
#include "SrecOracle.h"
#include "TAsmLink.h"
#include "TAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes contents(const TAsmBlock& b) { return Bytes(b.Data(), b.Data() + b.dwSize()); }

// Both addresses belong to the class, so 0x100..0x103 is a window of four bytes.
struct ClassLayout {
  std::string name;
  std::uint32_t start, end;
};
// Names its class by the key that build looks up; an unknown name makes the lookup throw instead
// of giving a null class.
struct BlockLayout {
  std::string klasse;
  std::uint32_t size;
};

// Builds the classes and then the blocks (named b0, b1, ...) in the given order, each filled with its index.
std::vector<TAsmBlock*> build(TAssembler& a, const std::vector<ClassLayout>& classes,
                              const std::vector<BlockLayout>& blocks) {
  std::map<std::string, TAsmKlasse*> byName;
  for (const ClassLayout& c : classes) byName[c.name] = a.NewKlasse(c.name, 1, c.start, c.end, eAsmKlasseAusgabe);
  std::vector<TAsmBlock*> made;
  for (const BlockLayout& b : blocks) {
    TAsmBlock* block = a.NewBlock("b" + std::to_string(made.size()), byName.at(b.klasse), false);
    // Filling each block with its own index makes bytes that end up in the wrong block visible. A
    // size of 0 gives an empty vector and an append of length 0.
    const Bytes fill(b.size, static_cast<std::uint8_t>(made.size()));
    block->AddData(fill.data(), b.size);
    made.push_back(block);
  }
  return made;
}

// Compared byte for byte with the exception's Info. The escape ends at the s, which is not a hex
// digit.
const AnsiString kStepLinks = "Links eintragen (aufl\xF6sen)";  // Windows-1252

}  // namespace

// The first block sits at the class start even if that is odd; later ones are rounded up to an
// even address. In the first case one byte at 0x100 ends at 0x101, so the next block goes to 0x102
// and ends at 0x104, where the empty block and its successor both land. An empty block may also
// stand just behind a full class, as at 0x104 in the exactly filled one.
TEST(Linking, PlacesBlocksOfEachClassInChainOrder) {
  struct Case {
    const char* what;
    std::vector<ClassLayout> classes;
    std::vector<BlockLayout> blocks;
    std::vector<std::uint32_t> orgs;
  } const cases[] = {
      {"sizes 1, 2, 0, 3",
       {{"A", 0x100, 0x1FF}},
       {{"A", 1}, {"A", 2}, {"A", 0}, {"A", 3}},
       {0x100, 0x102, 0x104, 0x104}},
      {"odd start, empty first", {{"A", 0x101, 0x1FF}}, {{"A", 0}, {"A", 1}}, {0x101, 0x102}},
      {"odd start, two bytes first", {{"A", 0x101, 0x1FF}}, {{"A", 2}, {"A", 1}}, {0x101, 0x104}},
      {"interleaved classes",
       {{"A", 0x100, 0x1FF}, {"B", 0x8000, 0x83FF}},
       {{"A", 3}, {"B", 5}, {"A", 2}},
       {0x100, 0x8000, 0x104}},
      {"class filled exactly, empty block behind",
       {{"A", 0x100, 0x103}, {"B", 0x104, 0x1FF}},
       {{"A", 2}, {"A", 2}, {"B", 1}, {"A", 0}},
       {0x100, 0x102, 0x104, 0x104}},
      {"blocks created against address order",
       {{"H", 0x8000, 0x80FF}, {"L", 0x100, 0x1FF}},
       {{"H", 4}, {"L", 4}, {"H", 1}},
       {0x8000, 0x100, 0x8004}},
      {"top of the 32-bit space", {{"T", 0xFFFFFFF0, 0xFFFFFFFF}}, {{"T", 14}, {"T", 2}}, {0xFFFFFFF0, 0xFFFFFFFE}},
  };
  for (const Case& c : cases) {
    TAssembler a("A");
    const std::vector<TAsmBlock*> blocks = build(a, c.classes, c.blocks);
    a.Linken();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i]->dwOrg(), c.orgs[i]) << c.what << ", block " << i;
      EXPECT_TRUE(blocks[i]->IsPlaced()) << c.what << ", block " << i;
      // The data holds no links, so linking must leave it unchanged.
      EXPECT_EQ(contents(*blocks[i]), Bytes(c.blocks[i].size, static_cast<std::uint8_t>(i))) << c.what;
    }
  }
}

// The byte counts fit each window, so AddData accepts them and only placement can fail. In the
// first case 1 + 3 bytes equal the four-byte window, but rounding puts b1 at 0x102 and its last
// byte at 0x104, past 0x103. The messages show decimal numbers, here 258 and 259. An address of
// 4294967296 in the text means the position is kept wider than 32 bits. At that point even an
// empty block is refused, as it has no 32-bit address.
TEST(Linking, RefusesABlockThatWouldEndPastItsClass) {
  struct Case {
    const char* what;
    std::vector<ClassLayout> classes;
    std::vector<BlockLayout> blocks;
    std::size_t refused;
    std::string message;
  } const cases[] = {
      // Two data bytes fit the window, but the gap byte pushes the second block into class B.
      {"gap byte",
       {{"A", 0x100, 0x103}, {"B", 0x104, 0x1FF}},
       {{"A", 1}, {"A", 3}, {"B", 1}},
       1,
       "(BlockLauf->dwOrg + BlockLauf->dwSize - 1) > BlockLauf->Klasse->dwEnde\n\rKlasse: 'A'\n\rBlock: 'b1'"
       "\n\rBlockLauf->dwOrg = 258\n\rBlockLauf->dwSize = 3\n\rBlockLauf->Klasse->dwEnde = 259"},
      {"odd start",
       {{"A", 0x101, 0x104}},
       {{"A", 2}, {"A", 2}},
       1,
       "(BlockLauf->dwOrg + BlockLauf->dwSize - 1) > BlockLauf->Klasse->dwEnde\n\rKlasse: 'A'\n\rBlock: 'b1'"
       "\n\rBlockLauf->dwOrg = 260\n\rBlockLauf->dwSize = 2\n\rBlockLauf->Klasse->dwEnde = 260"},
      {"past 2^32",
       {{"T", 0xFFFFFFF0, 0xFFFFFFFF}},
       {{"T", 15}, {"T", 1}},
       1,
       "(BlockLauf->dwOrg + BlockLauf->dwSize - 1) > BlockLauf->Klasse->dwEnde\n\rKlasse: 'T'\n\rBlock: 'b1'"
       "\n\rBlockLauf->dwOrg = 4294967296\n\rBlockLauf->dwSize = 1\n\rBlockLauf->Klasse->dwEnde = 4294967295"},
      {"empty block with no address left",
       {{"T", 0xFFFFFFF0, 0xFFFFFFFF}},
       {{"T", 16}, {"T", 0}},
       1,
       "(BlockLauf->dwOrg + BlockLauf->dwSize - 1) > BlockLauf->Klasse->dwEnde\n\rKlasse: 'T'\n\rBlock: 'b1'"
       "\n\rBlockLauf->dwOrg = 4294967296\n\rBlockLauf->dwSize = 0\n\rBlockLauf->Klasse->dwEnde = 4294967295"},
  };
  for (const Case& c : cases) {
    // The prompt has to be in place before Linken runs, because a refused placement shows a box
    // and then throws the same text as Detail.
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    TAssembler a("A");
    const std::vector<TAsmBlock*> blocks = build(a, c.classes, c.blocks);
    try {
      a.Linken();
      ADD_FAILURE() << c.what << ": no throw";
    } catch (const EAssemblerLinker& e) {
      EXPECT_TRUE(asmlink::test::shownErrorBox(prompt, "TAssembler::Linken()", c.message, "Assembler")) << c.what;
      EXPECT_EQ(e.Header, "Exception: AssemblerLinkler");
      EXPECT_EQ(e.Info, "ungelinkte Blocks suchen");
      EXPECT_EQ(e.Detail, prompt.requests().at(0).text);
      EXPECT_EQ(e.File, "Assembler");
      EXPECT_EQ(e.Function, "TAssembler::Linken()");
    }
    // Blocks ahead of the refused one keep their addresses, while the refused one stays unplaced
    // with address 0.
    for (std::size_t i = 0; i < c.refused; ++i) EXPECT_TRUE(blocks[i]->IsPlaced()) << c.what;
    EXPECT_FALSE(blocks[c.refused]->IsPlaced()) << c.what;
    EXPECT_EQ(blocks[c.refused]->dwOrg(), 0u) << c.what;
  }
}

// A link value is the target block's address plus the offset, cut to the width of the holding
// class: 0x12345 in two bytes becomes 23 45. The sum wraps at 32 bits, so 0xFFFFFFF0 + 0x20 gives
// 0x10. Byte order follows the holding block's swap flag; the target's own flag is always off here
// and plays no part.
TEST(Linking, WritesLinkValuesInWidthAndByteOrderOfTheHoldingBlock) {
  struct Case {
    const char* what;
    std::uint32_t width;
    bool swap;
    std::uint32_t targetStart;
    std::uint32_t targetOffset;
    Bytes value;
  } const cases[] = {
      {"4 bytes high first", 4, true, 0x8000, 0, {0x00, 0x00, 0x80, 0x00}},
      {"4 bytes low first", 4, false, 0x8000, 0, {0x00, 0x80, 0x00, 0x00}},
      {"2 bytes high first", 2, true, 0x8000, 5, {0x80, 0x05}},
      {"2 bytes low first", 2, false, 0x8000, 5, {0x05, 0x80}},
      {"2 bytes drop the high bits", 2, true, 0x12345, 0, {0x23, 0x45}},
      {"1 byte", 1, true, 0x1234, 1, {0x35}},
      {"32-bit sum wraps", 4, true, 0xFFFFFFF0, 0x20, {0x00, 0x00, 0x00, 0x10}},
  };
  for (const Case& c : cases) {
    TAssembler a("A");
    TAsmKlasse* holding = a.NewKlasse("D", 1, 0x100, 0x1FF, eAsmKlasseAusgabe);
    // Must be set before AddBlockRef, which reserves as many bytes as the pointer size says at
    // that moment.
    holding->nPointerSize = c.width;
    TAsmKlasse* target = a.NewKlasse("S", 2, c.targetStart, c.targetStart + 0xF, eAsmKlasseAusgabe);
    TAsmBlock* b = a.NewBlock("halter", holding, c.swap);
    TAsmBlock* ziel = a.NewBlock("ziel", target, false);
    // Two bytes are enough although the offsets go up to 0x20, because the offset is simply added
    // to the target's address.
    ziel->AddSpace(2);
    // The markers before and after the reference show that patching touches only the reserved
    // bytes.
    b->AddData(static_cast<unsigned char>(0xEE));
    const tagLinkPoint reserved = b->AddBlockRef(MakeLinkPoint(ziel, c.targetOffset), "ref");
    b->AddData(static_cast<unsigned char>(0xEE));
    EXPECT_EQ(reserved.Block, b);
    EXPECT_EQ(reserved.dwOffset, 1u);
    EXPECT_EQ(contents(*b).size(), c.width + 2) << c.what;
    a.Linken();
    Bytes expected{0xEE};
    expected.insert(expected.end(), c.value.begin(), c.value.end());
    expected.push_back(0xEE);
    EXPECT_EQ(contents(*b), expected) << c.what;
    a.Linken();  // linking again gives the same image
    EXPECT_EQ(contents(*b), expected) << c.what;
  }
}

TEST(Linking, LinksReachAnyBlockAndFollowRelinking) {
  TAssembler a("A");
  TAssembler other("B");
  TAsmKlasse* k = a.NewKlasse("K", 1, 0x200, 0x2FF, eAsmKlasseAusgabe);
  TAsmBlock* table = a.NewBlock("table", k, true);
  TAsmBlock* data = a.NewBlock("data", k, true);
  TAsmBlock* foreign = other.NewBlock("foreign", other.NewKlasse("F", 1, 0x9000, 0x90FF, eAsmKlasseAusgabe), true);
  foreign->AddSpace(8);
  // The foreign block belongs to another assembler, and linking a does not place it. Its address
  // 0x9000 must exist before a writes the link, or the value would be built from 0.
  other.Linken();

  data->AddData(static_cast<unsigned char>(1));
  const tagLinkPoint second = data->AddData(static_cast<unsigned char>(2));
  table->AddBlockRef(data, "data");
  table->AddBlockRef(second, "second");
  table->AddBlockRef(MakeLinkPoint(foreign, 6), "foreign");
  table->AddBlockRef(table, "self");
  a.Linken();
  // Four references of 4 bytes make the table 16 bytes long, so data follows at 0x200 + 0x10.
  EXPECT_EQ(data->dwOrg(), 0x210u);
  EXPECT_EQ(contents(*table), (Bytes{0, 0, 0x02, 0x10, 0, 0, 0x02, 0x11, 0, 0, 0x90, 0x06, 0, 0, 0x02, 0x00}));

  // More data in the table moves the data block; the next Linken follows it.
  table->AddSpace(2);
  a.Linken();
  EXPECT_EQ(data->dwOrg(), 0x212u);
  EXPECT_EQ(contents(*table), (Bytes{0, 0, 0x02, 0x12, 0, 0, 0x02, 0x13, 0, 0, 0x90, 0x06, 0, 0, 0x02, 0x00, 0, 0}));

  // The patched image as the writers put it out.
  TMemoryStream s19;
  // A line holds up to 16 bytes, so the 18-byte table gives one full line and a second one with 2
  // bytes at 0x210. The data block starts its own line at 0x212 even though it follows directly.
  a.MakeS19(&s19);
  EXPECT_EQ(s19.str(),
            "S00600004844521B\r\n"
            "S11302000000021200000213000090060000020029\r\n"
            "S10502100000E8\r\n"
            "S10502120102E3\r\n"
            "S9030000FC\r\n");
  TMemoryStream hex;
  // The same bytes are split at the same places. The addresses stay below 64 KiB, so no segment
  // record appears.
  a.MakeIntelHex(&hex);
  EXPECT_EQ(hex.str(),
            ":10020000000002120000021300009006000002002D\r\n"
            ":020210000000EC\r\n"
            ":020212000102E7\r\n"
            ":00000001FF\r\n");
  const auto image = asmlink::test::laidOutImage(a);
  EXPECT_SREC_AGREES(s19.str(), asmlink::test::RecordFormat::S19, image);
  EXPECT_SREC_AGREES(hex.str(), asmlink::test::RecordFormat::IntelHex, image);
}

// SetBlockRef reserves nothing; it registers a link over bytes the block already has and answers
// the place it was given. With two-byte pointers, low byte first, offset 2 receives 0x301 as 01 03
// and offset 0 receives 0x303 as 03 03.
TEST(Linking, SetBlockRefRegistersLinksInOrderAndPatchesExistingBytes) {
  TAssembler a("A");
  TAsmKlasse* k = a.NewKlasse("K", 1, 0x300, 0x3FF, eAsmKlasseAusgabe);
  k->nPointerSize = 2;
  TAsmBlock* b = a.NewBlock("b", k, false);
  const std::uint8_t bytes[] = {0xAA, 0xBB, 0xCC, 0xDD};
  b->AddData(bytes, 4);
  const tagLinkPoint des = MakeLinkPoint(b, 2);
  EXPECT_TRUE(CompLinkPoint(b->SetBlockRef(des, MakeLinkPoint(b, 1), "eins"), des));
  b->SetBlockRef(MakeLinkPoint(b, 0), MakeLinkPoint(b, 3), "zwei");
  ASSERT_NE(b->FirstLink(), nullptr);
  EXPECT_EQ(b->FirstLink()->Info(), "eins");
  ASSERT_NE(b->FirstLink()->Next(), nullptr);
  EXPECT_EQ(b->FirstLink()->Next()->Info(), "zwei");
  EXPECT_EQ(b->dwSize(), 4u);
  a.Linken();
  EXPECT_EQ(contents(*b), (Bytes{0x03, 0x03, 0x01, 0x03}));
}

// The link's place plus the width of 4 must not exceed the block's 8 bytes: offset 4 ends exactly
// at 8 and fits, 5 gives 9 and fails. 0xFFFFFFFE + 4 would wrap to 2 in 32 bits and look valid, so
// the check must not wrap.
TEST(Linking, LinkValueThatDoesNotFitShowsBoxAndStopsLinking) {
  struct Case {
    std::uint32_t offset;
    bool fits;
  } const cases[] = {{4, true}, {5, false}, {8, false}, {0xFFFFFFFE, false}};
  for (const Case& c : cases) {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    TAssembler a("A");
    TAsmKlasse* k = a.NewKlasse("Klasse D", 1, 0x100, 0x1FF, eAsmKlasseAusgabe);
    TAsmBlock* b = a.NewBlock("b", k, true);
    b->AddSpace(8);
    b->SetBlockRef(MakeLinkPoint(b, 0), MakeLinkPoint(b, 0x11), "before");
    b->SetBlockRef(MakeLinkPoint(b, c.offset), MakeLinkPoint(b, 0x22), "tested");
    TAsmBlock* later = a.NewBlock("later", k, true);
    // Refers to itself from the next block in the chain. If linking went on after the failure, its
    // four zero bytes would change.
    later->AddBlockRef(later, "after");
    if (c.fits) {
      a.Linken();
      EXPECT_EQ(contents(*b), (Bytes{0, 0, 0x01, 0x11, 0, 0, 0x01, 0x22}));
      EXPECT_EQ(prompt.count(), 0u);
      continue;
    }
    try {
      a.Linken();
      ADD_FAILURE() << "no throw for offset " << c.offset;
    } catch (const EAssemblerLinker& e) {
      const std::string message =
          "(LinkLauf->Des.dwOffset + BlockLauf->Klasse->nPointerSize) > BlockLauf->dwSize\n\rKlasse: 'Klasse D'"
          "\n\rLinkLauf->Des.dwOffset = " +
          std::to_string(c.offset) + "\n\rBlockLauf->Klasse->nPointerSize = 4\n\rBlockLauf->dwSize = 8";
      EXPECT_TRUE(asmlink::test::shownErrorBox(prompt, "TAssembler::Linken()", message, "Assembler"));
      EXPECT_EQ(e.Header, "Exception: AssemblerLinkler");
      EXPECT_EQ(e.Info, kStepLinks);
      EXPECT_EQ(e.Detail, prompt.requests().at(0).text);
      EXPECT_EQ(e.File, "Assembler");
      EXPECT_EQ(e.Function, "TAssembler::Linken()");
    }
    // The link before the failure is written, those after it are not; placement stays.
    EXPECT_EQ(contents(*b), (Bytes{0, 0, 0x01, 0x11, 0, 0, 0, 0}));
    EXPECT_EQ(contents(*later), (Bytes{0, 0, 0, 0}));
    // The address is 0x100 + 8 even though linking failed, since placement finishes for the whole
    // chain before the first link is written.
    EXPECT_EQ(later->dwOrg(), 0x108u);
  }
}

// Here Detail is the bare message, without the report text that the boxed failures carry. Both
// mistakes can be registered without complaint and come to light only when Linken reaches the
// link.
TEST(Linking, UnsupportedWidthOrMissingTargetEndsLinkingWithoutBox) {
  struct Case {
    const char* what;
    std::uint32_t width;
    bool nullTarget;
    std::string detail;
  } const cases[] = {
      {"width 3", 3, false, "TAssembler::Linken: 'BlockLauf->Klasse->nPointerSize' not supported!"},
      {"width 0", 0, false, "TAssembler::Linken: 'BlockLauf->Klasse->nPointerSize' not supported!"},
      {"no target block", 4, true, "TAssembler::Linken: 'LinkLauf->Src.Block' == NULL"},
  };
  for (const Case& c : cases) {
    platform::ScriptedPrompt prompt;
    platform::PromptScope scope(prompt);
    TAssembler a("A");
    TAsmKlasse* k = a.NewKlasse("K", 1, 0x100, 0x1FF, eAsmKlasseAusgabe);
    k->nPointerSize = c.width;
    TAsmBlock* b = a.NewBlock("b", k, false);
    // Gives the block room beyond the reference, so a width of 3 or 0 is refused for itself and
    // not because the value would run past the end.
    b->AddSpace(4);
    // Either way the argument is a block pointer, so the null case registers a link that has no
    // target block.
    b->AddBlockRef(c.nullTarget ? nullptr : b, "x");
    try {
      a.Linken();
      ADD_FAILURE() << c.what << ": no throw";
    } catch (const EAssemblerLinker& e) {
      EXPECT_EQ(e.Header, "Exception: AssemblerLinkler") << c.what;
      EXPECT_EQ(e.Info, kStepLinks) << c.what;
      EXPECT_EQ(e.Detail, c.detail) << c.what;
      EXPECT_EQ(e.Function, "TAssembler::Linken()") << c.what;
    }
    EXPECT_EQ(prompt.count(), 0u) << c.what;
  }
}
