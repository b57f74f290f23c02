// The property grid of a communication object: its rows, and the flag,
// sending-address, ellipsis and group-title events with what they post.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EtsTestSupport.h"
#include "TDrawGridSE.h"
#include "TDrawGridSEComboBox.h"

using mivobase::TestHost;
using ::testing::ElementsAre;

namespace {

// Runs a communication object against a property grid and a recording test host. BuildInfoWindow
// fills the grid and hooks the object's handlers to its events; the tests then raise those events
// directly. An accepted change ends up in the object, in its record in the host's store and in the
// posted notices, and the tests compare these. Where recorded calls are checked, those made while
// building are cleared before the event is raised.
struct Row {
  AnsiString caption;
  int tag;
  AnsiString value;
  bool enabled;
};

// Flattens the grid for comparison: caption and tag come from column 0, value and enabled state
// from column 1. A missing cell gives empty text, tag -1 or false instead of a null access.
std::vector<Row> rows(const TDrawGridSE& grid) {
  std::vector<Row> out;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    const TCell* c0 = grid.GetCell(0, r);
    const TCell* c1 = grid.GetCell(1, r);
    out.push_back({c0 ? c0->Text : "", c0 ? c0->Tag : -1, c1 ? c1->Text : "", c1 ? c1->Enabled : false});
  }
  return out;
}

std::vector<AnsiString> captions(const TDrawGridSE& grid) {
  std::vector<AnsiString> out;
  for (const Row& r : rows(grid)) out.push_back(r.caption);
  return out;
}

std::vector<std::string> noticeTexts(TestHost& host) {
  std::vector<std::string> out;
  for (const auto& n : host.takeNotices()) out.push_back(n.text);
  return out;
}

class ObjectGrid : public ::testing::Test {
 protected:
  // The members are initialised before this body, so the object already exists when handles and
  // addresses are set. In an address word such as 0x0A05 the top five bits give 1, the next three
  // 2 and the low byte 5, shown as 1/2/5.
  ObjectGrid() {
    host.setHandles({1, 20});
    etstest::serveGroupAddresses(host, {{1, 0x0A05}, {2, 0x0A06}});
  }

  // Chooses entry `index` of the combo in row `row` as the user would.
  void choose(int row, int index) {
    TCell& cell = *grid.GetCell(1, row);
    // The combo is made from the row's own cell, and its index is set before the event because the
    // handler takes the choice from the sender.
    TDrawGridSEComboBox combo(cell);
    combo.ItemIndex = index;
    grid.OnGridComboBoxChange(&combo, cell, 1, row);
  }
  // Gives the first row whose left cell carries the tag, or -1. Callers pass the result straight
  // to GetCell, so the tag's group has to be listed at that moment.
  int rowOfTag(int tag) {
    for (int r = 0; r < grid.GetRowCount(); ++r) {
      if (grid.GetCell(0, r) != nullptr && grid.GetCell(0, r)->Tag == tag) return r;
    }
    return -1;
  }

  // Declared before the object, whose initialiser needs it, and so destroyed after it.
  TestHost host;
  TDrawGridSE grid;
  std::unique_ptr<TEtsObjekt> o = etstest::etsObjekt(host);
};

