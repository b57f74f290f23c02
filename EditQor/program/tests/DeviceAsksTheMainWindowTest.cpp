// What the open device asks of the main window, answered by the main window
// itself: the user's option for the global-parameter markers, the bracket of
// a change of many tree nodes (busy cursor, one redraw) and the status text
// while the project's group addresses load. The program's core runs against
// the stand-in with configuration windows drawn by fake windows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "BusyCursor.h"
#include "GridEdit.h"
#include "MessageQueue.h"
#include "Spredit.h"
#include "TCell.h"
#include "TDrawGridSE.h"
#include "TListView.h"
#include "TQorRegler.h"
#include "TTreeNode.h"
#include "T_DB_EnumQorRegler.h"
#include "WindowFrame.h"

namespace {

using qoredit::test::FakeFormVerwView;

constexpr int kBetriebsartTag = 0;
constexpr int kAusfuehrungTag = 27;

class BusyLog : public platform::IBusyIndicator {
 public:
  BusyLog() : previous_(platform::setBusyIndicator(this)) {}
  ~BusyLog() override { platform::setBusyIndicator(previous_); }
  BusyLog(const BusyLog&) = delete;
  BusyLog& operator=(const BusyLog&) = delete;
  void setBusy(bool busy) override { shown.push_back(busy); }
  std::vector<bool> shown;

 private:
  platform::IBusyIndicator* previous_;
};

class DeviceAsksTheMainWindowTest : public qoredit::test::FramedProgramFixture {
 protected:
  TTreeNode* nodeOf(const TDataBasis* object) {
    for (TTreeNode* n : first().Tree().Items.InOrder()) {
      if (n->Data == object) return n;
    }
    return nullptr;
  }
  // The captions of the shown grid's rows that carry the marker.
  std::vector<AnsiString> markedCaptions() {
    std::vector<AnsiString> marked;
    TDrawGridSE& grid = first().Grid();
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      const TCell* c = grid.GetCell(0, row);
      if (c != nullptr && c->Text.rfind("* ", 0) == 0) marked.push_back(c->Text);
    }
    return marked;
  }
};

TEST_F(DeviceAsksTheMainWindowTest, TheRowsOfGlobalParametersCarryTheMarkerWhileTheOptionIsOn) {
  openEditor();
  TQorRegler* controller = device()->GetRegler();
  ASSERT_NE(controller, nullptr);
  // A heating controller with all its parameters shows the rows of its global parameters.
  ASSERT_TRUE(qoredit::chooseInGrid(*controller, kAusfuehrungTag, T_DB_EnumQorRegler::aaAlleObjekteUndParameter));
  if (controller->GetBetriebsart() == T_DB_EnumQorRegler::baKeineFunktion) {
    ASSERT_TRUE(qoredit::chooseInGrid(*controller, kBetriebsartTag, T_DB_EnumQorRegler::baHeizen));
  }
  platform::MessageQueue::current().processMessages();
  ASSERT_NE(nodeOf(controller), nullptr);
  for (const bool on : {true, false, true}) {
    dm.ShowGlobalParameterTag = on;
    first().TreeChange(nodeOf(controller));
    ASSERT_EQ(first().ShownObject(), controller);
    EXPECT_EQ(markedCaptions().empty(), !on) << "option " << on;
  }
  // In global-parameter mode the choice column of the dialog's grid stands in
  // for the marker; the window keeps showing the controller's own rows.
  controller->BeginGlobalParameter();
  TDrawGridSE dialogGrid;
  TListView dialogList;
  controller->BuildInfoWindow(&dialogGrid, &dialogList, false, 1, 0);
  ASSERT_GT(dialogGrid.GetRowCount(), 0);
  for (int row = 0; row < dialogGrid.GetRowCount(); ++row) {
    const TCell* c = dialogGrid.GetCell(0, row);
    EXPECT_FALSE(c != nullptr && c->Text.rfind("* ", 0) == 0) << c->Text;
  }
  first().TreeChange(nodeOf(device()->GetDevice()));
  first().TreeChange(nodeOf(controller));
  EXPECT_FALSE(markedCaptions().empty());
  controller->EndGlobalParameter();
}

TEST_F(DeviceAsksTheMainWindowTest, AModeChangeOfTheControllerIsOneRedrawUnderTheBusyCursor) {
  openEditor();
  TQorRegler* controller = device()->GetRegler();
  ASSERT_NE(controller, nullptr);
  FakeFormVerwView& view = frame->viewOf(&first());
  const auto mode = controller->GetBetriebsart() == T_DB_EnumQorRegler::baHeizenKuehlen
                        ? T_DB_EnumQorRegler::baHeizen
                        : T_DB_EnumQorRegler::baHeizenKuehlen;
  const std::size_t nodesBefore = first().Tree().Items.InOrder().size();
  view.treeChanges = 0;
  BusyLog busy;
  ASSERT_TRUE(qoredit::chooseInGrid(*controller, kBetriebsartTag, mode));
  EXPECT_EQ(view.treeChanges, 0) << "the tree holds still until the change is done";
  EXPECT_EQ(platform::busyDepth(), 1) << "the busy cursor shows from the change's begin to its end";
  platform::MessageQueue::current().processMessages();
  EXPECT_EQ(controller->GetBetriebsart(), mode);
  EXPECT_NE(first().Tree().Items.InOrder().size(), nodesBefore) << "the controller's parts changed";
  EXPECT_EQ(view.treeChanges, 1);
  EXPECT_EQ(busy.shown, (std::vector<bool>{true, false})) << "one busy cursor from the begin to the end";
  EXPECT_EQ(platform::busyDepth(), 0);
}

TEST_F(DeviceAsksTheMainWindowTest, TheStatusBarSaysSoWhileTheGroupAddressesLoadAndClearsAfterwards) {
  openEditor();
  frame->panels.clear();
  device()->ClearGrpAdrAllLoaded();
  ASSERT_NE(device()->GetEtsGruppenAdressen(), nullptr);
  const AnsiString loading = Spredit::Text(Spredit::LadeGruppenadressen) + " " + Spredit::Text(Spredit::BitteWarten);
  EXPECT_EQ(loading, "Lade Gruppenadressen... Bitte warten.");
  EXPECT_EQ(frame->panels, (std::vector<std::pair<int, AnsiString>>{{2, loading}, {2, ""}}));
  EXPECT_EQ(main->StatusPanels()[2], "");
}

}  // namespace
