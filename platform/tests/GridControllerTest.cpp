// The headless grid controller: it finds rows by tag, rebuilds the grid
// before each action and raises the grid's own events with the cell and row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GridController.h"
#include "TDrawGridSEComboBox.h"
#include "TDrawGridSEEdit.h"
#include "TZvSpinEdit.h"

using platform::GridController;

namespace {

enum Tag { kTitle = 1, kMode = 2, kPlain = 3, kMinutes = 4, kName = 5, kDots = 6 };

// A small object: a title, a combo of values, a combo of plain texts, a spin
// cell, an edit cell and an ellipsis cell; its grid events change it and note what they saw.
struct Shown {
  int mode = 10;
  int plain = 0;
  double minutes = 5;
  std::string name = "alt";
  int fills = 0;
  std::vector<std::string> events;

  void fill(TDrawGridSE& grid) {
    ++fills;
    grid.SetRowCount(6);
    auto put = [&](int row, TCell::TEnumCellType kind, int tag, TCell editor) {
      TCell caption;
      caption.Kind = kind == TCell::ctGroupTitle ? TCell::ctGroupTitle : TCell::ctText;
      caption.Tag = tag;
      grid.SetCell(0, row, caption);
      editor.Kind = kind;
      editor.Tag = tag;
      if (kind != TCell::ctGroupTitle) grid.SetCell(1, row, editor);
    };
    put(0, TCell::ctGroupTitle, kTitle, TCell());
    TCell modes;
    modes.AddObject("zehn", 10);
    modes.AddObject("zwanzig", 20);
    modes.AddObjectItemIndex(mode);
    put(1, TCell::ctComboBox, kMode, modes);
    TCell texts;
    texts.AddItem("aus");
    texts.AddItem("ein");
    put(2, TCell::ctComboBox, kPlain, texts);
    put(3, TCell::ctSpinEdit, kMinutes, TCell());
    put(4, TCell::ctEdit, kName, TCell());
    put(5, TCell::ctEllipse, kDots, TCell());
    grid.OnGridComboBoxChange = [this](TObject* sender, TCell& cell, int col, int row) {
      auto* combo = static_cast<TDrawGridSEComboBox*>(sender);
      int value = combo->ItemIndex;
      if (cell.Tag == kMode) {
        combo->ItemValue(value);
        mode = value;
      }
      if (cell.Tag == kPlain) plain = value;
      events.push_back("combo " + std::to_string(cell.Tag) + " " + std::to_string(value) + " at " +
                       std::to_string(col) + "," + std::to_string(row));
    };
    grid.OnGridExitCell = [this](TDrawGridSE*, TObject* editor, TCell& cell, int, int row) {
      if (cell.Tag == kName) {
        name = static_cast<TDrawGridSEEdit*>(editor)->Text;
      } else {
        minutes = static_cast<TZvSpinEdit*>(editor)->FloatValue;
      }
      events.push_back("exit " + std::to_string(cell.Tag) + " row " + std::to_string(row));
    };
    grid.OnGridEllipseClick = [this](TObject*, TCell& cell, int col, int row) {
      events.push_back("dots " + std::to_string(cell.Tag) + " at " + std::to_string(col) + "," + std::to_string(row));
    };
    grid.OnGridGroupTitleClick = [this](TObject*, TCell& cell, int, int row, int) {
      events.push_back("title " + std::to_string(cell.Tag) + " row " + std::to_string(row));
    };
  }
};

TEST(GridController, ActionsRebuildTheGridAndRaiseItsEventsOnTheTaggedRow) {
  Shown shown;
  GridController view([&shown](TDrawGridSE& grid) { shown.fill(grid); });
  EXPECT_EQ(shown.fills, 1);
  EXPECT_EQ(view.rowTags(), (std::vector<int>{kTitle, kMode, kPlain, kMinutes, kName, kDots}));

  EXPECT_TRUE(view.choose(kMode, 20));  // by the entry's value
  EXPECT_TRUE(view.choose(kPlain, 1));  // by index among plain texts
  EXPECT_TRUE(view.leave(kMinutes, 7.5));
  EXPECT_TRUE(view.clickTitle(kTitle));  // a click raises the event twice
  EXPECT_TRUE(view.type(kName, "neu"));
  EXPECT_TRUE(view.clickEllipsis(kDots));
  EXPECT_EQ(shown.name, "neu");
  EXPECT_EQ(shown.mode, 20);
  EXPECT_EQ(shown.plain, 1);
  EXPECT_DOUBLE_EQ(shown.minutes, 7.5);
  EXPECT_EQ(shown.events,
            (std::vector<std::string>{"combo 2 20 at 1,1", "combo 3 1 at 1,2", "exit 4 row 3", "title 1 row 0",
                                      "title 1 row 0", "exit 5 row 4", "dots 6 at 1,5"}));
  EXPECT_EQ(shown.fills, 7);
}

TEST(GridController, MissingRowsOrEntriesRaiseNothing) {
  Shown shown;
  GridController view([&shown](TDrawGridSE& grid) { shown.fill(grid); });
  EXPECT_FALSE(view.choose(kMode, 30));     // no entry with that value
  EXPECT_FALSE(view.choose(kMinutes, 1));   // not a combo
  EXPECT_FALSE(view.leave(kMode, 1));       // not a spin cell
  EXPECT_FALSE(view.choose(99, 0));         // no such row
  EXPECT_FALSE(view.clickTitle(kMode));     // not a title
  EXPECT_FALSE(view.type(kMinutes, "x"));   // not an edit cell
  EXPECT_FALSE(view.clickEllipsis(kName));  // not an ellipsis cell
  EXPECT_EQ(view.editor(kTitle), nullptr);  // a title has no editor
  EXPECT_TRUE(shown.events.empty());
  EXPECT_EQ(shown.mode, 10);
}

}  // namespace