TEST_F(ObjectGrid, NewObjectShowsAllRowsWithUpdateOnButLocked) {
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  EXPECT_EQ(grid.GetColCount(), 2);
  const auto r = rows(grid);
  // Stops here on a wrong count, because the checks below index up to row 13.
  ASSERT_EQ(r.size(), 14u);
  const std::vector<std::tuple<AnsiString, int, AnsiString>> expected = {
      {"Allgemein", 12, "  "},
      {"Nummer", 1, "3"},
      {"Objektname", 2, "Schalten"},
      {"Objekttyp", 5, "1 Bit"},
      {"Gruppenadressen", 13, "  "},
      {"Gruppenadressen", 3, ""},
      {"Sendende Gruppenadresse", 4, "---"},
      {"Statusabfrage", 11, "Aus"},
      {"Flags", 14, "  "},
      {"Kommunikation", 6, "Aus"},
      {"Lesen", 7, "Aus"},
      {"Schreiben", 8, "Aus"},
      {"\xDC"
       "bertragen",
       9, "Aus"},
      {"Aktualisieren", 10, "Ein"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(r[i].caption, std::get<0>(expected[i])) << i;
    EXPECT_EQ(r[i].tag, std::get<1>(expected[i])) << i;
    EXPECT_EQ(r[i].value, std::get<2>(expected[i])) << i;
  }
  EXPECT_TRUE(r[9].enabled && r[10].enabled && r[11].enabled && r[12].enabled);
  EXPECT_FALSE(r[13].enabled);
  EXPECT_FALSE(r[7].enabled);
  // The help index is the offset 190 plus the tag less one: tag 10 in row 13 gives 199, tag 1 in
  // row 1 gives 190.
  EXPECT_EQ(grid.GetCell(1, 13)->QuickHelpIndex, 199);
  EXPECT_EQ(grid.GetCell(1, 1)->QuickHelpIndex, 190);
  EXPECT_EQ(grid.GetCell(1, 5)->Kind, TCell::ctEllipse);
  EXPECT_TRUE(host.notices().empty());
}

TEST_F(ObjectGrid, LinkedAddressesAndSenderShowInTheGroupAddressRows) {
  // The link added first becomes the sender, so the higher id and address lead both the text and
  // the combo's entries.
  o->AddSubGroupLink(2, 0x0A06, false);
  o->AddSubGroupLink(1, 0x0A05, false);
  o->BuildInfoWindow(&grid, nullptr, false, 1, -1);
  EXPECT_EQ(grid.GetCell(1, 5)->Text, "1/2/6 1/2/5 ");
  const TCell& sender = *grid.GetCell(1, 6);
  EXPECT_EQ(sender.Text, "1/2/6");
  ASSERT_EQ(sender.ItemCount(), 2);
  EXPECT_EQ(sender.ItemIndex, 0);
  // The 1 passed to BuildInfoWindow leads to this post; with -1 in that place, as in the test
  // above, nothing is posted.
  EXPECT_THAT(noticeTexts(host), ElementsAre("SetActiveCell(1,-1)"));
}

TEST_F(ObjectGrid, ClosedGroupsShowOnlyTheirTitleUnlessPrinting) {
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  TCell title = *grid.GetCell(0, 8);
  grid.OnGridGroupTitleClick(nullptr, title, 0, 8, 0);
  grid.OnGridGroupTitleClick(nullptr, title, 0, 8, 0);  // the second call of one click does nothing
  EXPECT_THAT(noticeTexts(host), ElementsAre("RefreshViews(0,8)"));
  // The closed state outlives the grid's cells: after clearing and rebuilding, the five flag rows
  // are gone and 9 of 14 rows remain.
  grid.Clear();
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  EXPECT_THAT(captions(grid), ElementsAre("Allgemein", "Nummer", "Objektname", "Objekttyp", "Gruppenadressen",
                                          "Gruppenadressen", "Sendende Gruppenadresse", "Statusabfrage", "Flags"));
  grid.Clear();
  // Printing lists the closed group again without a further title click.
  o->BeginPrinting();
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  EXPECT_EQ(grid.GetRowCount(), 14);
}

TEST_F(ObjectGrid, AcceptedFlagChangeRewritesTheRecordAndRefreshesOtherViews) {
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  host.clearCalls();
  choose(rowOfTag(TObjektBasis::kTagFlagLesen), 1);
  bool read, write, comm, transmit, update, status;
  o->GetFlags(read, write, comm, transmit, update, status);
  EXPECT_TRUE(read);
  EXPECT_EQ(o->GetIoTyp(), T_DB_EnumObjektBasis::eioNurLesen);
  // The host is asked before anything is written; 500 is the object's device object id.
  EXPECT_EQ(host.calls()[0].text, "ChangeObjektFlag(#" + std::to_string(o->GetHandle()) + ",500,1,1)");
  ASSERT_NE(host.store().find(1, 20, o->GetHandle()), nullptr);
  EXPECT_TRUE(host.store().find(1, 20, o->GetHandle())->Bool5);
  EXPECT_THAT(noticeTexts(host), ElementsAre("DataChanged()", "RefreshOtherViews()", "UpdateViews()"));
}

TEST_F(ObjectGrid, RefusedFlagChangeRestoresTheFlagAndRefreshesTheCell) {
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  host.clearCalls();
  // Zero as answer means refusal. The store stays empty because the record is written only after
  // acceptance, and the one notice names the Lesen cell in row 10, so that the view drops the
  // rejected choice.
  host.setAnswer("ChangeObjektFlag", 0);
  choose(rowOfTag(TObjektBasis::kTagFlagLesen), 1);
  bool read, write, comm, transmit, update, status;
  o->GetFlags(read, write, comm, transmit, update, status);
  EXPECT_FALSE(read);
  EXPECT_EQ(host.store().size(), 0u);
  EXPECT_THAT(noticeTexts(host), ElementsAre("RefreshViews(1,10)"));
}

TEST_F(ObjectGrid, ChoosingTheValueTheFlagHasDoesNothing) {
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  host.clearCalls();
  // Entry 1 is Ein and entry 0 is Aus, which are the values a new object has for these two flags.
  choose(rowOfTag(TObjektBasis::kTagFlagAktualisieren), 1);
  choose(rowOfTag(TObjektBasis::kTagFlagKommunikation), 0);
  EXPECT_TRUE(host.calls().empty());
  // Neither does a change without an in-place combo box.
  TCell& cell = *grid.GetCell(1, rowOfTag(TObjektBasis::kTagFlagKommunikation));
  grid.OnGridComboBoxChange(nullptr, cell, 1, rowOfTag(TObjektBasis::kTagFlagKommunikation));
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(ObjectGrid, NewSendingAddressMovesTheMarkAndRewrites) {
  o->AddSubGroupLink(1, 0x0A05, false);
  o->AddSubGroupLink(2, 0x0A06, false);
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  host.clearCalls();
  // Row 6 is the sender row, and its entry 1 is the second link, sub group 2. Choosing it moves
  // that link to the front of the list, and the front link is what Param14 stores.
  choose(6, 1);
  EXPECT_EQ(o->GetSubGroupLinks().front().SubGroupId, 2);
  EXPECT_EQ(host.count("GrpAdrSendendClear"), 1u);
  EXPECT_EQ(host.store().find(1, 20, o->GetHandle())->Param14, 2);
  EXPECT_THAT(noticeTexts(host), ElementsAre("DataChanged()", "RefreshViews(1,6)"));
}

TEST_F(ObjectGrid, EllipsisOpensTheHostDialogThenRewrites) {
  o->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  host.clearCalls();
  TCell& cell = *grid.GetCell(1, 5);
  grid.OnGridEllipseClick(nullptr, cell, 1, 5);
  const std::string me = "#" + std::to_string(o->GetHandle());
  EXPECT_EQ(host.calls()[0].text, "OpenDlgGrpAdrToObjekt(" + me + ")");
  // The record is written after the dialog call although the test changes no link.
  EXPECT_NE(host.store().find(1, 20, o->GetHandle()), nullptr);
  EXPECT_THAT(noticeTexts(host), ElementsAre("DataChanged()", "RefreshViews(1,5)"));
  // A default cell is not an ellipsis cell, so the handler does not react even though the position
  // is the same.
  TCell plain;
  host.clearCalls();
  grid.OnGridEllipseClick(nullptr, plain, 1, 5);
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(ObjectGrid, FlagSettersAndAccessMarks) {
  auto own = etstest::mivoObjekt(host);
  own->SetFlagZugriff(false, false, false, false, true, false);
  // Has to follow SetFlagZugriff, which sets the marks of all six flags and would lock the read
  // row again.
  own->EnableCellFlagRead(true);
  own->BuildInfoWindow(&grid, nullptr, false, -1, -1);
  const auto r = rows(grid);
  EXPECT_TRUE(r[7].enabled);    // status, fifth argument
  EXPECT_FALSE(r[13].enabled);  // update, sixth argument
  EXPECT_TRUE(r[10].enabled);
  EXPECT_FALSE(r[9].enabled);
  // On an own-device object the change is accepted without a question to the host.
  EXPECT_TRUE(own->ChangeFlag(TObjektBasis::eofLesen, true));
  EXPECT_EQ(host.count("ChangeObjektFlag"), 0u);
}

}  // namespace
