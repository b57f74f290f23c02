// Folders and the device-tree root.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TDrawGridSE.h"
#include "TListView.h"
#include "TestHost.h"
#include "TestObjects.h"

using mivobase::TestHost;
using ::testing::ElementsAre;

// Runs folders and roots against a TestHost, which supplies answers and records the calls the
// objects make. The folder tests cover naming, writing, the info window and synchronisation; the
// root tests cover handles and import. A position is set here so that a name which included it
// would differ from the plain text.
TEST(FolderAndRoot, FolderShowsItsPlainNameAndAcceptsNoChild) {
  TestHost host;
  TestFolder folder(&host, 1, 1, "Interne Gruppenadressen", 0);
  folder.SetPosId(3);
  EXPECT_EQ(folder.GetName(true), "Interne Gruppenadressen");
  EXPECT_FALSE(folder.AllowChild(806));
  EXPECT_FALSE(folder.AllowChild(204));
  EXPECT_FALSE(folder.GlobalParameterEnabled());
  EXPECT_EQ(folder.ListStyle(), 0);
  EXPECT_EQ(folder.GetQuickHelpIndexOffset(), 0);
}

TEST(FolderAndRoot, FolderWritesTheBaseRecordOnly) {
  TestHost host;
  TestFolder folder(&host, 1, 1, "Ordner", 0);
  folder.SetPosId(3);
  TDatenStruktur d;
  // Preset to show that Write leaves Param2 alone while Param1 receives the position 3.
  d.Param2 = 4;
  folder.Write(d);
  EXPECT_EQ(d.Typ, 204);
  EXPECT_EQ(d.Param1, 3);
  EXPECT_EQ(d.Param2, 4);
  // The count runs from the host's creation, so constructor, SetPosId and Write together report
  // one change.
  EXPECT_EQ(host.count("DataChanged"), 1u);
}

TEST(FolderAndRoot, FolderInfoWindowEmptiesAndMarksTheGridWhilePrinting) {
  TestHost host;
  TestFolder folder(&host, 1, 1, "Ordner", 0);
  TDrawGridSE grid;
  grid.SetRowCount(3);
  grid.SetCell(0, 2, TCell());
  TListView list;
  list.Items.Add();
  folder.BuildInfoWindow(&grid, &list, false, 0, 0);
  // An emptied grid still has one row.
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.Tag, 0);
  EXPECT_EQ(list.Items.Count(), 0);
  // The printing mode stays on the object, so the same call now marks the grid with Tag -1 instead
  // of 0.
  folder.BeginPrinting();
  folder.BuildInfoWindow(&grid, nullptr, false, 0, 0);
  EXPECT_EQ(grid.Tag, -1);
  folder.BuildInfoWindow(nullptr, nullptr, false, 0, 0);
}

TEST(FolderAndRoot, FolderSynchronisationTakesTheDefaultNameWhenGiven) {
  TestHost host;
  TestFolder folder(&host, 1, 1, "Ordner", 0);
  // Drops calls made during construction, so the exact list below holds the synchronisation's call
  // alone.
  host.clearCalls();
  EXPECT_FALSE(folder.DatenAbgleich(true, false));
  EXPECT_EQ(folder.GetName(false), "Ordner");
  EXPECT_THAT(host.callTexts(), ElementsAre("GetDefaultName(#1)"));
  // The answer has two parts: the name goes out through textOut and 1 is returned. Without this
  // handler the folder keeps "Ordner" and reports no change.
  host.onCall("GetDefaultName", [](mivobase::HostCall& c) {
    *c.textOut = "Neu";
    return 1;
  });
  EXPECT_TRUE(folder.DatenAbgleich(true, false));
  EXPECT_EQ(folder.GetName(false), "Neu");
}

TEST(FolderAndRoot, RootIsItsOwnSystem) {
  TestHost host;
  // With 1 to 3 taken, the next new handle is 4. The root given 12 keeps it, while the root given
  // 0 draws the 4; both use their own handle as system handle.
  host.setHandles({1, 2, 3});
  TestSystem given(&host, 7, 0, "Qor", 12, true);
  EXPECT_EQ(given.GetHandle(), 12);
  EXPECT_EQ(given.GetSystemHandle(), 12);
  TestSystem fresh(&host, 7, 0, "Qor", 0, true);
  EXPECT_EQ(fresh.GetHandle(), 4);
  EXPECT_EQ(fresh.GetSystemHandle(), 4);
  AnsiString messages;
  EXPECT_TRUE(fresh.Reset(messages));
  TDatenStruktur d;
  fresh.Write(d);
  EXPECT_EQ(d.System, 4);
  EXPECT_EQ(d.Typ, 106);
}

TEST(FolderAndRoot, RootImportIsTheBaseImport) {
  TestHost host;
  TestSystem root(&host, 0, 0, "Qor", 0, false);
  TDatenManager<TDatenStruktur> store;
  TDatenStruktur d;
  d.Typ = 106;
  d.Param1 = 2;
  // Even a root takes the parent handle from the record, just as Param1 becomes its position.
  d.Parent = 9;
  store.Add(d);
  AnsiString messages;
  EXPECT_TRUE(root.Import(&store, false, false, messages, 0));
  EXPECT_EQ(root.GetPosId(), 2);
  EXPECT_EQ(root.GetParentHandle(), 9);
}
