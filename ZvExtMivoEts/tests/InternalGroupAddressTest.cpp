// Internal group addresses and the two group-address folders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BusyCursor.h"
#include "EtsTestSupport.h"
#include "TDrawGridSE.h"
#include "TGrpAdrOrdner.h"
#include "TGrpAdrOrdnerIntern.h"
#include "TListView.h"
#include "TMivoInternGrpSub.h"

using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

// Checks internal group addresses, which carry a 15-bit number and mark their word with bit 15,
// and the two folders of the address tree. The number passes through the constructor or a record,
// comes back as word, number and text, and is also what gets printed. Linking and the list of
// linked objects are left to the host, whose call log shows what was asked. Of the two folders
// only the internal one fills a record.
class InternalGroupAddress : public ::testing::Test {
 protected:
  InternalGroupAddress() { host.setHandles({1, 20}); }
  TestHost host;
};

TEST_F(InternalGroupAddress, NumberBecomesAWordWithBit15) {
  struct Case {
    std::uint16_t number;
    std::uint16_t word;
    std::uint16_t grpAddr;
    const char* text;
  };
  // 4096 must not read as 0: the whole 15-bit number is shown.
  const Case cases[] = {{0, 32768, 0, "int/0"},
                        {5, 32773, 5, "int/5"},
                        {4096, 36864, 4096, "int/4096"},
                        {32767, 65535, 32767, "int/32767"}};
  for (const Case& c : cases) {
    // The word is 0x8000 plus the number, so 5 becomes 32773, and GetGrpAddr takes the bit off
    // again. The level count makes no difference to word or text.
    TMivoInternGrpSub g(&host, 1, 20, "I", c.number, 0);
    EXPECT_EQ(g.GetKomplettGrpAdr(0), c.word);
    EXPECT_EQ(g.GetKomplettGrpAdr(3), c.word);
    EXPECT_EQ(g.GetGrpAddr(), c.grpAddr);
    EXPECT_EQ(g.GetKomplettGrpAdrString(2), c.text);
    // An internal address has no ETS2 group behind it and answers with its own handle as id.
    EXPECT_EQ(g.GetEtsId(), g.GetHandle());
  }
}

TEST_F(InternalGroupAddress, NumberBeyondTheRangeIsRefusedBeforeAHandleIsDrawn) {
  try {
    // 32768 would need bit 15, which is taken by the mark, so 32767 is the highest number.
    TMivoInternGrpSub g(&host, 1, 20, "I", 32768, 0);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message, "max. internal GroupAddress: 32767");
  }
  EXPECT_EQ(host.count("GetHandleRegistry"), 0u);
  // Handles 1 and 20 are in use, so 21 as the next one shows that the refused object used none up.
  EXPECT_EQ(host.registry().GetNew(), 21);
}

TEST_F(InternalGroupAddress, RecordHoldsWordAndGroupType) {
  TMivoInternGrpSub g(&host, 1, 20, "I", 5, 0);
  // A new address has no type yet: -1, shown as "Frei".
  EXPECT_EQ(g.GetGroupTyp(), -1);
  EXPECT_EQ(g.GetSubAdrTypString(), "Frei");
  g.SetGroupTyp(7);
  g.SetPosId(2);
  TDatenStruktur d;
  g.Write(d);
  EXPECT_EQ(d.Typ, 5006);
  EXPECT_EQ(d.Param1, 2);
  EXPECT_EQ(d.Param10, 32773);
  EXPECT_EQ(d.Param11, 7);

  TDatenStruktur stored;
  // The record holds the word with its mark, 0x8000 plus 6. Loading replaces the number 0 from the
  // constructor and shows "int/6".
  stored.Param10 = 32774;
  stored.Param11 = 7;
  TMivoInternGrpSub back(&host, 1, 20, "I", 0, 0);
  back.InitFromDB(stored);
  EXPECT_EQ(back.GetKomplettGrpAdrString(0), "int/6");
  EXPECT_EQ(back.GetSubAdrTypString(), "1 Byte");
  EXPECT_EQ(std::vector<int>({back.GetTyp(), back.ListStyle(), back.GetIcon()}), std::vector<int>({5006, 1, 22}));
}

