// A choice made in an object's property grid as the configuration window makes it.
#include <gtest/gtest.h>

#include "GridEdit.h"
#include "TDataBasis.h"
#include "TDrawGridSEComboBox.h"
#include "TestHost.h"

namespace {

// One combo row (tag 7) with the values 10, 20 and 30; the object takes only the values it allows.
class ComboObject : public TDataBasis {
 public:
  explicit ComboObject(IHostWindow* host) : TDataBasis(host, 1, -1, "Objekt", 5) {}
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return 1; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 0; }
  bool AllowChild(int) override { return false; }
  // The base class builds first, then this object sets its caption and combo cells in row 0. The
  // tag 7 on the caption is what chooseInGrid is given to find the row.
  void BuildInfoWindow(TDrawGridSE* grid, TListView* list, bool newRow, int col, int row) override {
    TDataBasis::BuildInfoWindow(grid, list, newRow, col, row);
    TCell caption;
    caption.Text = "Wert";
    caption.Tag = 7;
    TCell combo;
    combo.Kind = TCell::ctComboBox;
    for (int v : {10, 20, 30}) combo.AddObject(std::to_string(v), v);
    // The present value goes into the cell on each build, so a grid built after a choice carries
    // the new one.
    combo.AddObjectItemIndex(value);
    grid->SetCell(0, 0, caption);
    grid->SetCell(1, 0, combo);
    // Stores the choice only when the combo yields a value and it is not the refused one. A
    // refusal is silent: value just stays, so the caller has to find out from the object.
    grid->OnGridComboBoxChange = [this](TObject* sender, TCell&, int, int) {
      int chosen = 0;
      if (static_cast<TDrawGridSEComboBox*>(sender)->ItemValue(chosen) && chosen != refused) value = chosen;
    };
  }
  int value = 10;
  // 30 is listed in the combo but not taken, which separates a refused entry from one that does
  // not exist, such as 40.
  int refused = 30;
};

TEST(GridEditTest, ReportsWhetherTheObjectTookTheChoice) {
  mivobase::TestHost host;
  ComboObject object(&host);
  EXPECT_TRUE(qoredit::chooseInGrid(object, 7, 20));
  EXPECT_EQ(object.value, 20);
  EXPECT_FALSE(qoredit::chooseInGrid(object, 7, 30)) << "refused by the object";
  EXPECT_EQ(object.value, 20);
  EXPECT_FALSE(qoredit::chooseInGrid(object, 7, 40)) << "no such entry";
  EXPECT_FALSE(qoredit::chooseInGrid(object, 8, 10)) << "no such row";
  // Choosing the value already held counts as success, although nothing changes.
  EXPECT_TRUE(qoredit::chooseInGrid(object, 7, 20)) << "the value it has already";
}

}  // namespace
