// The group-address table of the BCU image with its length byte in the user
// image, and the association table: empty tables, full tables, and one entry
// too many for either.
#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "E_ErrorStr.h"
#include "TAsmBlock.h"
#include "TCompiler.h"
#include "TGrpAddrTabelle.h"
#include "TVerbindungsTabelle.h"

namespace qorcomp::test {
namespace {

using AddressTablesTest = CompilerTest;

DeviceSetup withLinks(int addresses, int linksPerAddress) {
  DeviceSetup s;
  s.groupAddresses.clear();
  s.links.clear();
  for (int i = 0; i < addresses; ++i) {
    s.groupAddresses.push_back(static_cast<std::uint16_t>(0x0100 + i));
    for (int o = 0; o < linksPerAddress; ++o) s.links.push_back({static_cast<std::int16_t>(o), i, false});
  }
  return s;
}

TEST_F(AddressTablesTest, NoGroupAddressesGiveTheDevicesOwnAddressOnly) {
  startDevice(withLinks(0, 0));
  ASSERT_TRUE(compile(0));
  EXPECT_EQ(imageBytes("BcuSoftware", 0x116, 0x119), (std::vector<int>{0x01, 0x11, 0x05, -1}));
  EXPECT_EQ(imageBytes("UserSoftware", 0x8002, 0x8002), std::vector<int>{0x01});
  std::vector<int> associations(401, 0xFF);
  associations[0] = 0x00;
  EXPECT_EQ(imageBytes("UserSoftware", 0x8154, 0x82E4), associations);
}

TEST_F(AddressTablesTest, AddressesComeFromTheAssociationMapWhenItHasThem) {
  const std::int32_t subGroup = server().withProject([](ets2sim::ProjectDatabase& db) { return db.subGroups[1].id; });
  associations[subGroup] = 0x7FFE;
  ASSERT_TRUE(compile(0));
  // 0/0/1 stays first, the mapped address sorts after it; the entries follow the positions.
  EXPECT_EQ(imageBytes("BcuSoftware", 0x116, 0x11C), (std::vector<int>{0x03, 0x11, 0x05, 0x00, 0x01, 0x7F, 0xFE}));
  EXPECT_EQ(imageBytes("UserSoftware", 0x8154, 0x815A), (std::vector<int>{0x03, 0x01, 0x00, 0x02, 0x01, 0x02, 0x02}));
}

TEST_F(AddressTablesTest, FullTablesFitTheirWindowsExactly) {
  // 112 addresses, each linked to objects 0 and 1: 224 associations would not fit, so 100 of them twice.
  DeviceSetup s = withLinks(112, 1);
  for (int i = 0; i < 88; ++i) s.links.push_back({1, i, false});
  startDevice(s);
  ASSERT_TRUE(compile(1)) << ::testing::PrintToString(errorReports());
  const auto table = imageBytes("BcuSoftware", 0x116, 0x1F8);
  EXPECT_EQ(table[0], 113);
  EXPECT_EQ(table[0x1F7 - 0x116], 0x01);
  EXPECT_EQ(table[0x1F8 - 0x116], 0x6F);  // 0x0100 + 111
  EXPECT_EQ(imageBytes("UserSoftware", 0x8002, 0x8002), std::vector<int>{113});
  const auto entries = imageBytes("UserSoftware", 0x8184, 0x8314);
  EXPECT_EQ(entries[0], 200);
  EXPECT_EQ(entries[1], 1);  // address 1, object 0
  EXPECT_EQ(entries[2], 0);
  EXPECT_EQ(entries[399], 88);  // address 88, object 1
  EXPECT_EQ(entries[400], 1);
}

struct OverflowCase {
  int addresses, linksPerAddress, extraLinks;
  const char* area;
};

TEST_F(AddressTablesTest, OneEntryTooManyEndsTheCompileWithOneReportNamingTheBlock) {
  for (const auto& c : {OverflowCase{113, 1, 0, "'GrpAddrTabelle'"}, OverflowCase{100, 2, 1, "'VerbindungsTabelle'"}}) {
    DeviceSetup s = withLinks(c.addresses, c.linksPerAddress);
    for (int i = 0; i < c.extraLinks; ++i) s.links.push_back({2, i, false});
    startDevice(s);
    EXPECT_FALSE(compile(1));
    ASSERT_EQ(errorBoxes().size(), 1u) << c.area;
    // The assembler's own report, not a second one of the compiler.
    EXPECT_EQ(errorBoxes()[0].caption, "TAsmBlock::AddData-Error");
    EXPECT_NE(errorBoxes()[0].text.find("Block: " + std::string(c.area)), std::string::npos) << errorBoxes()[0].text;
    EXPECT_TRUE(stream.str().empty());
  }
}

TEST_F(AddressTablesTest, UnreadableGroupAddressDataIsReported) {
  server().withProject([](ets2sim::ProjectDatabase& db) { db.subGroups.erase(db.subGroups.begin()); });
  EXPECT_FALSE(compile(0));
  EXPECT_EQ(errorReports(), std::vector<std::string>{"TGrpAddrTabelle::Einlesen()-Error | "
                                                     "EtsDeviceGrpAddrInfo->Read()\nFile: GrpAddrTabelle\nLine: 57\n"});
}

}  // namespace
}  // namespace qorcomp::test