TEST_F(InternalGroupAddress, DropAsksTheHostWithoutChangingTheObject) {
  TMivoInternGrpSub g(&host, 1, 20, "I", 5, 0);
  auto o = etstest::etsObjekt(host);
  EXPECT_TRUE(g.AllowDrop(o.get()));
  EXPECT_FALSE(g.AllowDrop(&g));
  host.clearCalls();
  g.Drop(&g);
  g.Drop(o.get());
  const std::string h = std::to_string(o->GetHandle());
  // The address passes its own handle first and the handle of the dropped object second. The
  // object's list stays empty, as linking is up to the host.
  EXPECT_THAT(host.callTexts(), ElementsAre("InternGrpAdrLinkObjekt(" + std::to_string(g.GetHandle()) + "," + h + ")",
                                            "post UpdateTreeNodes(#" + h + ",null)"));
  EXPECT_TRUE(o->GetInternGroupLinks().empty());
}

TEST_F(InternalGroupAddress, InfoWindowPrintsTheAddressOrListsNothing) {
  TMivoInternGrpSub g(&host, 1, 20, "I", 5, 0);
  TDrawGridSE grid;
  TListView list;
  list.Items.Add();
  int busyWhileAsked = 0;
  host.onCall("GetObjektDataFromInternSubGroup", [&busyWhileAsked](mivobase::HostCall&) {
    busyWhileAsked = platform::busyDepth();
    return 0;
  });
  // Outside printing the window asks the host and clears the old row even when the answer is 0.
  g.BuildInfoWindow(&grid, &list, false, 0, 0);
  EXPECT_EQ(host.count("GetObjektDataFromInternSubGroup"), 1u);
  EXPECT_EQ(busyWhileAsked, 1);
  EXPECT_EQ(platform::busyDepth(), 0);
  EXPECT_EQ(list.Items.Count(), 0);
  EXPECT_FALSE(grid.Visible);

  TDrawGridSE printed;
  // While printing, the address goes into the grid as a single row and the host is not asked, so
  // the call count below stays at 1.
  g.BeginPrinting();
  g.BuildInfoWindow(&printed, &list, false, 0, 0);
  ASSERT_EQ(printed.GetRowCount(), 1);
  EXPECT_EQ(printed.GetCell(0, 0)->Text, "Adresse");
  EXPECT_EQ(printed.GetCell(1, 0)->Text, "int/5");
  EXPECT_EQ(host.count("GetObjektDataFromInternSubGroup"), 1u);
}

TEST_F(InternalGroupAddress, FoldersStoreOnlyTheInternalOne) {
  TGrpAdrOrdner ets(&host, 1, 20, "Gruppenadressen", 0);
  TGrpAdrOrdnerIntern intern(&host, 1, 20, "Interne Gruppenadressen", 0);
  EXPECT_EQ(std::vector<int>({ets.GetTyp(), ets.ListStyle(), ets.GetIcon()}), std::vector<int>({203, 0, 7}));
  EXPECT_EQ(std::vector<int>({intern.GetTyp(), intern.ListStyle(), intern.GetIcon()}), std::vector<int>({204, 0, 21}));
  EXPECT_FALSE(ets.AllowChild(5003));
  EXPECT_FALSE(intern.AllowChild(5006));
  // The position is set to show that this folder, unlike the group nodes, does not put it in front
  // of its name.
  ets.SetPosId(3);
  EXPECT_EQ(ets.GetName(true), "Gruppenadressen");
  TDatenStruktur untouched;
  untouched.Name = "bleibt";
  // The ETS folder leaves the record as it is, type included, so it cannot be rebuilt from one.
  ets.Write(untouched);
  EXPECT_EQ(untouched.Name, "bleibt");
  EXPECT_EQ(untouched.Typ, 0);
  TDatenStruktur d;
  intern.SetPosId(4);
  intern.Write(d);
  EXPECT_EQ(d.Typ, 204);
  EXPECT_EQ(d.Name, "Interne Gruppenadressen");
  EXPECT_EQ(d.Param1, 4);
  // The stored handle is passed on so that the folder comes back under the same one.
  TGrpAdrOrdnerIntern back(&host, 1, 20, "x", d.Handle);
  back.InitFromDB(d);
  EXPECT_EQ(back.GetPosId(), 4);
}

}  // namespace
