// The nodes of the ETS2 group-address tree.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "BusyCursor.h"
#include "EtsTestSupport.h"
#include "RecObjektData.h"
#include "TDrawGridSE.h"
#include "TListView.h"
#include "TMivoGrpAdrMain.h"
#include "TMivoGrpAdrMiddle.h"
#include "TMivoGrpAdrSub.h"

using etstest::FakeMainGroup;
using etstest::FakeMiddleGroup;
using etstest::FakeSubGroup;
using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

// Drives the main, middle and sub nodes of the ETS2 group address tree against a scripted host. A
// node takes its name from the group object it is given, and passes address queries on to it.
// Drops and the info window go to the host instead. The fakes count the calls they get, so a test
// can tell a forwarded query from a fixed answer. They live in the fixture and so outlast the
// nodes, which are locals of each test and are given only a pointer to the group.
class GroupAddressNodes : public ::testing::Test {
 protected:
  GroupAddressNodes() { host.setHandles({1}); }
  TestHost host;
  // The stored word and the complete word differ for the main and middle group, so a wrong choice
  // between the two shows in the result. For the sub group both are 0x0A05, and only the call
  // counters can tell them apart.
  FakeMainGroup mainGroup{"Licht", 11, 1, 0x0800};
  FakeMiddleGroup middleGroup{"Flur", 12, 2, 0x0A00};
  FakeSubGroup subGroup{"Decke", 13, 0x0A05, 0x0A05};
};

TEST_F(GroupAddressNodes, NodesTakeTheirGroupsNameAndShowPositionZero) {
  TMivoGrpAdrMain main(&host, 1, 0, "alt", 0, &mainGroup);
  EXPECT_EQ(main.GetName(false), "Licht");
  EXPECT_EQ(main.GetName(true), "[0] Licht");
  // Position 0 still gets a prefix; -1 is the value that leaves it out.
  main.SetPosId(-1);
  EXPECT_EQ(main.GetName(true), "Licht");
  TMivoGrpAdrSub sub(&host, 1, 0, "ohne", 0, nullptr);
  EXPECT_EQ(sub.GetName(false), "ohne");
  sub.SetGroup(&subGroup);
  EXPECT_EQ(sub.GetName(false), "Decke");
  // Taking the group away does not bring back "ohne". The name last taken from a group stays with
  // the node.
  sub.SetGroup(nullptr);
  EXPECT_EQ(sub.GetName(false), "Decke");
  EXPECT_EQ(sub.GetGroup(), nullptr);
}

TEST_F(GroupAddressNodes, NodesWithoutGroupAnswerTheFixedValues) {
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, nullptr);
  TMivoGrpAdrMain main(&host, 1, 0, "", 0, nullptr);
  // 65535 stands for "no address" here, whereas a missing ETS id is 0.
  EXPECT_EQ(sub.GetGrpAddr(), 65535);
  EXPECT_EQ(sub.GetKomplettGrpAdr(3), 65535);
  EXPECT_EQ(sub.GetKomplettGrpAdrString(3), "65535");
  EXPECT_EQ(sub.GetEtsId(), 0);
  EXPECT_EQ(main.GetKomplettGrpAdr(2), 65535);
  EXPECT_EQ(main.GetEtsId(), 0);
}

TEST_F(GroupAddressNodes, AddressQueriesGoToTheGroup) {
  TMivoGrpAdrMain main(&host, 1, 0, "", 0, &mainGroup);
  TMivoGrpAdrMiddle middle(&host, 1, 0, "", 0, &middleGroup);
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &subGroup);
  EXPECT_EQ(main.GetGrpAddr(), 1);
  EXPECT_EQ(middle.GetGrpAddr(), 2);
  EXPECT_EQ(sub.GetGrpAddr(), 0x0A05);
  // With 0 levels a main node answers 65535 by itself. The counter has to be checked before the
  // next query, which does reach the group.
  EXPECT_EQ(main.GetKomplettGrpAdr(0), 65535);
  EXPECT_EQ(mainGroup.completeCalls, 0);
  EXPECT_EQ(main.GetKomplettGrpAdr(3), 0x0800);
  EXPECT_EQ(mainGroup.lastLevels, 3);
  // The text is the plain decimal word, not a level form: 0x0A00 is 2560. The level count still
  // has to arrive at the group.
  EXPECT_EQ(middle.GetKomplettGrpAdrString(2), "2560");
  EXPECT_EQ(middleGroup.lastLevels, 2);
  // A sub node needs no level count to know its full address, so 0 levels gives the stored word
  // without a call of completeAddress.
  EXPECT_EQ(sub.GetKomplettGrpAdr(0), 0x0A05);
  EXPECT_EQ(subGroup.completeCalls, 0);
  EXPECT_EQ(sub.GetEtsId(), 13);
  EXPECT_EQ(middle.GetEtsId(), 12);
}

