// Link nodes that stand for another model object.
#include <gtest/gtest.h>

#include "EtsTestSupport.h"
#include "Prompt.h"
#include "TDrawGridSE.h"
#include "TLink.h"
#include "TMivoGrpAdrSub.h"

using mivobase::TestHost;

namespace {

// Covers a tree node that stands for another object and keeps only that object's handle. The host
// turns the handle into the master, either when the handle is set or, after loading a record, when
// DatenAbgleich runs. Name, icon, info grid and drops then come from or go to the master. Without
// a master the node shows nothing and takes no drops.
class LinkNode : public ::testing::Test {
 protected:
  LinkNode() {
    host.setHandles({1, 20});
    host.registerObject(*master);
  }
  TestHost host;
  platform::ScriptedPrompt prompt;
  platform::PromptScope scope{prompt};
  std::unique_ptr<TMivoObjekt> master = etstest::mivoObjekt(host, 15);
  TLink link{&host, 1, 20, "Verweis", 0};
};

TEST_F(LinkNode, WithoutMasterShowsNothingAndRefusesDrops) {
  EXPECT_EQ(link.GetName(true), "");
  EXPECT_EQ(link.GetIcon(), -1);
  EXPECT_FALSE(link.AllowDrop(master.get()));
  TDrawGridSE grid;
  // Three rows are set first so that the reset to one row can be seen.
  grid.SetRowCount(3);
  link.BuildInfoWindow(&grid, nullptr, false, 0, 0);
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(link.GetTyp(), 903);
  EXPECT_EQ(link.ListStyle(), 1);
  EXPECT_FALSE(link.AllowChild(806));
}

TEST_F(LinkNode, ShowsTheMastersNameIconAndGrid) {
  link.SetMasterHandle(15);
  EXPECT_EQ(link.GetMaster(), master.get());
  EXPECT_EQ(link.GetName(false), "Eigen");
  EXPECT_EQ(link.GetIcon(), master->GetIcon());
  TDatenStruktur d;
  link.Write(d);
  // An icon number in the record takes the place of the master's icon.
  d.Param6 = 4;
  link.InitFromDB(d);
  EXPECT_EQ(link.GetIcon(), 4);
  TDrawGridSE grid;
  link.BuildInfoWindow(&grid, nullptr, false, -1, -1);
  EXPECT_EQ(grid.GetRowCount(), 14);
  // Loading a record over a handle that is already set gives no warning; SetMasterHandle does.
  EXPECT_EQ(prompt.count(), 0u);
}

TEST_F(LinkNode, SettingTheMasterAgainWarnsAndTheNewHandleWins) {
  link.SetMasterHandle(15);
  // No object has handle 99. The old master is let go all the same, so the link ends up without
  // one.
  link.SetMasterHandle(99);
  ASSERT_EQ(prompt.count(), 1u);
  EXPECT_EQ(prompt.requests()[0].caption, "Achtung");
  EXPECT_EQ(prompt.requests()[0].text,
            "Es existiert bereits ein Zeiger auf die Master-Klasse.\r\nDas Handle auf den Master wurde bereits vorher "
            "gesetzt.");
  EXPECT_EQ(link.GetMasterHandle(), 99);
  EXPECT_EQ(link.GetMaster(), nullptr);
}

TEST_F(LinkNode, ClearedHandleDropsTheMaster) {
  link.SetMasterHandle(15);
  link.SetMasterHandle(0);
  EXPECT_EQ(link.GetMaster(), nullptr);
  EXPECT_EQ(link.GetName(false), "");
  // Handle 0 means there is nothing to look up, which counts as success.
  EXPECT_TRUE(link.DatenAbgleich(true, false));
}

TEST_F(LinkNode, LinkNodeIsNeverTakenAsMaster) {
  host.registerObject(link);
  // The handle does resolve, but to a link. Were it accepted, the node would ask itself for its
  // name without end.
  link.SetMasterHandle(link.GetHandle());
  EXPECT_EQ(link.GetMaster(), nullptr);
  EXPECT_EQ(link.GetName(true), "");
  EXPECT_FALSE(link.DatenAbgleich(false, false));
}

TEST_F(LinkNode, RecordKeepsHandleAndBytesAndSynchronisationFindsTheMaster) {
  TDatenStruktur d;
  d.Param4 = 15;
  // Both fields are kept as signed bytes: the low byte of 0x1FF is 0xFF, which comes back as -1,
  // just as 255 does.
  d.Param5 = 0x1FF;
  d.Param6 = 255;
  link.InitFromDB(d);
  // Loading only stores the handle, so the master need not exist yet at that point.
  EXPECT_EQ(link.GetMaster(), nullptr);
  EXPECT_TRUE(link.DatenAbgleich(true, false));
  EXPECT_EQ(link.GetMaster(), master.get());
  TDatenStruktur again;
  link.Write(again);
  EXPECT_EQ(again.Typ, 903);
  EXPECT_EQ(again.Param4, 15);
  EXPECT_EQ(again.Param5, -1);
  EXPECT_EQ(again.Param6, -1);
  host.unregisterObject(15);
  // The master is looked up afresh on each run, so one that has gone is noticed.
  EXPECT_FALSE(link.DatenAbgleich(true, false));
}

TEST_F(LinkNode, DropsGoToTheMaster) {
  link.SetMasterHandle(15);
  etstest::FakeSubGroup group("Decke", 13, 0x0A05);
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &group);
  EXPECT_TRUE(link.AllowDrop(&sub));
  EXPECT_FALSE(link.AllowDrop(master.get()));
  host.clearCalls();
  link.Drop(&sub);
  // The request names the master's handle 15, not that of the link.
  EXPECT_EQ(host.callTexts().front(), "GrpAdrLinkObjekt(13,15)");
}

TEST_F(LinkNode, InsertNeedsALinkRecord) {
  std::map<int, TDatenStruktur> daten;
  TDatenStruktur other;
  other.Typ = 806;
  other.Name = "anders";
  daten[1] = other;
  EXPECT_FALSE(link.Einfuegen(daten));
  TDatenStruktur mine;
  mine.Typ = 903;
  // The foreign record stays in the map: one record of type 903 among others is enough.
  daten[2] = mine;
  EXPECT_TRUE(link.Einfuegen(daten));
}

}  // namespace
