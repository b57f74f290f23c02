// The configuration window's core on the demo device with a fake window: the
// tree's order and icons, the right side's list and grid, edits through the
// model's grid events, drag and drop, the group-address folder level by
// level, the quick help, and the window's settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "ConfigWindowFixture.h"
#include "QuickHelp.h"
#include "RecordTypes.h"
#include "RecordingHelpView.h"
#include "RegKeys.h"
#include "TCtrlTree.h"
#include "TFunktionsContainer.h"
#include "TMyRegistry.h"
#include "TQorSystem.h"
#include "WindowTiling.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace qoredit::test {
namespace {

TDataBasis* dataOf(const TTreeNode* node) { return node ? static_cast<TDataBasis*>(node->Data) : nullptr; }

TTreeNode* firstOfTyp(TFormVerw& window, int typ) {
  for (TTreeNode* n : window.Tree().Items.InOrder()) {
    if (dataOf(n) != nullptr && dataOf(n)->GetTyp() == typ) return n;
  }
  return nullptr;
}

TEST_F(ConfigWindowTest, OpeningShowsTheModelTreeSortedWithIconsAndTheRootsGrid) {
  EXPECT_EQ(view->caption.rfind("Projektierung:", 0), 0u);
  TTreeView& tree = window->Tree();
  ASSERT_EQ(tree.Items.TopCount(), 2);
  TTreeNode* root = tree.Items.Top(0);
  EXPECT_EQ(dataOf(root), device->GetDevice());
  EXPECT_EQ(tree.Selected, root);
  EXPECT_TRUE(root->Expanded);
  for (int i = 0; i < root->Count(); ++i) EXPECT_FALSE(root->Item(i)->Expanded);
  TTreeNode* folder = tree.Items.Top(1);
  EXPECT_EQ(dataOf(folder), device->GetGrpAdrOrdner());
  EXPECT_TRUE(folder->HasChildren());
  EXPECT_THAT(childTexts(folder), ElementsAre("[0] Beleuchtung", "[1] Heizung"));
  for (TTreeNode* n : tree.Items.InOrder()) {
    EXPECT_EQ(n->Text, dataOf(n)->GetName(true));
    EXPECT_EQ(n->ImageIndex, dataOf(n)->GetIcon());
  }
  // Position ids first, then names with their numbers compared as numbers.
  for (int i = 1; i < root->Count(); ++i) {
    EXPECT_LE(window->Tree().OnCompare(root->Item(i - 1), root->Item(i)), 0) << root->Item(i)->Text;
  }
  EXPECT_TRUE(window->Grid().Visible);
  EXPECT_FALSE(window->ListView().Visible);
  EXPECT_EQ(window->ShownObject(), device->GetDevice());
  EXPECT_GT(window->Grid().GetRowCount(), 3);
  EXPECT_EQ(host->shownObjects.back(), device->GetDevice());
}

TEST_F(ConfigWindowTest, TrailingNumbersSortAsNumbersAfterThePositionId) {
  TTreeView tree;
  TCtrlTree ctrl(&tree);
  TDataBasis* same = device->GetDevice();
  const char* texts[] = {"Taste 11", "Taste 9", "taste 10", "Taste 2", "Eingang", "A0", "A1,5"};
  for (const char* t : texts) tree.Items.AddObject(t, same);
  tree.SetSortType(TTreeView::stData);
  std::vector<AnsiString> order;
  for (int i = 0; i < tree.Items.TopCount(); ++i) order.push_back(tree.Items.Top(i)->Text);
  EXPECT_THAT(order, ElementsAre("A1,5", "A0", "Eingang", "Taste 2", "Taste 9", "taste 10", "Taste 11"));

  struct Case {
    const char* text;
    bool splits;
    const char* front;
    int number;
  } cases[] = {{"Taste 10", true, "Taste ", 10}, {"A1,5", true, "A", -1}, {"12", true, "", 12},
               {"Eingang", false, "", 0},        {"", false, "", 0},      {"A01", true, "A", 1}};
  for (const auto& c : cases) {
    AnsiString front = "untouched";
    int number = 0;
    EXPECT_EQ(TCtrlTree::TrenneZahlenUndString(c.text, front, number), c.splits) << c.text;
    if (c.splits) {
      EXPECT_EQ(front, c.front) << c.text;
      EXPECT_EQ(number, c.number) << c.text;
    } else {
      EXPECT_EQ(front, "untouched");
    }
  }
}

TEST_F(ConfigWindowTest, AFolderListsItsChildrenWithTheWidestCaptionPlus50) {
  TTreeNode* folder = window->Tree().Items.Top(1);
  view->widths = {{"[0] Beleuchtung", 20}, {"[1] Heizung", 80}};
  window->TreeChange(folder);
  EXPECT_TRUE(window->ListView().Visible);
  EXPECT_FALSE(window->Grid().Visible);
  ASSERT_EQ(window->ListView().Items.Count(), 2);
  EXPECT_EQ(window->ListView().Items.Item(1).Caption, "[1] Heizung");
  EXPECT_EQ(window->ListView().Items.Item(1).ImageIndex, 8);
  EXPECT_EQ(window->ListView().ColumnWidth, 130);
  EXPECT_EQ(host->shownObjects.back(), device->GetGrpAdrOrdner());

  // A main group reports no children before its level is loaded: nothing is listed and nothing is posted.
  window->ListView().ColumnWidth = 0;
  const auto shown = host->shownObjects.size();
  TTreeNode* main = folder->Item(0);
  main->SetHasChildren(true);
  window->TreeChange(main);
  EXPECT_EQ(window->ListView().Items.Count(), 0);
  EXPECT_EQ(window->ListView().ColumnWidth, 0);
  EXPECT_EQ(host->shownObjects.size(), shown);
  // A main group without children at all: an empty list 110 pixels wide.
  main->SetHasChildren(false);
  window->TreeChange(main);
  EXPECT_EQ(window->ListView().ColumnWidth, 110);
}

TEST_F(ConfigWindowTest, TheAutoCellActivationDecidesTheFocusAndTheCellHandedToTheGrid) {
  TTreeNode* root = window->Tree().Items.Top(0);
  TTreeNode* key = firstOfTyp(*window, 6171);
  ASSERT_NE(key, nullptr);
  dm->TableAutoCellActivate = true;
  dm->TableAutoCellRow = 3;
  host->notices.clear();
  window->TreeChange(key);
  EXPECT_EQ(view->focus, "grid");
  // The key and its key function each hand the cell on.
  EXPECT_THAT(host->noticeNames(), ElementsAre("SetActiveCell", "SetActiveCell"));
  for (const auto& n : host->notices) {
    EXPECT_EQ(n.first, 1);
    EXPECT_EQ(n.second, 3);
  }
  // The grid activates the cell, kept within its rows.
  int col = -1, row = -1;
  EXPECT_TRUE(window->Grid().GetActiveCell(col, row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, std::min(3, window->Grid().GetRowCount() - 1));

  dm->TableAutoCellActivate = false;
  view->focus = "tree";
  host->notices.clear();
  window->TreeChange(root);
  EXPECT_EQ(view->focus, "tree");
  EXPECT_THAT(host->noticeNames(), IsEmpty());
}

TEST_F(ConfigWindowTest, EditingKeyCellsGoesThroughTheModelsGridEvents) {
  TTreeNode* keyNode = firstOfTyp(*window, 6171);
  auto* key = dynamic_cast<TFunktionsContainer*>(dataOf(keyNode));
  ASSERT_NE(key, nullptr);
  window->TreeChange(keyNode);
  host->notices.clear();
  const int nameRow = rowOfTag(TFunktionsContainer::kTagTastenbezeichnung);
  ASSERT_GE(nameRow, 0);
  EXPECT_TRUE(window->GridLeaveEdit(nameRow, "Flurlicht"));
  EXPECT_EQ(key->GetName(false).rfind("Flurlicht", 0), 0u);
  EXPECT_NE(device->GetDatenSatz(key)->GetDatensatz().find("Flurlicht"), std::string::npos)
      << device->GetDatenSatz(key)->GetDatensatz();
  EXPECT_THAT(host->noticeNames(), ElementsAre("DataChanged", "RefreshOtherViews", "UpdateViews"));
  // The notices reached the window: its tree shows the new name.
  EXPECT_EQ(keyNode->Text, key->GetName(true));
  // A row that is not an edit cell is refused.
  EXPECT_FALSE(window->GridLeaveEdit(rowOfTag(TFunktionsContainer::kTagTastenfunktion), "x"));
}

// The grid refilled after an edit keeps the cell the user works in.
TEST_F(ConfigWindowTest, AnEditKeepsTheActiveCell) {
  TTreeNode* keyNode = firstOfTyp(*window, 6171);
  window->TreeChange(keyNode);
  const int nameRow = rowOfTag(TFunktionsContainer::kTagTastenbezeichnung);
  ASSERT_GE(nameRow, 0);
  window->GridEnterCell(1, nameRow);
  ASSERT_TRUE(window->GridLeaveEdit(nameRow, "Flur"));
  int col = -1, row = -1;
  EXPECT_TRUE(window->Grid().GetActiveCell(col, row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, nameRow);

  // A cell left without its editor stays the active one, still without editor.
  window->Grid().DeleteZellenKomponente();
  ASSERT_TRUE(window->GridLeaveEdit(nameRow, "Diele"));
  EXPECT_FALSE(window->Grid().GetActiveCell(col, row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, nameRow);
}

// Enter takes the value and ends the editor: the cell stays the active one, without its editor.
TEST_F(ConfigWindowTest, AnEditEndedWithEnterKeepsTheCellWithoutItsEditor) {
  window->TreeChange(firstOfTyp(*window, 6171));
  const int nameRow = rowOfTag(TFunktionsContainer::kTagTastenbezeichnung);
  ASSERT_GE(nameRow, 0);
  for (const bool ended : {false, true, false}) {
    window->GridEnterCell(1, nameRow);
    ASSERT_TRUE(window->GridLeaveEdit(nameRow, ended ? "Flur" : "Diele", ended));
    int col = -1, row = -1;
    EXPECT_EQ(window->Grid().GetActiveCell(col, row), !ended) << ended;
    EXPECT_EQ(col, 1);
    EXPECT_EQ(row, nameRow);
  }
}

// Only the user's move inside the window ends a cell's editor with its value; the menus and another window that
// take the keys leave it open with what was typed into it.
TEST(CellEditorEnd, OnlyAMoveInsideTheWindowEndsTheEditor) {
  using KeysGo = TFormVerw::KeysGo;
  const std::pair<KeysGo, bool> rows[] = {
      {KeysGo::InsideTheWindow, true}, {KeysGo::ToAnotherWindow, false}, {KeysGo::ToTheMenus, false}};
  for (const auto& [where, ends] : rows)
    EXPECT_EQ(TFormVerw::CellEditorEndsAsKeysGo(where), ends) << static_cast<int>(where);
}

TEST_F(ConfigWindowTest, GroupAddressFolderLoadsOneLevelAheadWithoutDuplicates) {
  TTreeNode* folder = window->Tree().Items.Top(1);
  TTreeNode* light = folder->Item(0);
  EXPECT_EQ(light->Count(), 0);
  ASSERT_TRUE(window->TreeExpanding(folder));
  window->TreeExpanded(folder);
  EXPECT_EQ(host->groupAddressRequests, 1);
  EXPECT_THAT(childTexts(light), ElementsAre("[0] B\xFCro"));
  EXPECT_EQ(light->Item(0)->Count(), 0);
  window->TreeExpanded(folder);
  EXPECT_THAT(childTexts(light), ElementsAre("[0] B\xFCro"));

  ASSERT_TRUE(window->TreeExpanding(light));
  window->TreeExpanded(light);
  TTreeNode* office = light->Item(0);
  ASSERT_EQ(office->Count(), 2);
  EXPECT_EQ(dataOf(office->Item(0))->GetTyp(), 5003);
  window->TreeExpanded(light);
  EXPECT_EQ(office->Count(), 2);
  // Below the addresses there is no further level.
  window->TreeExpanded(office);
  EXPECT_EQ(office->Item(0)->Count(), 0);
}

TEST_F(ConfigWindowTest, TwoLevelDisplayPutsTheSubGroupsRightBelowTheMainGroup) {
  dm->GrpAdrLevel = 2;
  TTreeNode* folder = window->Tree().Items.Top(1);
  ASSERT_TRUE(window->TreeExpanding(folder));
  window->TreeExpanded(folder);
  TTreeNode* heating = folder->Item(1);
  ASSERT_EQ(heating->Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(dataOf(heating->Item(i))->GetTyp(), 5003);
}

TEST_F(ConfigWindowTest, ARefusedLoadKeepsTheFolderClosed) {
  host->allowGroupAddresses = false;
  TTreeNode* folder = window->Tree().Items.Top(1);
  EXPECT_FALSE(window->TreeExpanding(folder));
  EXPECT_FALSE(folder->Expanded);
  EXPECT_EQ(folder->Item(0)->Count(), 0);
  // Other nodes expand without asking.
  EXPECT_TRUE(window->TreeExpanding(window->Tree().Items.Top(0)->Item(0)));
  EXPECT_EQ(host->groupAddressRequests, 1);
}

TEST_F(ConfigWindowTest, DragAndDropFollowsTheModelsRules) {
  // An address of the folder onto a communication object links them; a key onto an address is refused.
  TTreeNode* folder = window->Tree().Items.Top(1);
  window->TreeExpanding(folder);
  window->TreeExpanded(folder);
  window->TreeExpanded(folder->Item(0));
  TTreeNode* address = folder->Item(0)->Item(0)->Item(0);
  TTreeNode* object = nullptr;
  TTreeNode* key = nullptr;
  for (TTreeNode* n : window->Tree().Items.InOrder()) {
    const int typ = dataOf(n)->GetTyp();
    if (object == nullptr && (typ == 806 || typ == 807)) object = n;
    if (key == nullptr && typ == 6171) key = n;
  }
  ASSERT_NE(object, nullptr);
  ASSERT_NE(key, nullptr);

  TTreeView& tree = window->Tree();
  tree.Selected = key;
  EXPECT_FALSE(window->TreeDragOver(&tree, address));
  tree.Selected = address;
  EXPECT_TRUE(window->TreeDragOver(&tree, object));
  EXPECT_FALSE(window->TreeDragOver(&tree, nullptr));
  // From the list only with a selected item, and never onto a list item from the list.
  EXPECT_FALSE(window->TreeDragOver(&window->ListView(), object));
  EXPECT_FALSE(window->ListViewDragOver(&window->ListView(), nullptr));

  host->notices.clear();
  window->TreeDragDrop(&tree, object);
  EXPECT_THAT(host->noticeNames(), ::testing::Contains("RefreshTrees"));
  EXPECT_EQ(object->ImageIndex, dataOf(object)->GetIcon());
}

TEST_F(ConfigWindowTest, TextHelpShowsTheSectionOfTheEnteredCellOnce) {
  const std::string path = dir.path() + "/qor/Help/Qor_deu.txt";
  std::filesystem::create_directories(dir.path() + "/qor/Help");
  std::ofstream(path) << "#ID7\r\nA\r\nB\r\n#id8\r\nC\r\n";
  dm->QuickHelpFile = path;
  window->CreateMeldeFenster();
  EXPECT_THAT(txtHelpSection({"#ID7", "A", "B", "#id8", "C"}, 9), IsEmpty());

  window->ShowOnlineHilfe(7);
  EXPECT_THAT(view->helpLines, ElementsAre("A", "B"));
  window->ShowOnlineHilfe(8);
  EXPECT_THAT(view->helpLines, ElementsAre("C"));

  TDrawGridSE& grid = window->Grid();
  TCell cell;
  cell.QuickHelpIndex = 7;
  grid.SetCell(1, 0, cell);
  const int loads = view->helpLoads;
  window->GridEnterCell(1, 0);
  window->GridEnterCell(1, 0);
  EXPECT_EQ(view->helpLoads, loads + 1);
  EXPECT_EQ(window->LastHelpIndex(), 7);
}

// The pane shows the help of the current cell, nothing where the right side has no cell or the cell no help,
// and a pane made anew shows the current cell's help at once.
TEST_F(ConfigWindowTest, QuickHelpFollowsTheCurrentCellAndIsEmptyWithoutOne) {
  TTreeNode* key = firstOfTyp(*window, 6171);
  window->TreeChange(key);
  TDrawGridSE& grid = window->Grid();
  std::vector<int> rows;
  const std::string path = dir.path() + "/qor/Help/Qor_deu.txt";
  std::filesystem::create_directories(dir.path() + "/qor/Help");
  {
    std::ofstream out(path);
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      const TCell* c = grid.GetCell(1, row);
      if (c == nullptr || c->QuickHelpIndex <= 0) continue;
      if (rows.empty() || grid.GetCell(1, rows.back())->QuickHelpIndex != c->QuickHelpIndex) rows.push_back(row);
      out << "#id" << c->QuickHelpIndex << "\r\nHilfe " << c->QuickHelpIndex << "\r\n";
    }
  }
  ASSERT_GE(rows.size(), 2u);
  dm->QuickHelpFile = path;
  const auto helpOf = [&](int row) {
    return std::vector<AnsiString>{"Hilfe " + std::to_string(grid.GetCell(1, row)->QuickHelpIndex)};
  };
  window->GridEnterCell(1, rows[0]);
  EXPECT_TRUE(view->helpLines.empty()) << "no pane yet";
  window->CreateMeldeFenster();
  EXPECT_EQ(view->helpLines, helpOf(rows[0]));
  window->GridEnterCell(1, rows[1]);
  EXPECT_EQ(view->helpLines, helpOf(rows[1]));
  EXPECT_EQ(window->CurrentHelpIndex(), grid.GetCell(1, rows[1])->QuickHelpIndex);

  // The group-address folder shows a list: no cell, no help.
  window->TreeChange(window->Tree().Items.Top(1));
  EXPECT_EQ(window->CurrentHelpIndex(), 0);
  EXPECT_THAT(view->helpLines, IsEmpty());
  window->TreeChange(key);
  window->GridEnterCell(1, rows[1]);
  EXPECT_EQ(view->helpLines, helpOf(rows[1]));
  // A cell without help empties the pane.
  TCell plain = *grid.GetCell(1, rows[1]);
  plain.QuickHelpIndex = 0;
  grid.SetCell(1, rows[1], plain);
  window->GridEnterCell(1, rows[1]);
  EXPECT_THAT(view->helpLines, IsEmpty());

  // The pane closed and made anew shows the current cell's help, though the old pane showed the same index.
  window->GridEnterCell(1, rows[0]);
  EXPECT_EQ(view->helpLines, helpOf(rows[0]));
  view->pane = false;
  view->helpLines.clear();
  window->CreateMeldeFenster();
  EXPECT_EQ(view->helpLines, helpOf(rows[0]));
}

// Cells the grid keeps while the right side does not show them have no help: the folder's list in its place, the
// grid hidden, or no object shown in it. A pane made anew stays empty.
TEST_F(ConfigWindowTest, QuickHelpIgnoresTheCellsOfAGridThatShowsNothing) {
  const std::string path = dir.path() + "/qor/Help/Qor_deu.txt";
  std::filesystem::create_directories(dir.path() + "/qor/Help");
  std::ofstream(path) << "#id7\r\nSieben\r\n";
  dm->QuickHelpFile = path;
  TTreeNode* key = firstOfTyp(*window, 6171);
  TTreeNode* folder = window->Tree().Items.Top(1);
  const struct {
    const char* what;
    TTreeNode* shown;
    bool gridVisible;
  } cases[] = {{"the folder's list", folder, false}, {"a hidden grid", key, false}, {"no object", folder, true}};
  for (const auto& c : cases) {
    window->TreeChange(c.shown);
    TDrawGridSE& grid = window->Grid();
    TCell cell;
    cell.QuickHelpIndex = 7;
    grid.SetCell(1, 0, cell);
    grid.SetActiveCell(1, 0);
    grid.Visible = c.gridVisible;
    EXPECT_EQ(window->CurrentHelpIndex(), 0) << c.what;
    view->pane = false;
    view->helpLines = {"alt"};
    window->CreateMeldeFenster();
    EXPECT_THAT(view->helpLines, IsEmpty()) << c.what;
  }
  // The same cell shown: its help.
  window->TreeChange(key);
  TCell cell = *window->Grid().GetCell(1, 0);
  cell.QuickHelpIndex = 7;
  window->Grid().SetCell(1, 0, cell);
  window->Grid().SetActiveCell(1, 0);
  EXPECT_EQ(window->CurrentHelpIndex(), 7);
  view->pane = false;
  window->CreateMeldeFenster();
  EXPECT_THAT(view->helpLines, ElementsAre("Sieben"));
}

TEST_F(ConfigWindowTest, ThePanesHostHidesAndShowsOnlyWhenThereIsAPane) {
  EXPECT_FALSE(window->SetMessagePaneVisible(false));
  EXPECT_FALSE(window->ShowMessagePane());
  EXPECT_FALSE(view->pane) << "showing the host never makes a pane";
  window->CreateMeldeFenster();
  EXPECT_TRUE(window->SetMessagePaneVisible(false));
  EXPECT_FALSE(view->paneVisible);
  EXPECT_TRUE(view->pane) << "a hidden host keeps its pane";
  EXPECT_TRUE(window->ShowMessagePane());
  EXPECT_TRUE(view->paneVisible);
}

TEST_F(ConfigWindowTest, WindowKeysActOnlyWhereTheirFocusAndRightSideAllow) {
  std::map<std::string, int> runs;
  for (const char* name : {"ACopy", "APaste", "ACollapseAll", "AExpandAll", "APrint"}) {
    TAction* action = dm->FindAction(name);
    ASSERT_NE(action, nullptr) << name;
    action->Enabled = true;
    action->OnExecute = [&runs, name] { ++runs[name]; };
  }
  int opened = 0;
  host->onOpenWindow = [&] { ++opened; };
  TTreeNode* key = firstOfTyp(*window, 6171);
  ASSERT_NE(key, nullptr);
  window->TreeChange(key);
  ASSERT_TRUE(window->Grid().Visible);

  // From the grid: Ctrl+C and Ctrl+V are the grid's; Ctrl+A, E, N and P act anyway.
  view->focus = "grid";
  EXPECT_FALSE(window->FormKeyDown('C', true));
  EXPECT_FALSE(window->FormKeyDown('V', true));
  for (char k : {'A', 'E', 'N', 'P'}) EXPECT_TRUE(window->FormKeyDown(k, true)) << k;
  EXPECT_EQ(runs, (std::map<std::string, int>{{"ACollapseAll", 1}, {"AExpandAll", 1}, {"APrint", 1}}));
  EXPECT_EQ(opened, 1);
  view->focus = "tree";
  EXPECT_TRUE(window->FormKeyDown('C', true));
  EXPECT_EQ(runs["ACopy"], 1);

  // Tab goes to the grid while it shows, whichever control has the focus.
  EXPECT_TRUE(window->FormKeyDown(TFormVerw::kKeyTab, false));
  EXPECT_EQ(view->tabsToGrid, 1);
  window->TreeChange(window->Tree().Items.Top(1));
  ASSERT_FALSE(window->Grid().Visible);
  EXPECT_FALSE(window->FormKeyDown(TFormVerw::kKeyTab, false));
  EXPECT_EQ(view->tabsToGrid, 1);

  // F6 moves between the tree and the right side; from a cell editor it first drops the editor.
  view->focus = "tree";
  EXPECT_TRUE(window->FormKeyDown(TFormVerw::kKeyF6, false));
  EXPECT_EQ(view->focus, "list");
  window->TreeChange(key);
  view->focus = "tree";
  EXPECT_TRUE(window->FormKeyDown(TFormVerw::kKeyF6, false));
  EXPECT_EQ(view->focus, "grid");
  window->Grid().SetActiveCell(1, 1);
  int col = 0, row = 0;
  ASSERT_TRUE(window->Grid().GetActiveCell(col, row));
  EXPECT_TRUE(window->FormKeyDown(TFormVerw::kKeyF6, false));
  EXPECT_EQ(view->focus, "tree");
  EXPECT_FALSE(window->Grid().GetActiveCell(col, row));
  EXPECT_FALSE(window->Building());

  // F1 shows the help's contents in the data module's help window; Ctrl+F1 the quick-help pane, once.
  qoredit::test::RecordingHelpView help;
  dm->HelpView = &help;
  std::filesystem::create_directories(dm->HelpFolder());
  std::ofstream(dm->HelpFolder() + "index.html") << "<html></html>";
  EXPECT_TRUE(window->FormKeyDown(TFormVerw::kKeyF1, false));
  EXPECT_EQ(help.shown, std::vector<std::string>{"page: " + dm->HelpFolder() + "index.html"});
  EXPECT_FALSE(view->pane);
  EXPECT_TRUE(window->FormKeyDown(TFormVerw::kKeyF1, true));
  EXPECT_TRUE(view->pane);
  EXPECT_FALSE(window->FormKeyDown(TFormVerw::kKeyF1, true));
  EXPECT_EQ(help.shown.size(), 1u);
  dm->HelpView = nullptr;
}

TEST_F(ConfigWindowTest, TheSelectedNodeDecidesWhichActionsItsMenuOffers) {
  auto enabled = [&] {
    std::vector<std::string> on;
    for (const char* name : {"ACopy", "APaste", "ALinkObjectToGrpAddr", "AGlobalParameter"}) {
      if (dm->FindAction(name)->Enabled) on.emplace_back(name);
    }
    return on;
  };
  TTreeNode* object = nullptr;
  for (TTreeNode* n : window->Tree().Items.InOrder()) {
    const int typ = dataOf(n) != nullptr ? dataOf(n)->GetTyp() : 0;
    if (object == nullptr && (typ == 806 || typ == 807)) object = n;
  }
  ASSERT_NE(object, nullptr);
  TTreeNode* key = firstOfTyp(*window, 6171);
  ASSERT_NE(key, nullptr);

  window->TreeRightClick(object);
  EXPECT_THAT(enabled(), ElementsAre("ALinkObjectToGrpAddr"));
  EXPECT_EQ(window->Tree().Selected, object);
  EXPECT_EQ(view->popups, 1);

  window->TreeChange(key);
  std::vector<std::string> expected{"ACopy", "APaste"};
  if (dataOf(key)->GlobalParameterEnabled()) expected.emplace_back("AGlobalParameter");
  EXPECT_EQ(enabled(), expected);

  // Empty tree space: no menu, the selection stays.
  window->TreeRightClick(nullptr);
  EXPECT_EQ(view->popups, 1);
  EXPECT_EQ(window->Tree().Selected, key);
}

TEST_F(ConfigWindowTest, ANewGroupAddressGetsItsMissingNodesAndTheLevelAheadOfWhatItExpanded) {
  // The groups of one address, as the folder's expansion shows them in the first window.
  TTreeNode* light = window->Tree().Items.Top(1)->Item(0);
  ASSERT_TRUE(window->TreeExpanding(window->Tree().Items.Top(1)));
  window->TreeExpanded(window->Tree().Items.Top(1));
  window->TreeExpanded(light);
  ASSERT_GT(light->Count(), 0);
  ASSERT_GT(light->Item(0)->Count(), 0);
  TDataBasis* main = dataOf(light);
  TDataBasis* middle = dataOf(light->Item(0));
  TDataBasis* sub = dataOf(light->Item(0)->Item(0));

  // A window whose folder was never opened: making the address visible opens
  // the folder and its groups, and each gets what the user's expansion loads,
  // so the address's siblings and the other main group's levels are there.
  TFormVerw& fresh = openWindow();
  TTreeNode* mainNode = fresh.GetNodeFromData(main);
  ASSERT_NE(mainNode, nullptr);
  ASSERT_EQ(mainNode->Count(), 0);
  TTreeNode* heating = fresh.Tree().Items.Top(1)->Item(1);
  ASSERT_EQ(heating->Count(), 0);

  fresh.CreateGroupAddressNodes(main, middle, sub, true);
  ASSERT_EQ(mainNode->Count(), 1);
  EXPECT_EQ(dataOf(mainNode->Item(0)), middle);
  ASSERT_EQ(mainNode->Item(0)->Count(), 2);
  EXPECT_EQ(dataOf(mainNode->Item(0)->Item(0)), sub);
  EXPECT_TRUE(mainNode->Item(0)->Item(0)->IsVisible());
  EXPECT_EQ(heating->Count(), 1);
  fresh.CreateGroupAddressNodes(main, middle, sub, true);
  EXPECT_EQ(mainNode->Count(), 1);
  EXPECT_EQ(mainNode->Item(0)->Count(), 2);
  EXPECT_EQ(heating->Count(), 1);

  // Two levels: the address right below its main group, its middle group gets no node.
  dm->GrpAdrLevel = 2;
  TFormVerw& second = openWindow();
  TTreeNode* secondMain = second.GetNodeFromData(main);
  second.CreateGroupAddressNodes(main, middle, sub, false);
  ASSERT_EQ(secondMain->Count(), 1);
  EXPECT_EQ(dataOf(secondMain->Item(0)), sub);
  EXPECT_EQ(second.GetNodeFromData(middle), nullptr);

  // A window without the folder says so and adds nothing.
  views.push_back(std::make_unique<FakeFormVerwView>());
  TFormVerw bare(*host, *dm);
  bare.FormCreate(*views.back());
  const std::size_t boxes = prompt.count();
  bare.CreateGroupAddressNodes(main, middle, sub, false);
  ASSERT_EQ(prompt.count(), boxes + 1);
  EXPECT_EQ(prompt.requests().back().caption, "error (TDeviceInstanz::InsertGrpAdr)");
  EXPECT_EQ(bare.Tree().Items.Count(), 0);
}

// The device's data read anew (a key's new function, a paste) keeps every
// level of the group-address folder that the user had open.
TEST_F(ConfigWindowTest, TheTreeBuiltAnewKeepsTheOpenedGroupLevels) {
  const std::pair<const char*, void (TFormVerw::*)()> rebuilds[] = {{"ResyncWithDevice", &TFormVerw::ResyncWithDevice},
                                                                    {"ReloadDevice", &TFormVerw::ReloadDevice}};
  for (const auto& [name, rebuild] : rebuilds) {
    SCOPED_TRACE(name);
    TFormVerw& w = openWindow();
    TTreeNode* folder = w.Tree().Items.Top(1);
    ASSERT_TRUE(w.TreeExpanding(folder));
    w.TreeExpanded(folder);
    TTreeNode* heating = folder->Item(1);
    ASSERT_TRUE(w.TreeExpanding(heating));
    w.TreeExpanded(heating);
    TTreeNode* office = heating->Item(0);
    ASSERT_TRUE(w.TreeExpanding(office));
    w.TreeExpanded(office);
    const TDataBasis* heatingObject = dataOf(heating);
    const TDataBasis* officeObject = dataOf(office);

    (w.*rebuild)();

    folder = w.Tree().Items.Top(1);
    EXPECT_TRUE(folder->Expanded);
    heating = w.GetNodeFromData(const_cast<TDataBasis*>(heatingObject));
    ASSERT_NE(heating, nullptr);
    EXPECT_TRUE(heating->Expanded);
    office = w.GetNodeFromData(const_cast<TDataBasis*>(officeObject));
    ASSERT_NE(office, nullptr);
    EXPECT_TRUE(office->Expanded);
    EXPECT_EQ(office->Count(), 2);
    // The closed main group still has its level ahead: it can be opened.
    EXPECT_EQ(folder->Item(0)->Count(), 1);
    EXPECT_FALSE(folder->Item(0)->Expanded);
  }
}

// A tree built anew in another window (a key's new function chosen there) leaves this window's tree as its user
// opened it: the group levels it loaded that the other window has not, and a node opened inside a closed parent.
TEST_F(ConfigWindowTest, AnotherWindowsRebuildKeepsWhatThisWindowsUserOpened) {
  TFormVerw& second = openWindow();
  second.Assign(window);
  TTreeNode* folder = second.Tree().Items.Top(1);
  ASSERT_TRUE(second.TreeExpanding(folder));
  second.TreeExpanded(folder);
  TTreeNode* heating = folder->Item(1);
  ASSERT_TRUE(second.TreeExpanding(heating));
  second.TreeExpanded(heating);
  TTreeNode* key = firstOfTyp(second, ncQorTaste);
  ASSERT_NE(key, nullptr);
  ASSERT_GT(key->Count(), 0);
  ASSERT_TRUE(second.TreeExpanding(key));
  TTreeNode* root = second.Tree().Items.Top(0);
  second.TreeCollapsed(root);
  const TDataBasis* heatingObject = dataOf(heating);
  const TDataBasis* keyObject = dataOf(key);

  ASSERT_TRUE(serveWindowNotice(MainNotice{"AbgleichFormVerw"}, {window, &second}, window));

  EXPECT_FALSE(second.Tree().Items.Top(0)->Expanded);
  EXPECT_TRUE(second.Tree().Items.Top(1)->Expanded);
  heating = second.GetNodeFromData(const_cast<TDataBasis*>(heatingObject));
  ASSERT_NE(heating, nullptr);
  EXPECT_TRUE(heating->Expanded);
  EXPECT_GT(heating->Count(), 0);
  key = second.GetNodeFromData(const_cast<TDataBasis*>(keyObject));
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->Expanded);
  // The window the rebuild came from keeps its own, closed folder.
  EXPECT_FALSE(window->Tree().Items.Top(1)->Expanded);
}

// While the global-parameter dialog holds a key in its mode, the window's own
// grid shows and edits the key's two columns, and the key stays in the mode.
TEST_F(ConfigWindowTest, AnObjectInGlobalParameterModeKeepsTwoColumnsInTheWindow) {
  TTreeNode* keyNode = firstOfTyp(*window, 6171);
  auto* key = dynamic_cast<TFunktionsContainer*>(dataOf(keyNode));
  ASSERT_NE(key, nullptr);
  window->TreeChange(keyNode);
  auto twoColumns = [this] {
    const TDrawGridSE& grid = window->Grid();
    if (grid.GetColCount() != 2) return false;
    for (int row = 0; row < grid.GetRowCount(); ++row) {
      if (grid.GetCell(2, row) != nullptr) return false;
    }
    return grid.GetRowCount() > 0;
  };
  ASSERT_TRUE(twoColumns());
  key->BeginGlobalParameter();
  // The dialog's own grid asks the main window to activate a cell, and the
  // window's editor hands back its text when the dialog takes the focus.
  window->ActivateCell(1, 0);
  EXPECT_TRUE(twoColumns());
  const int nameRow = rowOfTag(TFunktionsContainer::kTagTastenbezeichnung);
  ASSERT_GE(nameRow, 0);
  // The editor's own copy of the text: the grid's cells are built anew by the edit.
  const AnsiString name = window->Grid().GetCell(1, nameRow)->Text;
  EXPECT_TRUE(window->GridLeaveEdit(nameRow, name));
  host->deliver();
  EXPECT_TRUE(twoColumns());
  window->AktualisiereAnsicht(-1, -1);
  EXPECT_TRUE(twoColumns());
  EXPECT_TRUE(key->InGlobalParameterMode());
  key->EndGlobalParameter();
}

// A model object of a given type, shown or not, in the device's handle registry.
class PlainObject : public TDataBasis {
 public:
  PlainObject(mivobase::IHostWindow* host, int system, int typ, int handle, int parent, bool visible = true)
      : TDataBasis(host, system, parent, "Objekt " + IntToStr(handle), handle), typ_(typ), visible_(visible) {}
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return typ_; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 7; }
  bool AllowChild(int) override { return false; }
  bool IsVisible() override { return visible_; }

 private:
  int typ_;
  bool visible_;
};

TEST_F(ConfigWindowTest, TheTreesRootIsTheFirstDeviceTypeAndHiddenObjectsTakeTheirSubtreeAlong) {
  TTreeView tree;
  TCtrlTree ctrl(&tree);
  tree.Items.AddObject("alt", nullptr);
  const int system = device->GetDevice()->GetSystemHandle();
  auto make = [&](int typ, int handle, int parent, bool visible = true) {
    return std::make_unique<PlainObject>(device.get(), system, typ, 60000 + handle, 60000 + parent, visible);
  };
  auto folder = make(203, 1, 0), key = make(6171, 3, 2), hidden = make(6182, 4, 2, false), below = make(6172, 5, 4),
       deep = make(6172, 6, 3);
  std::map<int, TDataBasis*> objects{
      {1, folder.get()}, {3, key.get()}, {4, hidden.get()}, {5, below.get()}, {6, deep.get()}};
  ctrl.InitTree(objects);
  ASSERT_EQ(tree.Items.Count(), 1);
  EXPECT_EQ(tree.Items.Top(0)->Text, "alt");

  // The type counts by its low 16 bits; the first root in handle order wins. Below it the
  // children of its handle, without the hidden one and what lies below that.
  auto wide = make(106 + 65536, 2, 0), root = make(106, 8, 0);
  objects.emplace(2, wide.get());
  objects.emplace(8, root.get());
  ctrl.InitTree(objects);
  ASSERT_EQ(tree.Items.TopCount(), 1);
  TTreeNode* top = tree.Items.Top(0);
  EXPECT_EQ(top->Data, wide.get());
  EXPECT_EQ(tree.Selected, top);
  EXPECT_TRUE(top->Expanded);
  ASSERT_EQ(top->Count(), 1);
  EXPECT_EQ(top->Item(0)->Data, key.get());
  EXPECT_FALSE(top->Item(0)->Expanded);
  ASSERT_EQ(top->Item(0)->Count(), 1);
  EXPECT_EQ(top->Item(0)->Item(0)->Data, deep.get());
  EXPECT_EQ(ctrl.GetNodeFromData(below.get()), nullptr);
}

TEST(QuickHelpSection, RichTextKeyIsNotFoundInTheHeadingOfALongerIndex) {
  const AnsiString text = "#id12\r\nzwoelf\r\n#id1\r\neins\r\n#ID5\ncinq";
  struct Case {
    int index;
    const char* section;
  } cases[] = {{1, "eins\r\n"}, {12, "zwoelf\r\n"}, {5, "cinq"}, {9, ""}};
  for (const auto& c : cases) {
    const HelpRange r = rtfHelpSection(text, c.index);
    EXPECT_EQ(text.substr(r.start, r.end - r.start), c.section) << c.index;
  }
  EXPECT_EQ(helpFormat("x/Qor_deu.rtf"), HelpFormat::RichText);
  EXPECT_EQ(helpFormat("x/Qor_deu.RTF"), HelpFormat::None);
}

TEST_F(ConfigWindowTest, SizeSwitchMovesTheActiveCellOnlyWhenItChanges) {
  TDrawGridSE& grid = window->Grid();
  grid.SetActiveCell(1, 2);
  window->LoadSize(true, 150);
  int col = 0, row = 0;
  grid.GetActiveCell(col, row);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(grid.DefaultColWidth, 1);
  window->LoadSize(false, 150);
  grid.GetActiveCell(col, row);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(grid.DefaultColWidth, 150);
  bool handled = false;
  grid.SetTopRow(0);
  grid.OnMouseWheelDown(handled);
  grid.OnMouseWheelDown(handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(grid.TopRow(), 2);
}

TEST_F(ConfigWindowTest, WindowsOpenFurtherDownAndAMaximisedWindowKeepsItsNormalPlace) {
  TFormVerw& second = openWindow();
  EXPECT_EQ(second.WindowNumber(), window->WindowNumber() + 1);
  EXPECT_EQ(views.back()->placed.left, view->placed.left + 10);
  EXPECT_EQ(views.back()->placed.top, view->placed.top + 10);

  TMyRegistry reg;
  view->placed = WindowGeometry{50, 60, 700, 500, 0, 250};
  window->SetRegData();
  view->placed = WindowGeometry{0, 0, 1200, 900, 2, 300};
  window->SetRegData();
  int left = 0, width = 0, state = 0, treeWidth = 0;
  reg.ReadInteger(dm->IniFile, RegKeys::Window, RegKeys::VerwLeft, 0, left);
  reg.ReadInteger(dm->IniFile, RegKeys::Window, RegKeys::VerwWidth, 0, width);
  reg.ReadInteger(dm->IniFile, RegKeys::Window, RegKeys::VerwState, 0, state);
  reg.ReadInteger(dm->IniFile, RegKeys::Window, RegKeys::TreeWidth, 0, treeWidth);
  EXPECT_EQ(left, 50);
  EXPECT_EQ(width, 700);
  EXPECT_EQ(state, 2);
  EXPECT_EQ(treeWidth, 300);
}

// A window shown in a frame lies inside the frame's work area: smaller where the area is smaller, moved back
// where it stood outside; one that fits, a maximised one and one without a frame stay as they are.
TEST_F(ConfigWindowTest, AWindowShownInAFrameLiesInsideItsWorkArea) {
  const ChildRect area{0, 0, 800, 500};
  const struct {
    const char* what;
    ChildRect saved;
    ChildRect placed;
  } cases[] = {
      {"fits", {10, 10, 620, 300}, {10, 10, 620, 300}},
      {"larger than the area", {10, 10, 1172, 781}, {0, 0, 800, 500}},
      {"wider only", {300, 20, 1000, 300}, {0, 20, 800, 300}},
      {"beyond the right and the bottom", {700, 400, 300, 200}, {500, 300, 300, 200}},
      {"left of and above", {-50, -20, 300, 200}, {0, 0, 300, 200}},
  };
  for (const auto& c : cases) EXPECT_EQ(qoredit::childInArea(c.saved, area), c.placed) << c.what;
  EXPECT_EQ(qoredit::childInArea({5, 6, 900, 900}, {}), (ChildRect{5, 6, 900, 900})) << "no area";

  view->placed = WindowGeometry{10, 10, 1172, 781, 0, 200};
  view->area = WorkArea{800, 500};
  window->FormShow();
  EXPECT_EQ(view->placed.width, 800);
  EXPECT_EQ(view->placed.height, 500);
  EXPECT_EQ(view->placed.left, 0);
  EXPECT_EQ(view->placed.top, 0);
  EXPECT_EQ(view->placed.treeWidth, 200);
  for (const auto& [state, frame] : {std::pair{2, WorkArea{800, 500}}, std::pair{0, WorkArea{}}}) {
    view->placed = WindowGeometry{10, 10, 1172, 781, state, 200};
    view->area = frame;
    window->FormShow();
    EXPECT_EQ(view->placed.width, 1172) << state;
  }
}

TEST_F(ConfigWindowTest, ACopiedWindowTakesTheOthersExpansionAndSelection) {
  TTreeNode* root = window->Tree().Items.Top(0);
  TTreeNode* key = root->Item(1);
  key->Expanded = true;
  window->TreeChange(key);
  TFormVerw& second = openWindow();
  second.Assign(window);
  TTreeNode* copied = second.Tree().Selected;
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->Data, key->Data);
  EXPECT_TRUE(copied->Parent()->Expanded);

  // Abgleich keeps the window's own selection.
  second.TreeChange(second.Tree().Items.Top(0));
  second.Abgleich(window);
  EXPECT_EQ(second.Tree().Selected->Data, root->Data);
}

// Whatever takes nodes away, the window on screen hears of it while every
// node is still there, so that it never reaches one that is gone.
TEST_F(ConfigWindowTest, TheWindowLetsGoOfTheNodesBeforeTheyAreFreed) {
  TFormVerw& second = openWindow();
  second.Assign(window);
  FakeFormVerwView& shown = *view;
  TTreeView& tree = window->Tree();
  shown.nodesShown = [&] { return tree.Items.Count(); };
  const struct {
    const char* what;
    std::function<void()> remove;
  } kWays[] = {
      {"a key with its subtree", [&] { window->DeleteNode(0, dataOf(firstOfTyp(*window, ncQorTaste))); }},
      {"the tree taken over from another window", [&] { window->Abgleich(&second); }},
      {"the tree built anew from the device", [&] { window->ReloadDevice(); }},
      {"every node", [&] { window->DeleteTreeViewNodes(); }},
  };
  for (const auto& way : kWays) {
    SCOPED_TRACE(way.what);
    shown.removals.clear();
    const int before = tree.Items.Count();
    way.remove();
    ASSERT_FALSE(shown.removals.empty());
    EXPECT_EQ(shown.removals.front(), before);
  }
}

}  // namespace
}  // namespace qoredit::test