namespace qorcomp::test {
namespace {

// The checks of the table classes that the entry's own checks keep from
// being reached in a compile: each shows its box and throws its text.
TEST(AddressTableChecksTest, MissingInputsAreReportedWithTheirLines) {
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope(prompt);
  TEtsDeviceParam params(nullptr, 1);
  std::map<long, unsigned short> map;
  struct Case {
    TEtsDeviceParam* params;
    std::map<long, unsigned short>* map;
    int step;  // 0 Einlesen, 1 Erstellen without Einlesen, 2 association table without address table
    const char* text;
  };
  const Case cases[] = {
      {nullptr, &map, 0, "!Compiler->EtsDeviceParam\nFile: GrpAddrTabelle\nLine: 40\n"},
      {&params, nullptr, 0, "!pmAssociationsTable\nFile: GrpAddrTabelle\nLine: 44\n"},
      {&params, &map, 0, "EtsDeviceGrpAddrInfo->Read()\nFile: GrpAddrTabelle\nLine: 57\n"},
      {&params, &map, 1, "EtsDeviceGrpAddrInfo->GetDataForGrpAddrTabelle(liGrpAddr)\nFile: GrpAddrTabelle\nLine: 78\n"},
      {&params, &map, 2,
       "TVerbindungsTabelle->GetDataForVerbindungsTabelle(liVerbindungsTabInfo)\nFile: VerbindungsTabelle\nLine: "
       "41\n"},
  };
  for (const Case& c : cases) {
    TCompiler compiler(nullptr, 0, 0, 0, nullptr, c.params, nullptr, c.map, 0);
    compiler.InitAsmBcu();
    compiler.InitAsmUser();
    TGrpAddrTabelle addresses(&compiler, compiler.BlockGrpAddrTabelle, compiler.BlockGrpAddrTabelleSize);
    TVerbindungsTabelle entries(&compiler, compiler.BlockVerbindungsTabelle);
    try {
      if (c.step == 0) addresses.Einlesen();
      if (c.step == 1) addresses.Erstellen();
      if (c.step == 2) entries.Erstellen(&addresses);
      ADD_FAILURE() << c.text;
    } catch (const E_ErrorStr& e) {
      EXPECT_EQ(e.Text, c.text);
      EXPECT_EQ(prompt.requests().back().text, c.text);
      EXPECT_EQ(prompt.requests().back().icon, platform::Icon::Error);
    }
    EXPECT_EQ(compiler.BlockGrpAddrTabelle->dwSize(), 0u);
  }
}

}  // namespace
}  // namespace qorcomp::test
