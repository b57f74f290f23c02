// The memory classes of both images per variant: their order, names and
// windows, and the fill that makes every user area exactly its window.
#include <gtest/gtest.h>

#include "TAssembler.h"
#include "TCompiler.h"

namespace qorcomp::test {
namespace {

// One memory class with its inclusive window. The name is a bare pointer, so the text behind it
// must outlive the row.
struct ClassRow {
  const char* name;
  std::uint32_t start, end;
};

// Walks the linked classes and checks on the way that their numbers rise by one. Counting starts
// at the first class's own number, since an image need not begin at 0; an empty list gives no
// rows.
std::vector<ClassRow> classes(const TAssembler& assembler) {
  std::vector<ClassRow> rows;
  int number = assembler.FirstKlasse() ? assembler.FirstKlasse()->Nummer() : 0;
  for (const TAsmKlasse* k = assembler.FirstKlasse(); k; k = k->Next()) {
    EXPECT_EQ(k->Nummer(), number++) << k->Name();
    EXPECT_EQ(k->Kind(), eAsmKlasseAusgabe) << k->Name();
    rows.push_back({k->Name().c_str(), k->Anfang(), k->Ende()});
  }
  return rows;
}

// Names are compared as text, because the pointers of an expected and an actual row differ.
bool operator==(const ClassRow& a, const ClassRow& b) {
  return std::string(a.name) == b.name && a.start == b.start && a.end == b.end;
}
// Lets a failed comparison print the windows in hex.
std::ostream& operator<<(std::ostream& out, const ClassRow& r) {
  return out << r.name << " " << std::hex << r.start << "-" << r.end;
}

// From 0x8003 to 0x83FF each area starts right after the one before it, so a change of one size
// moves its neighbours. In 7704 the object table is 48 bytes longer and the controller area 10 (49
// instead of 39); the general area pays for both and shrinks from 97 to 39 bytes.
TEST(UserImageLayoutTest, AreasTileTheUserMemoryPerVariant) {
  const std::vector<ClassRow> fixed = {
      {"ObjektRam", 0x00, 0xFF}, {"Checksumme", 0x8000, 0x8001}, {"GrpAddrTabelleSize", 0x8002, 0x8002}};
  const std::vector<ClassRow> v7700 = {
      {"ObjektTabelle", 0x8003, 0x8153},          {"VerbindungsTabelle", 0x8154, 0x82E4},
      {"TastenSperrenParameter", 0x82E5, 0x8317}, {"TastenFunktionenParameter", 0x8318, 0x8377},
      {"ReglerParameter", 0x8378, 0x839E},        {"AllgemeineParameter", 0x839F, 0x83FF}};
  const std::vector<ClassRow> v7704 = {
      {"ObjektTabelle", 0x8003, 0x8183},          {"VerbindungsTabelle", 0x8184, 0x8314},
      {"TastenSperrenParameter", 0x8315, 0x8347}, {"TastenFunktionenParameter", 0x8348, 0x83A7},
      {"ReglerParameter", 0x83A8, 0x83D8},        {"AllgemeineParameter", 0x83D9, 0x83FF}};
  for (std::uint8_t variant : {0, 1}) {
    // The null pointers are enough here: the layout depends on the variant alone.
    TCompiler compiler(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, variant);
    compiler.InitAsmUser();
    std::vector<ClassRow> expected = fixed;
    const auto& middle = variant ? v7704 : v7700;
    expected.insert(expected.end(), middle.begin(), middle.end());
    expected.push_back({"Anwenderdaten", 0xEE00, 0xEE7F});
    EXPECT_EQ(classes(*compiler.AsmUser), expected) << int(variant);
    // The user classes are numbered from 6 even though InitAsmBcu has not run on this compiler.
    EXPECT_EQ(compiler.AsmUser->FirstKlasse()->Nummer(), 6);

    // Filled, every area but the object RAM is exactly its window.
    compiler.BlockTastenSperrenParameter->AddData(static_cast<unsigned char>(0x12));
    compiler.CompilerdatenAuffuellen();
    for (const TAsmBlock* b = compiler.AsmUser->FirstBlock(); b; b = b->Next())
      EXPECT_EQ(b->dwSize(), b->Name() == "ObjektRam" ? 0u : b->Klasse()->WindowSize()) << b->Name();
    // Filling appends behind the data already in the block, so the one compiled byte stays and
    // 0xFF starts at index 1.
    EXPECT_EQ(compiler.BlockTastenSperrenParameter->Data()[0], 0x12);
    EXPECT_EQ(compiler.BlockTastenSperrenParameter->Data()[1], 0xFF);
    compiler.CompilerdatenAuffuellen();  // a full block gets nothing more
    EXPECT_EQ(compiler.BlockChecksumme->dwSize(), 2u);
  }
}

TEST(UserImageLayoutTest, BcuClassesAndFixedBytes) {
  TCompiler compiler(nullptr, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0);
  // Both values are set before InitAsmBcu because it writes them into BcuBcuData2 at once, the
  // application number with its high byte first: 0x12, 0x34, then the version 0x05.
  compiler.wApplikationsNummer = 0x1234;
  compiler.bVersion = 5;
  compiler.InitAsmBcu();
  // Unlike the user areas these windows leave gaps: 0x101 to 0x104 and 0x10D belong to no class.
  EXPECT_EQ(classes(*compiler.AsmBcu), (std::vector<ClassRow>{{"BcuBcuData1", 0x100, 0x100},
                                                              {"BcuBcuData2", 0x105, 0x10C},
                                                              {"BcuBcuData3", 0x10E, 0x115},
                                                              {"BcuGrpAddrTabelle", 0x116, 0x1F8},
                                                              {"BcuBcuData5", 0x1F9, 0x1FE}}));
  auto bytes = [](const TAsmBlock* b) { return std::vector<int>(b->Data(), b->Data() + b->dwSize()); };
  EXPECT_EQ(bytes(compiler.BlockBcuData2), (std::vector<int>{0x12, 0x34, 0x05, 0xFF, 0x00, 0xC0, 0x00, 0x00}));
  // The group address table has its window after the initialisation, but no bytes yet.
  EXPECT_EQ(compiler.BlockGrpAddrTabelle->dwSize(), 0u);
}

}  // namespace
}  // namespace qorcomp::test
