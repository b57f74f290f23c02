// The property grid as data: cells, rows, in-place editors and events.
#include <gtest/gtest.h>

#include "Exception.h"
#include "TCell.h"
#include "TComboBox.h"
#include "TDrawGridSE.h"
#include "TDrawGridSEComboBox.h"
#include "TDrawGridSEEdit.h"
#include "TListView.h"
#include "TZvSpinEdit.h"

// Checks the grid classes as plain data. A TCell describes a cell's content, the grid keeps its
// own copy of it, and the in-place editors are built from a cell and start with its selection or
// its value and range. Events are bound callables that take the editor as a TObject, so a handler
// can ask the object itself what it is.
TEST(GridData, GridKeepsAtLeastOneRowAndStoresCopies) {
  TDrawGridSE grid;
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.GetColCount(), 2);
  TCell cell;
  cell.Text = "a";
  grid.SetCell(0, 0, cell);
  cell.Text = "changed after storing";
  EXPECT_EQ(grid.GetCell(0, 0)->Text, "a");
  grid.SetRowCount(3);
  grid.SetCell(2, 2, cell);  // beyond the column count: kept
  EXPECT_NE(grid.GetCell(2, 2), nullptr);
  // Row 2 exists, but a cell that was never set is null, not an empty cell.
  EXPECT_EQ(grid.GetCell(1, 2), nullptr);
  EXPECT_THROW(grid.SetCell(0, 3, cell), Exception);
  EXPECT_THROW(grid.SetCell(-1, 0, cell), Exception);
  // A count of 0 becomes 1, so row 0 and its cell survive. Clear below also keeps one row but
  // drops the cells.
  grid.SetRowCount(0);
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_NE(grid.GetCell(0, 0), nullptr);
  grid.Clear();
  EXPECT_EQ(grid.GetRowCount(), 1);
  EXPECT_EQ(grid.GetCell(0, 0), nullptr);
  EXPECT_EQ(grid.GetCell(5, 9), nullptr);
}

TEST(GridData, ComboEntriesAndSelectionByValue) {
  TCell cell;
  cell.AddItem("plain");
  cell.AddObject("eins", 1);
  cell.AddObject(TComboWert("zwei", 2, 7, 8, 9));
  cell.AddObject("auch zwei", 2);
  // Selects by value, not by index: entries 2 and 3 both carry the value 2, and the first of them
  // is taken.
  cell.AddObjectItemIndex(2);
  EXPECT_EQ(cell.ItemIndex, 2);
  cell.AddObjectItemIndex(5);  // no entry with that value: the selection stays
  EXPECT_EQ(cell.ItemIndex, 2);
  EXPECT_EQ(cell.Items[1].Object.Extra3, -1);
  EXPECT_EQ(cell.Items[2].Object.Extra3, 9);
  EXPECT_EQ(cell.ItemText(9), "");

  TDrawGridSEComboBox editor(cell);
  int value = -1;
  EXPECT_TRUE(editor.ItemValue(value));
  EXPECT_EQ(value, 2);
  editor.ItemIndex = 0;  // a plain entry carries no value
  // A refused read leaves value alone, which is why it still holds 2 after both failures.
  EXPECT_FALSE(editor.ItemValue(value));
  editor.ItemIndex = 17;
  EXPECT_FALSE(editor.ItemValue(value));
  EXPECT_EQ(value, 2);
  EXPECT_EQ(editor.ClassName(), "TDrawGridSEComboBox");

  cell.Clear();
  EXPECT_EQ(cell.ItemCount(), 0);
  EXPECT_EQ(cell.ItemIndex, -1);
  EXPECT_TRUE(cell.Enabled);
}

TEST(GridData, SpinEditPositionStaysWithinItsUpDownRange) {
  TCell cell;
  cell.Kind = TCell::ctSpinEdit;
  cell.MinValue = -10;
  cell.MaxValue = 10;
  cell.Value = 50;
  cell.Increment = 5;
  TZvSpinEdit spin(cell);
  // The cell's 50 is brought down to MaxValue; the -30 below is brought up to -10 in the same way.
  EXPECT_EQ(spin.GetPosition(), 10);
  spin.SetPosition(-30);
  EXPECT_EQ(spin.GetPosition(), -10);
  // The copy has a position of its own: moving it to 3 leaves the source at -10.
  TZvSpinEdit copy(spin);
  copy.SetPosition(3);
  EXPECT_EQ(spin.GetPosition(), -10);
  EXPECT_EQ(copy.GetPosition(), 3);
  // Without the up-down the range no longer applies, so 500 stays as it is.
  spin.RemoveUpDown();
  spin.SetPosition(500);
  EXPECT_EQ(spin.GetPosition(), 500);
  EXPECT_EQ(spin.ClassName(), "TZvSpinEdit");
}

TEST(GridData, EventsReachTheBoundHandlerWithTheEditor) {
  TDrawGridSE grid;
  TCell cell;
  cell.Tag = 4;
  std::string seen;
  grid.OnGridComboBoxChange = [&](TObject* sender, TCell& c, int col, int row) {
    seen = sender->ClassName() + " " + std::to_string(c.Tag) + " " + std::to_string(col) + "," + std::to_string(row);
  };
  TDrawGridSEComboBox combo(cell);
  grid.OnGridComboBoxChange(&combo, cell, 1, 2);
  EXPECT_EQ(seen, "TDrawGridSEComboBox 4 1,2");
  TDrawGridSEEdit edit(cell);
  EXPECT_EQ(edit.ClassName(), "TDrawGridSEEdit");
  EXPECT_NE(dynamic_cast<TEdit*>(static_cast<TObject*>(&edit)), nullptr);
  // An event that nobody bound tests as false, so it can be asked before it is raised.
  EXPECT_FALSE(grid.OnGridExitCell);
}

TEST(GridData, ListViewAndComboBox) {
  TListView list;
  TListItem& item = list.Items.Add();
  item.Caption = "01.02.003";
  item.SubItems.Add("Produkt");
  list.Items.Add();
  EXPECT_EQ(list.Items.Count(), 2);
  EXPECT_EQ(list.Items.Item(0).SubItems[0], "Produkt");
  // Two items have the indexes 0 and 1, so 2 is the first index refused.
  EXPECT_THROW(list.Items.Item(2), Exception);
  list.Items.Clear();
  EXPECT_EQ(list.Items.Count(), 0);
  TComboBox combo;
  EXPECT_EQ(combo.ItemIndex, -1);
}
