// The configuration tree prints to a text file: each object's name, then one
// line per grid row, depth first in tree order.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "AtomicFile.h"
#include "DialogKit.h"
#include "Exception.h"
#include "TCell.h"
#include "TDataBasis.h"
#include "TDrawGridSE.h"
#include "TRecoDataPrintToFile.h"
#include "TTreeNodes.h"
#include "TestHost.h"

namespace {

// An object that fills the grid with the rows given; no rows marks a folder.
class PrintedObject : public TDataBasis {
 public:
  PrintedObject(const char* name, int posId, std::vector<std::vector<TCell>> rows)
      : TDataBasis(&host(), 1, 0, name, 0), rows_(std::move(rows)) {
    SetPosId(posId);
  }
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return 1; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 0; }
  bool AllowChild(int) override { return false; }
  void BeginPrinting() override { events.push_back("begin " + Name); }
  void EndPrinting() override { events.push_back("end " + Name); }
  // The base call comes first, so the Tag, sizes and cells set here are the ones that stand when
  // the method returns.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override {
    TDataBasis::BuildInfoWindow(grid, list, newRow, col, row);
    if (rows_.empty()) {
      // A folder returns with the grid's column and row counts as the base call left them; the Tag
      // is all that tells it from an object with rows.
      grid->Tag = -1;
      return;
    }
    // Three columns hold the widest row used below ("a", "b", "c"). A shorter row sets just its
    // own cells, and the row {} sets none.
    grid->SetColCount(3);
    grid->SetRowCount(static_cast<int>(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r)
      for (std::size_t c = 0; c < rows_[r].size(); ++c)
        grid->SetCell(static_cast<int>(c), static_cast<int>(r), rows_[r][c]);
  }
  // Static, so that all objects of a tree log into one list and their order relative to each other
  // can be compared. It outlives a single test.
  static inline std::vector<std::string> events;
  static mivobase::TestHost& host() {
    static mivobase::TestHost testHost;
    return testHost;
  }

 private:
  std::vector<std::vector<TCell>> rows_;
};

TCell cell(TCell::TEnumCellType kind, const char* text, bool checked = false) {
  TCell c;
  c.Kind = kind;
  c.Text = text;
  c.Checked = checked;
  return c;
}

class TreePrinting : public ::testing::Test {
 protected:
  platform::RecordingDialogKit kit;
  // Declared after kit, which it refers to: members are destroyed in reverse order, so the scope
  // ends while kit still exists.
  platform::DialogKitScope scope{kit};
  // A folder of the test's own: parallel runs never share the file.
  std::string dir;
  std::string file;
  TDrawGridSE grid;
  // The event list is static and would otherwise carry over the entries of the test before.
  void SetUp() override {
    PrintedObject::events.clear();
    std::string pattern = (std::filesystem::temp_directory_path() / "qor-tree-XXXXXX").string();
    // mkdtemp replaces the six X in place, so pattern holds the real directory name only after
    // this call; dir is taken from it afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir + "/tree.txt";
  }
  void TearDown() override {
    // The error_code overload reports a failed removal here instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

TEST_F(TreePrinting, TreeGivesItsGoldenText) {
  // The rows cover a group title, a combo box, a checked and an unchecked box, an empty edit
  // field, a row of three texts and a row without cells.
  PrintedObject root("Qor", 0,
                     {{cell(TCell::ctGroupTitle, "Allgemein"), cell(TCell::ctText, "x")},
                      {cell(TCell::ctText, "Helligkeit"), cell(TCell::ctComboBox, "hell")},
                      {cell(TCell::ctText, "Sperren"), cell(TCell::ctCheckBox, "", true)},
                      {cell(TCell::ctText, "Aus"), cell(TCell::ctCheckBox, "", false)},
                      {cell(TCell::ctText, "Leer"), cell(TCell::ctEdit, "")},
                      {cell(TCell::ctText, "a"), cell(TCell::ctText, "b"), cell(TCell::ctText, "c")},
                      {}});
  PrintedObject folder("Ordner", 0, {});
  PrintedObject key("Taste", 2, {{cell(TCell::ctText, "Funktion"), cell(TCell::ctText, "Schalten")}});
  PrintedObject second("Zweites", 0, {});
  // The nodes get the addresses of the objects, so the objects are declared first and outlive the
  // tree.
  TTreeNodes nodes;
  TTreeNode* top = nodes.AddObject("Qor", &root);
  TTreeNode* ordner = nodes.AddChildObject(top, "Ordner", &folder);
  nodes.AddChildObject(ordner, "Taste", &key);
  nodes.AddObject("Zweites", &second);

  TRecoDataPrintToFile printer(&nodes, &grid, nullptr, "Titel", file);
  ASSERT_TRUE(printer.Start());
  EXPECT_EQ(platform::readWholeFile(file), platform::readWholeFile(std::string(QOR_TEST_DATA_DIR) + "/tree.txt"));
  // Begin and end nest like brackets: an object ends only after its children have, so "end Qor"
  // follows "end Ordner", and "Zweites", a second top node, begins after that.
  EXPECT_EQ(PrintedObject::events, (std::vector<std::string>{"begin Qor", "begin Ordner", "begin Taste", "end Taste",
                                                             "end Ordner", "end Qor", "begin Zweites", "end Zweites"}));
  // Building a folder's info window sets Tag to -1, and the last object is a folder; the mark must
  // not stay on the grid after the run.
  EXPECT_EQ(grid.Tag, 0);
  const auto events = kit.events();
  // Four objects give six events: the opening one, a step for each object, and the stop. Taste is
  // third in tree order, so events[3] carries step 3, and the "[2]" in its text is the position id
  // given to key.
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].record.Caption, "Titel");
  EXPECT_EQ(events[0].record.Steps, 4);
  EXPECT_EQ(events[3].step, 3);
  EXPECT_EQ(events[3].record.StepText, "[2] Taste");
  EXPECT_EQ(events[5].call, platform::RecordingDialogKit::Call::Stop);
}

// Without nodes the four step events fall away and two remain, with a step count of 0. The
// directory is new for each test, so the empty text can't come from an earlier run.
TEST_F(TreePrinting, EmptyTreeWritesAnEmptyFile) {
  TTreeNodes nodes;
  TRecoDataPrintToFile printer(&nodes, &grid, nullptr, "Titel", file);
  ASSERT_TRUE(printer.Start());
  EXPECT_EQ(platform::readWholeFile(file), "");
  const auto events = kit.events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].record.Steps, 0);
}

TEST_F(TreePrinting, UnwritableFileThrowsAndClosesTheDialog) {
  PrintedObject folder("Ordner", 0, {});
  TTreeNodes nodes;
  nodes.AddObject("Ordner", &folder);
  // The parent directories don't exist in the fresh test directory, so opening fails whatever
  // rights the user running the test has.
  TRecoDataPrintToFile printer(&nodes, &grid, nullptr, "Titel", dir + "/fehlt/fehlt/tree.txt");
  EXPECT_THROW(printer.Start(), Exception);
  EXPECT_FALSE(kit.open(false));
}

}  // namespace