TEST_F(GroupAddressNodes, KindsIconsAndTreeRules) {
  TMivoGrpAdrMain main(&host, 1, 0, "", 0, &mainGroup);
  TMivoGrpAdrMiddle middle(&host, 1, 0, "", 0, &middleGroup);
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &subGroup);
  // Each triple is node type, list style and icon. Only the sub node has list style 1.
  EXPECT_EQ(std::vector<int>({main.GetTyp(), main.ListStyle(), main.GetIcon()}), std::vector<int>({5001, 0, 8}));
  EXPECT_EQ(std::vector<int>({middle.GetTyp(), middle.ListStyle(), middle.GetIcon()}), std::vector<int>({5002, 0, 9}));
  EXPECT_EQ(std::vector<int>({sub.GetTyp(), sub.ListStyle(), sub.GetIcon()}), std::vector<int>({5003, 1, 10}));
  EXPECT_FALSE(sub.AllowChild(806));
  EXPECT_FALSE(main.GlobalParameterEnabled());
  EXPECT_EQ(main.GetQuickHelpIndexOffset(), 0);
  // These nodes put nothing into a record. The name set beforehand must survive both writes, and
  // the host must not be told of changed data.
  TDatenStruktur d;
  d.Name = "bleibt";
  sub.Write(d);
  main.Write(d);
  EXPECT_EQ(d.Name, "bleibt");
  EXPECT_EQ(host.count("DataChanged"), 0u);
}

TEST_F(GroupAddressNodes, SubAddressTypeTexts) {
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &subGroup);
  // The known types run from -1 to 15; 16 and -2 lie just outside on either side and fall back to
  // the unknown text.
  const std::pair<int, const char*> cases[] = {{-1, "Frei"},
                                               {0, "1 Bit"},
                                               {7, "1 Byte"},
                                               {11, "6 Byte"},
                                               {14, "14 Byte"},
                                               {15, "VARDATA"},
                                               {16, "unbekannter Objekttyp"},
                                               {-2, "unbekannter Objekttyp"}};
  for (const auto& [typ, text] : cases) {
    sub.SetSubAdrTyp(typ);
    EXPECT_EQ(sub.GetSubAdrTyp(), typ);
    EXPECT_EQ(sub.GetSubAdrTypString(), text) << typ;
  }
}

TEST_F(GroupAddressNodes, DroppingACommunicationObjectAsksTheHostToLinkIt) {
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &subGroup);
  auto o = etstest::etsObjekt(host);
  TMivoGrpAdrMain other(&host, 1, 0, "", 0, &mainGroup);
  EXPECT_TRUE(sub.AllowDrop(o.get()));
  EXPECT_FALSE(sub.AllowDrop(&other));
  EXPECT_FALSE(sub.AllowDrop(nullptr));
  // Building the objects can itself call the host, so the log is emptied before the drops are
  // watched.
  host.clearCalls();
  // Drop tests the node itself and does not rely on AllowDrop having been asked first. A wrong
  // type, the node itself and null all leave the host alone.
  sub.Drop(&other);
  sub.Drop(&sub);
  sub.Drop(nullptr);
  EXPECT_TRUE(host.calls().empty());
  sub.Drop(o.get());
  const std::string handle = std::to_string(o->GetHandle());
  // The first argument is the ETS id of the group, 13, not the handle of the tree node. The tree
  // update is posted after the link request.
  EXPECT_THAT(host.callTexts(),
              ElementsAre("GrpAdrLinkObjekt(13," + handle + ")", "post UpdateTreeNodes(#" + handle + ",null)"));
  // The node only asks. The object's own list stays empty because this host does not carry out the
  // link.
  EXPECT_TRUE(o->GetSubGroupLinks().empty());
}

TEST_F(GroupAddressNodes, InfoWindowListsTheLinkedObjectsInNineColumns) {
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &subGroup);
  host.onCall("GetObjektDataFromSubGroup", [](mivobase::HostCall& c) {
    // The host hands the list over as an untyped pointer, so this cast must name exactly the list
    // type the node passes in.
    auto& list = *static_cast<std::list<RecObjektData>*>(c.listOut);
    RecObjektData a;
    a.PhysAdr = "01.02.003";
    a.ObjektNummer = 4;
    a.Produkt = "Qor";
    a.Funktion = "Ein/Aus";
    a.ObjektName = "Schalten Taste 1";
    a.ObjektTyp = "1 Bit";
    a.FlagLesen = true;
    a.FlagUebertragen = true;
    a.FlagAktualisieren = true;
    a.GruppenAdressen = "1/2/5";
    list.push_back(a);
    RecObjektData b;
    b.FlagKommunikation = b.FlagSchreiben = true;
    list.push_back(b);
    return 1;
  });
  TListView list;
  // Twelve columns and one old row go in. The window has to cut the columns to nine, rename the
  // kept ones and clear the row before it fills in the two records.
  list.Columns.assign(12, {"Spalte", 10});
  list.Items.Add();
  TDrawGridSE grid;
  sub.BuildInfoWindow(&grid, &list, false, 0, 0);
  std::vector<AnsiString> columns;
  for (const auto& c : list.Columns) columns.push_back(c.Caption);
  EXPECT_THAT(columns, ElementsAre("Phys.Adr.", "Produkt", "Nummer", "Funktion", "Objektname", "Objekttyp",
                                   "Gruppenadressen", "Schreiben", "Aktualisieren"));
  EXPECT_EQ(list.ViewStyle, TListView::vsReport);
  ASSERT_EQ(list.Items.Count(), 2);
  const TListItem& first = list.Items.Item(0);
  EXPECT_EQ(first.Caption, "01.02.003");
  EXPECT_EQ(first.ImageIndex, -1);
  std::vector<AnsiString> subItems;
  for (int i = 0; i < first.SubItems.Count(); ++i) subItems.push_back(first.SubItems[i]);
  // The flag text has one place each for K, L, S and \xDC (U umlaut in Latin-1), with a dash for a
  // cleared flag. Reading and transmitting are set here, which gives dash, L, dash, umlaut. The
  // update flag has its own last column as "Ein" or "Aus".
  EXPECT_THAT(subItems, ElementsAre("Qor", "4", "Ein/Aus", "Schalten Taste 1", "1 Bit", "1/2/5", "-L-\xDC", "Ein"));
  const TListItem& second = list.Items.Item(1);
  EXPECT_EQ(second.SubItems[6], "K-S-");
  EXPECT_EQ(second.SubItems[7], "Aus");
  // Kept columns keep their width until a text outgrows the caption, as the object name did.
  EXPECT_EQ(list.Columns[0].Width, 10);
  // "Ein/Aus" has 7 characters against 8 in "Funktion", so the width stays 10. "Schalten Taste 1"
  // has 16 against 10 in "Objektname", so that column changes to -1, the list view's value for
  // fitting the content.
  EXPECT_EQ(list.Columns[3].Width, 10);
  EXPECT_EQ(list.Columns[4].Width, -1);
  EXPECT_TRUE(list.Visible);
  EXPECT_FALSE(grid.Visible);

  // Missing columns are added fitted to their caption.
  TListView fresh;
  // The grid may be null. Here -2 means fitted to the caption, and the long object name again
  // turns column 4 to -1.
  sub.BuildInfoWindow(nullptr, &fresh, false, 0, 0);
  ASSERT_EQ(fresh.Columns.size(), 9u);
  EXPECT_EQ(fresh.Columns[1].Width, -2);
  EXPECT_EQ(fresh.Columns[4].Width, -1);
}

TEST_F(GroupAddressNodes, InfoWindowWithoutAnswerLeavesTheListEmpty) {
  TMivoGrpAdrSub sub(&host, 1, 0, "", 0, &subGroup);
  // The busy cursor shows while the host is asked and is gone afterwards.
  int busyWhileAsked = 0;
  // The depth is read inside the handler because that is the only moment at which the cursor
  // should be busy.
  host.onCall("GetObjektDataFromSubGroup", [&busyWhileAsked](mivobase::HostCall&) {
    busyWhileAsked = platform::busyDepth();
    return 0;
  });
  TListView list;
  list.Columns.assign(2, {"x", 10});
  list.Items.Add();
  TDrawGridSE grid;
  // On a 0 from the host the old row still goes, but the columns stay as they were, and the grid
  // is hidden all the same.
  sub.BuildInfoWindow(&grid, &list, false, 0, 0);
  EXPECT_EQ(list.Items.Count(), 0);
  EXPECT_EQ(list.Columns.size(), 2u);
  EXPECT_FALSE(grid.Visible);
  EXPECT_EQ(busyWhileAsked, 1);
  EXPECT_EQ(platform::busyDepth(), 0);
  // No expectation follows: the two calls only have to get by with either control missing.
  sub.BuildInfoWindow(&grid, nullptr, false, 0, 0);
  sub.BuildInfoWindow(nullptr, &list, false, 0, 0);
}

}  // namespace
